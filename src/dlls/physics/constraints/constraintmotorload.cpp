/*
 * Averages the mass or inertia length of a constraint's movable objects to size a motor, waking
 * each so that a sleeping body responds to it.
 */
#include "dlls/physics/constraints/constraintmotorload.h"

#include "interfaces/iqphysicsconstraints.h"

static float ConstraintObjectLoad(IPhysicsObject *pObject, ConstraintMotorLoad_t kind)
{
	return kind == MOTORLOAD_INERTIA ? pObject->GetInertia().Length() : pObject->GetMass();
}

float ConstraintMotorLoad(IPhysicsConstraint *pConstraint, ConstraintMotorLoad_t kind)
{
	float load = 1.0f;
	int count = 0;
	IPhysicsObject *pReference = pConstraint->GetReferenceObject();
	if (pReference && pReference->IsMoveable())
	{
		load = ConstraintObjectLoad(pReference, kind);
		count = 1;
		pReference->Wake();
	}
	IPhysicsObject *pAttached = pConstraint->GetAttachedObject();
	if (pAttached && pAttached->IsMoveable())
	{
		load += ConstraintObjectLoad(pAttached, kind);
		++count;
		pAttached->Wake();
	}
	// Masses 10 and 30 give 40 / 2 = 20; with no movable object the load stays 1.0 and nothing is
	// divided by zero.
	if (count > 0)
		load /= static_cast<float>(count);
	return load;
}
