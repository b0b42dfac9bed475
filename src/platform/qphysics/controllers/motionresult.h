// What a motion handler's answer does to a body over one substep: the change of
// its linear and angular velocity (world space, inches/s and degrees/s).
#pragma once

#include "interfaces/iqphysicscontrollers.h"

struct VelocityChange
{
	Vector m_vecLinear{0.0f, 0.0f, 0.0f};
	AngularImpulse m_vecAngular{0.0f, 0.0f, 0.0f};
};

// Nothing for MOTION_RESULT_NONE or a code that is none of the results.
VelocityChange MotionResultVelocityChange(const IPhysicsObject &object, MotionResult result, const Vector &linear,
										  const AngularImpulse &angular, float deltaTime);
