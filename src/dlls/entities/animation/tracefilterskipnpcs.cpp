/*
 * Passes traces through NPCs after the simple filter's own test, while a handle without an entity
 * still counts as hit.
 */
#include "dlls/entities/animation/tracefilterskipnpcs.h"

#include "dlls/entities/base/baseentity.h"

bool CTraceFilterSkipNPCs::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (!CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask))
		return false;
	const CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	return !pEntity || !pEntity->IsNPC();
}
