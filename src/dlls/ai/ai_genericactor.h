// CGenericActor ("generic_actor"): a character for level designers, with any
// model, no combat of its own, driven by scenes and outputs.
#pragma once

#include "dlls/ai/ai_baseactor.h"

class CGenericActor : public CAI_BaseActor
{
public:
	CLASS_ALIASES(CGenericActor, CAI_BaseActor);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;
	float MaxYawSpeed() override { return 90.0f; }

	// The name of the AI hull to use; the human hull without one.
	string_t m_strHullName = STRING_NONE;
};
