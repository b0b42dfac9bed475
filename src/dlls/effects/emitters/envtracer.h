// CEnvTracer ("env_tracer"): a bullet tracer from this point to its target's
// position every "delay" seconds.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CEnvTracer : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvTracer, CPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// Finds the end point from "target"; an unknown target is reported and
	// the tracer stays silent.
	void Activate() override;

	void TracerThink();

	float m_flDelay = 0.0f;
	Vector m_vecEnd{0.0f, 0.0f, 0.0f};
};
