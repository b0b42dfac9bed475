// CFireTrail ("env_fire_trail"): the parameters of the flames and smoke the
// client trails behind a burning entity it is set to follow.
#pragma once

#include "dlls/effects/baseparticleentity.h"

class CFireTrail : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(CFireTrail, CBaseParticleEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// A new fire trail, activated; null when none could be made.
	static CFireTrail *Create();

	// Follows the entity, at the named attachment when it has a model hierarchy.
	void AttachToEntity(CBaseEntity *pEntity, const char *pszAttachment);

	int m_nAttachment = 0;
	float m_flLifetime = 0.0f;
};
