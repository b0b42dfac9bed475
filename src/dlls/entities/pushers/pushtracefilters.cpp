/*
 * Decides which entities the traces of a push can hit. The two filters built on CTraceFilterSimple
 * first take its refusal as final and then let movable physics bodies through. The move filter
 * also passes over the pushed entity's own hierarchy, whose root it reads once at construction.
 * The list filter ignores all that and accepts only what was added to it.
 */
#include "dlls/entities/pushers/pushtracefilters.h"

#include "dlls/entities/base/baseentity.h"

#include <algorithm>

namespace
{
// A body the physics step moves gets out of a pusher's way by itself.
bool IsMovingPhysicsBody(IHandleEntity *pHandleEntity)
{
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	// The move type alone is not enough: a body whose physics object cannot move still blocks.
	if (!pEntity || pEntity->GetMoveType() != MOVETYPE_QPHYSICS)
		return false;
	IPhysicsObject *pObject = pEntity->GetPhysicsObject();
	return pObject && pObject->IsMoveable();
}
} // namespace

CTraceFilterPushMove::CTraceFilterPushMove(CBaseEntity *pEntity, int collisionGroup)
	: CTraceFilterSimple(pEntity, collisionGroup), m_pRootParent(pEntity->GetRootMoveParent())
{
}

bool CTraceFilterPushMove::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (!CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask))
		return false;
	if (UTIL_EntityHasMatchingRootParent(m_pRootParent, UTIL_EntityFromHandle(pHandleEntity)))
		return false;
	return !IsMovingPhysicsBody(pHandleEntity);
}

CTraceFilterPushFinal::CTraceFilterPushFinal(CBaseEntity *pEntity, int collisionGroup)
	: CTraceFilterSimple(pEntity, collisionGroup)
{
}

bool CTraceFilterPushFinal::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (!CTraceFilterSimple::ShouldHitEntity(pHandleEntity, contentsMask))
		return false;
	return !IsMovingPhysicsBody(pHandleEntity);
}

bool CTraceFilterAgainstEntityList::ShouldHitEntity(IHandleEntity *pHandleEntity, int)
{
	// Handles are compared by address; an empty list hits nothing.
	return std::find(m_EntityList.begin(), m_EntityList.end(), pHandleEntity) != m_EntityList.end();
}
