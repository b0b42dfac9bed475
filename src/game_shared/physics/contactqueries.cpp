/*
 * Answers contact questions by walking an object's friction snapshot, one contact at a time. Both
 * queries turn the normal to point into the other object, so a positive dot product means moving
 * or pointing into it, and both destroy the snapshot they created.
 */
#include "game_shared/physics/contactqueries.h"

#include "interfaces/iqphysicsobject.h"

namespace
{
// The snapshot's normal points out of the other object: the contact normal
// the queries reason with points into it.
Vector ContactNormalIntoOther(IPhysicsFrictionSnapshot *pSnapshot)
{
	Vector outOfOther;
	pSnapshot->GetSurfaceNormal(outOfOther);
	return -outOfOther;
}
} // namespace

bool PhysHasContactWithOtherInDirection(IPhysicsObject *pObject, const Vector &direction)
{
	bool bFound = false;
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	for (; !bFound && pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		IPhysicsObject *pOther = pSnapshot->GetObject(1);
		// Equal game data means both objects have the same owner, which doesn't count as another.
		if (!pOther || pOther->GetGameData() == pObject->GetGameData())
			continue;
		bFound = ContactNormalIntoOther(pSnapshot).Dot(direction) > 0.0f;
	}
	pObject->DestroyFrictionSnapshot(pSnapshot);
	return bFound;
}

void PhysComputeSlideDirection(IPhysicsObject *pObject, const Vector &velocity, const Vector &angularVelocity,
							   Vector *pOutVelocity, Vector *pOutAngularVelocity, float minMass)
{
	Vector slide = velocity;
	Vector spin = angularVelocity;
	IPhysicsFrictionSnapshot *pSnapshot = pObject ? pObject->CreateFrictionSnapshot() : nullptr;
	if (pSnapshot)
	{
		for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
		{
			IPhysicsObject *pOther = pSnapshot->GetObject(1);
			// A moveable object no heavier than minMass is taken to give way, so it doesn't limit
			// the slide.
			if (pOther && pOther->IsMoveable() && pOther->GetMass() <= minMass)
				continue;
			const Vector intoOther = ContactNormalIntoOther(pSnapshot);
			if (pOutAngularVelocity)
				spin = intoOther * spin.Dot(intoOther);
			// For velocity (10, 0, -5) and a floor below, intoOther is (0, 0, -1) and into is 5,
			// leaving (10, 0, 0). Motion away from a contact is kept.
			const float into = slide.Dot(intoOther);
			if (into > 0.0f)
				slide -= intoOther * into;
		}
		pObject->DestroyFrictionSnapshot(pSnapshot);
	}
	if (pOutVelocity)
		*pOutVelocity = slide;
	if (pOutAngularVelocity)
		*pOutAngularVelocity = spin;
}
