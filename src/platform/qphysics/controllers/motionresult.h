// What a motion handler's answer does to a body over one substep: the change of
// its linear and angular velocity (world space, inches/s and degrees/s).
#pragma once

#include "interfaces/iqphysicscontrollers.h"

struct VelocityChange
{
	Vector m_vecLinear{0.0f, 0.0f, 0.0f};
	AngularImpulse m_vecAngular{0.0f, 0.0f, 0.0f};
};

// The linear acceleration (inches/s^2) of a force; a body without mass gets none.
inline Vector MotionResultLinearAcceleration(const IPhysicsObject &object, const Vector &force)
{
	const float mass = object.GetMass();
	return mass > 0.0f ? force / mass : Vector(0.0f, 0.0f, 0.0f);
}

// The change of an answer that involves the body's axes: a local one, or one that turns.
VelocityChange MotionResultAxesVelocityChange(const IPhysicsObject &object, MotionResult result, const Vector &linear,
											  const AngularImpulse &angular, float deltaTime);

// Nothing for MOTION_RESULT_NONE or a code that is none of the results. Most
// answers push along the world's axes without turning: those need nothing of
// the body's axes and are worked out here.
inline VelocityChange MotionResultVelocityChange(const IPhysicsObject &object, MotionResult result, const Vector &linear,
												 const AngularImpulse &angular, float deltaTime)
{
	const bool bTurns = angular.x != 0.0f || angular.y != 0.0f || angular.z != 0.0f;
	const bool bWorld = result == MOTION_RESULT_WORLD_ACCELERATION || result == MOTION_RESULT_WORLD_FORCE;
	if (bTurns || !bWorld)
		return MotionResultAxesVelocityChange(object, result, linear, angular, deltaTime);
	VelocityChange change;
	const bool bForce = result == MOTION_RESULT_WORLD_FORCE;
	change.m_vecLinear = (bForce ? MotionResultLinearAcceleration(object, linear) : linear) * deltaTime;
	return change;
}
