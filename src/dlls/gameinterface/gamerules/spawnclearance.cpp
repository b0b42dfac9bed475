/*
 * Searches a sphere around the spot and stops at the first other player.
 */
#include "dlls/gameinterface/gamerules/spawnclearance.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/entityqueries.h"

namespace
{
constexpr float SPAWN_SPOT_CLEARANCE = 128.0f;
} // namespace

bool IsOtherPlayerNear(const Vector &spot, CBaseEntity *pSpawning)
{
	for (CEntitySphereQuery query(spot, SPAWN_SPOT_CLEARANCE); CBaseEntity *pEntity = query.GetCurrentEntity();
		 query.NextEntity())
	{
		// Excluding pSpawning keeps a player already standing there from blocking its own spot.
		if (pEntity->IsPlayer() && pEntity != pSpawning)
			return true;
	}
	return false;
}
