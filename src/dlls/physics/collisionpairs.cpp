/*
 * Switches collisions off and on for pairs of entities or physics objects by adding to and
 * removing from one shared hash of pointer pairs. Each change is followed by a filter re-check on
 * both members, so that the physics library decides again about contacts it has already judged.
 * The queries only look pointers up. While the hash is null, changes do nothing and queries answer
 * false.
 */
#include "dlls/physics/collisionpairs.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/iqphysics.h"

namespace
{
void *PairKey(const void *pKey)
{
	// The cast lets the const queries pass their pointers to lookups that take a non-const key.
	return const_cast<void *>(pKey);
}

void RecheckObject(IPhysicsObject *pObject)
{
	if (!pObject->IsStatic())
		pObject->RecheckCollisionFilter();
}
} // namespace

void PhysDisableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1)
{
	if (!pEntity0 || !pEntity1 || pEntity0 == pEntity1 || !g_pPhysicsPairHash)
		return;
	// The pair goes in first, so that filters run by the re-checks already find it.
	g_pPhysicsPairHash->AddObjectPair(pEntity0, pEntity1);
	pEntity0->RecheckCollisionRules();
	pEntity1->RecheckCollisionRules();
}

void PhysEnableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1)
{
	if (!pEntity0 || !pEntity1 || !g_pPhysicsPairHash)
		return;
	g_pPhysicsPairHash->RemoveObjectPair(pEntity0, pEntity1);
	pEntity0->RecheckCollisionRules();
	pEntity1->RecheckCollisionRules();
}

void PhysDisableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	// An object without game data yields a null entity, which the entity overload ignores; two
	// objects of one entity are ignored there too, being the same pointer twice.
	if (pObject0 && pObject1)
		PhysDisableEntityCollisions(static_cast<CBaseEntity *>(pObject0->GetGameData()),
									static_cast<CBaseEntity *>(pObject1->GetGameData()));
}

void PhysEnableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	if (pObject0 && pObject1)
		PhysEnableEntityCollisions(static_cast<CBaseEntity *>(pObject0->GetGameData()),
								   static_cast<CBaseEntity *>(pObject1->GetGameData()));
}

void PhysDisableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	if (!pObject0 || !pObject1 || pObject0 == pObject1 || !g_pPhysicsPairHash)
		return;
	g_pPhysicsPairHash->AddObjectPair(pObject0, pObject1);
	RecheckObject(pObject0);
	RecheckObject(pObject1);
}

void PhysEnableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	if (!pObject0 || !pObject1 || !g_pPhysicsPairHash)
		return;
	g_pPhysicsPairHash->RemoveObjectPair(pObject0, pObject1);
	RecheckObject(pObject0);
	RecheckObject(pObject1);
}

bool PhysEntityInExcludedPair(const CBaseEntity *pEntity)
{
	return pEntity && g_pPhysicsPairHash && g_pPhysicsPairHash->IsObjectInHash(PairKey(pEntity));
}

bool PhysEntityCollisionsAreDisabled(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1)
{
	return pEntity0 && pEntity1 && g_pPhysicsPairHash &&
		   g_pPhysicsPairHash->IsObjectPairInHash(PairKey(pEntity0), PairKey(pEntity1));
}

bool PhysEntityCollisionsAreDisabled(const IPhysicsObject *pObject0, const IPhysicsObject *pObject1)
{
	// Looks up the objects, not their owners: a pair added through the entity functions is not
	// found here.
	return pObject0 && pObject1 && g_pPhysicsPairHash &&
		   g_pPhysicsPairHash->IsObjectPairInHash(PairKey(pObject0), PairKey(pObject1));
}
