#include "dlls/effects/physicsshake.h"

#include "dlls/physics/constraints/forceoffset.h"
#include "interfaces/iqphysicsobject.h"

DATADESC_BEGIN_ROOT(CPhysicsShake)
	DATADESC_MEMBER(m_force, FIELD_VECTOR),
DATADESC_END(CPhysicsShake)

MotionResult CPhysicsShake::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float, Vector &linear,
									 AngularImpulse &angular)
{
	Vector contact;
	if (!pObject->GetContactPoint(&contact, nullptr))
		return MOTION_RESULT_NONE;
	// The velocity changes the scaled force gives the object at the contact,
	// handed on as the step's local force.
	const float mass = pObject->GetMass();
	Vector worldForce;
	AngularImpulse torque;
	PhysForceAtPosition(pObject, m_force * (1.0f + 0.4f * mass), contact, worldForce, torque);
	pObject->WorldToLocalVector(&linear, mass > 0.0f ? worldForce / mass : Vector(0.0f, 0.0f, 0.0f));
	const Vector inertia = pObject->GetInertia();
	for (int axis = 0; axis < 3; ++axis)
		angular[axis] = inertia[axis] > 0.0f ? torque[axis] / inertia[axis] : 0.0f;
	return MOTION_RESULT_LOCAL_FORCE;
}
