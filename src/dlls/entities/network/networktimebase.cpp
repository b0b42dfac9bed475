/*
 * Marks every listed entity as changed on the first tick of a new time base; other ticks return at
 * once.
 */
#include "dlls/entities/network/networktimebase.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/network/networktimes.h"

void MarkEntitiesOnNewNetworkTimeBase(int currentTick)
{
	if (!StartsNetworkTimeBase(currentTick))
		return;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		pEntity->NetworkStateChanged();
}
