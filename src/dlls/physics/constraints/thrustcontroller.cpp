/*
 * Gives an object a steady push and turn. CalcThrust must run first to fill the stored vectors,
 * because Simulate just hands them back at each callback and ignores the elapsed time.
 */
#include "dlls/physics/constraints/thrustcontroller.h"

#include "dlls/physics/constraints/forceoffset.h"

DATADESC_BEGIN_ROOT(CThrustController)
	DATADESC_MEMBER(m_thrustVector, FIELD_VECTOR),
	DATADESC_MEMBER(m_torqueVector, FIELD_VECTOR),
	DATADESC_KEY(m_thrust, FIELD_FLOAT, "thrust"),
DATADESC_END(CThrustController)

MotionResult CThrustController::Simulate(IPhysicsMotionController *, IPhysicsObject *, float, Vector &linear,
										 AngularImpulse &angular)
{
	linear = m_thrustVector;
	angular = m_torqueVector;
	return MOTION_RESULT_LOCAL_ACCELERATION;
}

void CThrustController::CalcThrust(const Vector &position, const Vector &direction, IPhysicsObject *pObject)
{
	const Vector force = direction * m_thrust * pObject->GetMass();
	Vector worldLinear;
	// The turn comes back in the object's space already; the push comes back in world space and is
	// converted below.
	PhysForceAtPosition(pObject, force, position, worldLinear, m_torqueVector);
	pObject->WorldToLocalVector(&m_thrustVector, worldLinear);
}
