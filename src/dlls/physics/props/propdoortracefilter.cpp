/*
 * Decides, entity by entity, whether a prop door's swing test is blocked. ShouldHitEntity runs its
 * tests in a fixed order: the inherited rules and the two pass entities first, then things without
 * a game entity, then the collision rules, and last the mass of physics objects. The first test
 * that settles the matter returns, and whatever gets through them all counts as a hit.
 */
#include "dlls/physics/props/propdoortracefilter.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "interfaces/iqphysicsobject.h"

namespace
{
// Lighter moving objects are pushed aside by a swinging door.
constexpr float PROPDOOR_FILTER_PUSHABLE_MASS = 32.0f;
} // namespace

CTraceFilterDoor::CTraceFilterDoor(const IHandleEntity *pDoor, const IHandleEntity *pActivator, int collisionGroup)
	: CTraceFilterSimple(pDoor, collisionGroup), m_pDoor(pDoor), m_pActivator(pActivator)
{
}

bool CTraceFilterDoor::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	if (!StandardFilterRules(pHandleEntity, contentsMask))
		return false;
	if (m_pDoor && !PassServerEntityFilter(pHandleEntity, const_cast<IHandleEntity *>(m_pDoor)))
		return false;
	if (m_pActivator && !PassServerEntityFilter(pHandleEntity, const_cast<IHandleEntity *>(m_pActivator)))
		return false;
	// Static props are settled before the entity lookup, and a handle that yields no entity blocks
	// the swing too.
	if (UTIL_IsStaticProp(pHandleEntity))
		return true;
	CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
	if (!pEntity)
		return true;
	if (!pEntity->ShouldCollide(GetCollisionGroup(), contentsMask))
		return false;
	if (g_pGameRules && !g_pGameRules->ShouldCollide(GetCollisionGroup(), pEntity->GetCollisionGroup()))
		return false;
	if (pEntity->GetMoveType() == MOVETYPE_QPHYSICS)
	{
		IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		// The limit is exclusive: a moveable object of mass 31 is let through, one of 32 blocks.
		// An object that cannot move blocks whatever its mass.
		if (pObject && pObject->IsMoveable() && pObject->GetMass() < PROPDOOR_FILTER_PUSHABLE_MASS)
			return false;
	}
	return true;
}
