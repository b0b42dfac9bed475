// CParticleFire ("env_particlefire"): a particle fire the client draws from a
// position and a direction; only those two travel, without the entity's own
// fields. A level's fire starts where the entity stands and looks.
#pragma once

#include "dlls/effects/baseparticleentity.h"

class CParticleFire : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(CParticleFire, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Takes the entity's place and forward direction for the fire's ray.
	void Spawn() override;

	Vector m_vOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vDirection{0.0f, 0.0f, 0.0f};
};
