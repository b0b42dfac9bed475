// CAI_Senses: the NPC's sight and hearing. This form senses nothing yet: it
// keeps how far the NPC sees, and its seen and heard lists stay empty.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"

class CSound;

class CAI_Senses : public CAI_Component
{
public:
	CLASS_ALIASES_ROOT(CAI_Senses);
	DATADESC_DECLARE();

	explicit CAI_Senses(CAI_BaseNPC *pOuter = nullptr) : CAI_Component(pOuter) {}

	void SetDistLook(float distance) { m_flLookDist = distance; }
	float GetDistLook() const { return m_flLookDist; }
	// The loudest sound heard; none while the senses hear nothing.
	CSound *GetBestSound() const { return nullptr; }
	CSound *GetBestScent() const { return nullptr; }

private:
	float m_flLookDist = 2048.0f;
};
