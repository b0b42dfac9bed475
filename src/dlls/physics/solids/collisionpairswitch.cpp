/*
 * Each switch edits the pair hash first and rechecks the objects afterwards, so the recheck
 * already sees the new entry. Entity switches key the hash by game data and object switches by the
 * object pointers. The two are separate entries, so enabling one kind does not undo a disable of
 * the other.
 */
#include "dlls/physics/solids/collisionpairswitch.h"

#include "dlls/physics/physicssupport.h"

#include <initializer_list>

namespace
{
void AddPair(void *pKey0, void *pKey1)
{
	// With no hash or a null key nothing is recorded, as when an object has no game data.
	if (g_pPhysicsPairHash && pKey0 && pKey1)
		g_pPhysicsPairHash->AddObjectPair(pKey0, pKey1);
}

void RemovePair(void *pKey0, void *pKey1)
{
	if (g_pPhysicsPairHash && pKey0 && pKey1)
		g_pPhysicsPairHash->RemoveObjectPair(pKey0, pKey1);
}

void *OwnerOf(IPhysicsObject *pObject)
{
	return pObject ? pObject->GetGameData() : nullptr;
}
} // namespace

void PhysRecheckPair(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	// Each object is tested on its own, so a null or static one does not keep the other from being
	// rechecked.
	for (IPhysicsObject *pObject : {pObject0, pObject1})
	{
		if (pObject && !pObject->IsStatic())
			pObject->RecheckCollisionFilter();
	}
}

void PhysDisableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	AddPair(OwnerOf(pObject0), OwnerOf(pObject1));
	PhysRecheckPair(pObject0, pObject1);
}

void PhysEnableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	RemovePair(OwnerOf(pObject0), OwnerOf(pObject1));
	PhysRecheckPair(pObject0, pObject1);
}

void PhysDisableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	AddPair(pObject0, pObject1);
	PhysRecheckPair(pObject0, pObject1);
}

void PhysEnableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	RemovePair(pObject0, pObject1);
	PhysRecheckPair(pObject0, pObject1);
}

bool PhysEntityCollisionsAreDisabled(void *pKey0, void *pKey1)
{
	return g_pPhysicsPairHash && pKey0 && pKey1 && g_pPhysicsPairHash->IsObjectPairInHash(pKey0, pKey1);
}
