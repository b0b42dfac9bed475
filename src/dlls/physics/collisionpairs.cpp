#include "dlls/physics/collisionpairs.h"

#include "dlls/entities/base/baseentity.h"
#include "interfaces/iqphysics.h"

IPhysicsObjectPairHash *g_pPhysicsObjectPairHash = nullptr;
IQPhysics *g_pQPhysics = nullptr;

namespace
{
void *PairKey(const void *pKey)
{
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
	if (!pEntity0 || !pEntity1 || pEntity0 == pEntity1 || !g_pPhysicsObjectPairHash)
		return;
	g_pPhysicsObjectPairHash->AddObjectPair(pEntity0, pEntity1);
	pEntity0->RecheckCollisionRules();
	pEntity1->RecheckCollisionRules();
}

void PhysEnableEntityCollisions(CBaseEntity *pEntity0, CBaseEntity *pEntity1)
{
	if (!pEntity0 || !pEntity1 || !g_pPhysicsObjectPairHash)
		return;
	g_pPhysicsObjectPairHash->RemoveObjectPair(pEntity0, pEntity1);
	pEntity0->RecheckCollisionRules();
	pEntity1->RecheckCollisionRules();
}

void PhysDisableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	if (!pObject0 || !pObject1 || pObject0 == pObject1 || !g_pPhysicsObjectPairHash)
		return;
	g_pPhysicsObjectPairHash->AddObjectPair(pObject0, pObject1);
	RecheckObject(pObject0);
	RecheckObject(pObject1);
}

void PhysEnableObjectCollisions(IPhysicsObject *pObject0, IPhysicsObject *pObject1)
{
	if (!pObject0 || !pObject1 || !g_pPhysicsObjectPairHash)
		return;
	g_pPhysicsObjectPairHash->RemoveObjectPair(pObject0, pObject1);
	RecheckObject(pObject0);
	RecheckObject(pObject1);
}

bool PhysEntityInExcludedPair(const CBaseEntity *pEntity)
{
	return pEntity && g_pPhysicsObjectPairHash && g_pPhysicsObjectPairHash->IsObjectInHash(PairKey(pEntity));
}

bool PhysEntityCollisionsAreDisabled(const CBaseEntity *pEntity0, const CBaseEntity *pEntity1)
{
	return pEntity0 && pEntity1 && g_pPhysicsObjectPairHash &&
		   g_pPhysicsObjectPairHash->IsObjectPairInHash(PairKey(pEntity0), PairKey(pEntity1));
}
