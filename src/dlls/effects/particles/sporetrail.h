// SporeTrail ("env_sporetrail"): the parameters of a drifting stream of spores
// the client emits around the entity, made and set by code.
#pragma once

#include "dlls/effects/baseparticleentity.h"

class SporeTrail : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(SporeTrail, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	SporeTrail();

	// A new spore trail, activated; null when none could be made.
	static SporeTrail *Create();

	Vector m_vecEndColor{0.0f, 0.0f, 0.0f};
	float m_flSpawnRate = 100.0f;
	float m_flParticleLifetime = 1.0f;
	float m_flStartSize = 1.0f;
	float m_flEndSize = 0.0f;
	float m_flSpawnRadius = 16.0f;
	bool m_bEmit = false;
};
