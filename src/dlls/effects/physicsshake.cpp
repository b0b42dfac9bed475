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
	const Vector force = m_force * (1.0f + 0.4f * pObject->GetMass());
	Vector worldLinear;
	PhysForceAtPosition(pObject, force, contact, worldLinear, angular);
	pObject->WorldToLocalVector(&linear, worldLinear);
	return MOTION_RESULT_LOCAL_FORCE;
}
