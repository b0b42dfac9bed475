/*
 * Resolves a trace's handle to an entity and accepts players and NPCs, plus one prop class in the
 * derived filter.
 */
#include "dlls/effects/beams/tracefilterplayersnpcs.h"

#include "dlls/entities/base/baseentity.h"

bool CTraceFilterPlayersNPCs::ShouldHitEntity(IHandleEntity *pHandleEntity, int)
{
	if (UTIL_IsStaticProp(pHandleEntity))
		return false;
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	return pEntity && (pEntity->IsPlayer() || pEntity->IsNPC());
}

bool CTraceFilterPlayersNPCsPhysicsProps::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (CTraceFilterPlayersNPCs::ShouldHitEntity(pHandleEntity, contentsMask))
		return true;
	// Repeated because the base's false does not tell a static prop from any other refusal.
	if (UTIL_IsStaticProp(pHandleEntity))
		return false;
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	return pEntity && pEntity->m_iClassname == m_iszPropClass;
}
