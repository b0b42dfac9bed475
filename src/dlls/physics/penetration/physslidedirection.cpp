/*
 * Walks an object's contacts through a friction snapshot and takes out of the wanted velocity what
 * each blocking contact stops. Without an object or a snapshot the input values are passed on
 * unchanged.
 */
#include "dlls/physics/penetration/physslidedirection.h"

void PhysComputeSlideDirection(IPhysicsObject *pObject, const Vector &velocity, const AngularImpulse &angular,
							   Vector *pOutVelocity, AngularImpulse *pOutAngular, float minMass)
{
	Vector slide = velocity;
	AngularImpulse turn = angular;
	IPhysicsFrictionSnapshot *pSnapshot = pObject ? pObject->CreateFrictionSnapshot() : nullptr;
	if (pSnapshot)
	{
		for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
		{
			IPhysicsObject *pOther = pSnapshot->GetObject(1);
			if (pOther && pOther->IsMoveable() && pOther->GetMass() <= minMass)
				continue;
			// The snapshot's normal points out of the other object: into it is the reverse.
			Vector intoOther;
			pSnapshot->GetSurfaceNormal(intoOther);
			intoOther = -intoOther;
			if (pOutAngular)
				turn = intoOther * DotProduct(turn, intoOther);
			// Only a positive part is removed, so motion away from the contact stays. On a floor,
			// intoOther is (0, 0, -1): a slide of (100, 0, -50) gives 50 and becomes (100, 0, 0).
			const float into = DotProduct(slide, intoOther);
			if (into > 0.0f)
				slide -= intoOther * into;
		}
		pObject->DestroyFrictionSnapshot(pSnapshot);
	}
	if (pOutVelocity)
		*pOutVelocity = slide;
	if (pOutAngular)
		*pOutAngular = turn;
}
