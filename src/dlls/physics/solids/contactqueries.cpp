/*
 * Answers questions about a body's current contacts by walking a friction snapshot, in which
 * object 1 is taken as the other body. Each query destroys its snapshot through the object that
 * created it, so the loops must not return early.
 */
#include "dlls/physics/solids/contactqueries.h"

#include "interfaces/iqphysicsobject.h"

bool PhysHasContactWithOtherInDirection(IPhysicsObject *pObject, const Vector &direction)
{
	bool bFound = false;
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	for (; !bFound && pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		IPhysicsObject *pOther = pSnapshot->GetObject(1);
		// Contacts between bodies of the same owner do not count.
		if (!pOther || pOther->GetGameData() == pObject->GetGameData())
			continue;
		Vector normal;
		pSnapshot->GetSurfaceNormal(normal);
		bFound = normal.Dot(direction) > 0.0f;
	}
	pObject->DestroyFrictionSnapshot(pSnapshot);
	return bFound;
}

void PhysComputeSlideDirection(IPhysicsObject *pObject, const Vector &velocity, const Vector &angularVelocity,
							   Vector *pOutVelocity, Vector *pOutAngularVelocity, float minMass)
{
	Vector slide = velocity;
	Vector spin = angularVelocity;
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		IPhysicsObject *pOther = pSnapshot->GetObject(1);
		// Moveable bodies of at most minMass do not block the slide; heavier or immovable ones do.
		if (pOther && pOther->IsMoveable() && pOther->GetMass() <= minMass)
			continue;
		Vector normal;
		pSnapshot->GetSurfaceNormal(normal);
		if (pOutAngularVelocity)
			spin = normal * spin.Dot(normal);
		const float into = slide.Dot(normal);
		// Removes only motion along the normal: velocity (100, 0, -50) against normal (0, 0, -1)
		// gives 50 and leaves (100, 0, 0).
		if (into > 0.0f)
			slide -= normal * into;
	}
	pObject->DestroyFrictionSnapshot(pSnapshot);
	*pOutVelocity = slide;
	if (pOutAngularVelocity)
		*pOutAngularVelocity = spin;
}
