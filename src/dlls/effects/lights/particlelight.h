// CParticleLight ("env_particlelight"): a server-only record of a light that
// the particle entity of its "PSName" reads when it activates.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CParticleLight : public CServerOnlyPointEntity
{
public:
	CLASS_ALIASES(CParticleLight, CServerOnlyPointEntity);
	DATADESC_DECLARE();

	float m_flIntensity = 5000.0f;
	// Components on a 0..255 scale.
	Vector m_vColor{1.0f, 0.0f, 0.0f};
	string_t m_PSName;
	bool m_bDirectional = false;
};
