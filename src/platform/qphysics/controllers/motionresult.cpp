/*
 * Works out the velocity change for motion answers that need the body's axes. The linear part ends
 * up along the world's axes. The angular part is first brought to the body's axes, where inertia
 * is known, and then turned back to the world. Both are accelerations until the substep's length
 * scales them at the end.
 */
#include "qphysics/controllers/motionresult.h"

namespace
{
// An angular acceleration (degrees/s^2 about the body's axes) of a torque
// about the body's axes; an axis without inertia gets none.
Vector MotionResultAngularAcceleration(const IPhysicsObject &object, const AngularImpulse &localTorque)
{
	const Vector inertia = object.GetInertia();
	Vector acceleration(0.0f, 0.0f, 0.0f);
	for (int axis = 0; axis < 3; ++axis)
	{
		if (inertia[axis] > 0.0f)
			acceleration[axis] = localTorque[axis] / inertia[axis];
	}
	return acceleration;
}
} // namespace

VelocityChange MotionResultAxesVelocityChange(const IPhysicsObject &object, MotionResult result, const Vector &linear,
											  const AngularImpulse &angular, float deltaTime)
{
	VelocityChange change;
	const bool bTurns = angular.x != 0.0f || angular.y != 0.0f || angular.z != 0.0f;
	Vector localAngular = angular;
	switch (result)
	{
	case MOTION_RESULT_LOCAL_ACCELERATION:
		object.LocalToWorldVector(&change.m_vecLinear, linear);
		break;
	// MotionResultVelocityChange sends world answers here only when they turn.
	case MOTION_RESULT_WORLD_ACCELERATION:
		change.m_vecLinear = linear;
		object.WorldToLocalVector(&localAngular, angular);
		break;
	case MOTION_RESULT_LOCAL_FORCE:
		object.LocalToWorldVector(&change.m_vecLinear, linear);
		change.m_vecLinear = MotionResultLinearAcceleration(object, change.m_vecLinear);
		localAngular = MotionResultAngularAcceleration(object, angular);
		break;
	case MOTION_RESULT_WORLD_FORCE:
		change.m_vecLinear = MotionResultLinearAcceleration(object, linear);
		// The torque must be in body axes before it is divided, because each inertia value belongs
		// to one of them.
		object.WorldToLocalVector(&localAngular, angular);
		localAngular = MotionResultAngularAcceleration(object, localAngular);
		break;
	default:
		return change;
	}
	// No turning answered: the angular change stays none.
	if (bTurns)
		object.LocalToWorldVector(&change.m_vecAngular, localAngular);
	// A force of 500 on a mass of 10 is 50 inches/s^2, so a substep of 0.02 s adds 1 inch/s.
	change.m_vecLinear *= deltaTime;
	change.m_vecAngular *= deltaTime;
	return change;
}
