/*
 * Registers the explosion entity, whose send table holds nothing beyond its base's, and lets game
 * code make one through Create.
 */
#include "dlls/effects/movieexplosion.h"

#include "dlls/effects/sprites/sprite.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

ENTITY_FACTORY(env_movieexplosion, MovieExplosion);

extern SendPropTable DT_BaseParticleEntity;

SEND_TABLE_BEGIN(DT_MovieExplosion)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
SEND_TABLE_END(DT_MovieExplosion);

SERVER_NETCLASS_REGISTER(MovieExplosion, DT_MovieExplosion)

MovieExplosion *MovieExplosion::Create(const Vector &position)
{
	MovieExplosion *pExplosion = CreateEntityOfClass<MovieExplosion>("env_movieexplosion");
	if (!pExplosion)
		return nullptr;
	// An entity without an edict has no slot through which clients could be told of it, so it is
	// given up.
	if (!pExplosion->edict())
	{
		UTIL_Remove(pExplosion);
		return nullptr;
	}
	pExplosion->SetLocalOrigin(position);
	pExplosion->Activate();
	return pExplosion;
}
