// SporeExplosion ("env_sporeexplosion"): the parameters of a burst of spores
// the client emits around the entity, made and set by code.
#pragma once

#include "dlls/effects/baseparticleentity.h"

class SporeExplosion : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(SporeExplosion, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	SporeExplosion();

	// A new spore burst, activated; null when none could be made.
	static SporeExplosion *Create();

	float m_flSpawnRate = 100.0f;
	float m_flParticleLifetime = 1.0f;
	float m_flStartSize = 1.0f;
	float m_flEndSize = 0.0f;
	float m_flSpawnRadius = 16.0f;
	// Saved only: the client is not told.
	bool m_bEmit = false;
};
