#include "dlls/effects/movieexplosion.h"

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
	CBaseEntity *pEntity = CreateEntityByName("env_movieexplosion");
	if (!pEntity)
		return nullptr;
	auto *pExplosion = dynamic_cast<MovieExplosion *>(pEntity);
	if (!pExplosion || !pEntity->edict())
	{
		UTIL_Remove(pEntity);
		return nullptr;
	}
	pExplosion->SetLocalOrigin(position);
	pExplosion->Activate();
	return pExplosion;
}
