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

VelocityChange MotionResultVelocityChange(const IPhysicsObject &object, MotionResult result, const Vector &linear,
										  const AngularImpulse &angular, float deltaTime)
{
	VelocityChange change;
	// No turning answered: nothing to carry between the body's axes and the world's.
	const bool bTurns = angular.x != 0.0f || angular.y != 0.0f || angular.z != 0.0f;
	Vector localAngular = angular;
	switch (result)
	{
	case MOTION_RESULT_LOCAL_ACCELERATION:
		object.LocalToWorldVector(&change.m_vecLinear, linear);
		break;
	case MOTION_RESULT_WORLD_ACCELERATION:
		change.m_vecLinear = linear;
		if (bTurns)
			object.WorldToLocalVector(&localAngular, angular);
		break;
	case MOTION_RESULT_LOCAL_FORCE:
	{
		const float mass = object.GetMass();
		object.LocalToWorldVector(&change.m_vecLinear, linear);
		change.m_vecLinear = mass > 0.0f ? change.m_vecLinear / mass : Vector(0.0f, 0.0f, 0.0f);
		localAngular = MotionResultAngularAcceleration(object, angular);
		break;
	}
	case MOTION_RESULT_WORLD_FORCE:
	{
		const float mass = object.GetMass();
		change.m_vecLinear = mass > 0.0f ? linear / mass : Vector(0.0f, 0.0f, 0.0f);
		if (bTurns)
		{
			object.WorldToLocalVector(&localAngular, angular);
			localAngular = MotionResultAngularAcceleration(object, localAngular);
		}
		break;
	}
	default:
		return change;
	}
	if (bTurns)
		object.LocalToWorldVector(&change.m_vecAngular, localAngular);
	change.m_vecLinear *= deltaTime;
	change.m_vecAngular *= deltaTime;
	return change;
}
