/*
 * Switches collisions off by adding a pair to the physics system's pair hash, and on again by
 * removing it. The entity functions key the pair by the two objects' game data, the object-pair
 * functions by the pointers they are given. A pair must be removed under the key it was added
 * with: two objects switched off by their own pointers stay off when only their owners are
 * enabled.
 */
#include "cl_dll/clientworld/clientcollisionpairs.h"

#include "cl_dll/clientworld/physicssystem.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsobject.h"

namespace
{
void WakeUnlessStatic(IPhysicsObject *pObject)
{
	if (!pObject->IsStatic())
		pObject->Wake();
}

// The hash when both sides are given; null otherwise.
IPhysicsObjectPairHash *PairHashFor(const void *pFirst, const void *pSecond)
{
	return pFirst && pSecond ? ClientPhysicsSystem().GetPairHash() : nullptr;
}
} // namespace

void PhysDisableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	IPhysicsObjectPairHash *pHash = PairHashFor(pObject0, pObject1);
	if (!pHash)
		return;
	// The hash is changed before the objects wake, so a resting pair is simulated again under the
	// new rule.
	pHash->AddObjectPair(pObject0->GetGameData(), pObject1->GetGameData());
	WakeUnlessStatic(pObject0);
	WakeUnlessStatic(pObject1);
}

void PhysEnableEntityCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	IPhysicsObjectPairHash *pHash = PairHashFor(pObject0, pObject1);
	if (!pHash)
		return;
	pHash->RemoveObjectPair(pObject0->GetGameData(), pObject1->GetGameData());
	WakeUnlessStatic(pObject0);
	WakeUnlessStatic(pObject1);
}

void PhysDisableObjectPairCollisions(void *pObject0, void *pObject1)
{
	if (IPhysicsObjectPairHash *pHash = PairHashFor(pObject0, pObject1))
		pHash->AddObjectPair(pObject0, pObject1);
}

void PhysEnableObjectPairCollisions(void *pObject0, void *pObject1)
{
	if (IPhysicsObjectPairHash *pHash = PairHashFor(pObject0, pObject1))
		pHash->RemoveObjectPair(pObject0, pObject1);
}
