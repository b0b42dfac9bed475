// MovieExplosion ("env_movieexplosion"): a film-style explosion the client
// simulates and draws; the server only places it and lets it live.
#pragma once

#include "dlls/effects/baseparticleentity.h"

class MovieExplosion : public CBaseParticleEntity
{
public:
	CLASS_ALIASES(MovieExplosion, CBaseParticleEntity);
	SERVER_NETCLASS_DECLARE();

	// A new explosion at the position, activated; null when the entity could
	// not be made (a wrong one made is queued for removal).
	static MovieExplosion *Create(const Vector &position);
};
