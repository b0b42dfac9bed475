// CParticleFire ("env_particlefire"): a particle fire the client draws from a
// position and a direction; only those two travel, without the entity's own fields.
#pragma once

#include "dlls/effects/baseparticleentity.h"

class CParticleFire : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(CParticleFire, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Zero until a save game gives other values: nothing else writes them.
	Vector m_vOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vDirection{0.0f, 0.0f, 0.0f};
};
