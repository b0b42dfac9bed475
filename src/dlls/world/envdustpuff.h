// CEnvDustPuff ("env_dustpuff"): throws one puff of dust along its facing
// when told, at its "scale" and "speed".
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "ostrum1/mathlib/color.h"

struct inputparams_t;

class CEnvDustPuff : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvDustPuff, CPointEntity);
	DATADESC_DECLARE();

	void InputSpawnDust(inputparams_t &params);

	float m_flScale = 0.0f;
	Color m_rgbaColor;
};
