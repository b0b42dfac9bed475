/*
 * Drives a body's spin about a world axis towards a set speed, one physics step at a time. Each
 * step computes a torque from the speed error, then compares the speed gained since the last step
 * with the acceleration asked for then, and adds torque where the body fell short. The last speed,
 * force and acceleration carry this feedback between steps.
 */
#include "dlls/physics/constraints/motorcontroller.h"

#include <algorithm>
#include <cmath>

namespace
{
// A speed change below this share of the last step's acceleration counts as a stall.
constexpr float MOTOR_STALL_SHARE = 0.05f;
} // namespace

DATADESC_BEGIN_ROOT(CMotorController)
	DATADESC_MEMBER(m_speed, FIELD_FLOAT),
	DATADESC_MEMBER(m_maxTorque, FIELD_FLOAT),
	DATADESC_KEY(m_axis, FIELD_VECTOR, "axis"),
	DATADESC_KEY(m_inertiaFactor, FIELD_FLOAT, "inertiafactor"),
	DATADESC_MEMBER(m_lastSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_lastAcceleration, FIELD_FLOAT),
	DATADESC_MEMBER(m_lastForce, FIELD_FLOAT),
	DATADESC_MEMBER(m_restistanceDamping, FIELD_FLOAT),
DATADESC_END(CMotorController)

float CMotorController::InertiaAboutAxis(const IPhysicsObject *pObject, const Vector &localAxis)
{
	const Vector inertia = pObject->GetInertia();
	// Absolute values keep the axis's direction from changing the result: inertia (10, 20, 5)
	// about (0.6, 0.8, 0) gives 6 + 16 = 22.
	return std::fabs(inertia.x * localAxis.x) + std::fabs(inertia.y * localAxis.y) +
		   std::fabs(inertia.z * localAxis.z);
}

MotionResult CMotorController::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float, Vector &linear,
										AngularImpulse &angular)
{
	linear = Vector(0.0f, 0.0f, 0.0f);
	angular = AngularImpulse(0.0f, 0.0f, 0.0f);
	// A motor with no target speed applies nothing and leaves the stored feedback as it was.
	if (m_speed == 0.0f)
		return MOTION_RESULT_NONE;

	Vector localAxis;
	pObject->WorldToLocalVector(&localAxis, m_axis);
	AngularImpulse worldAngularVelocity, angularVelocity;
	pObject->GetVelocity(nullptr, &worldAngularVelocity);
	pObject->WorldToLocalVector(&angularVelocity, worldAngularVelocity);
	const float currentSpeed = DotProduct(localAxis, angularVelocity);
	const float inertia = InertiaAboutAxis(pObject, localAxis);

	const float speedError = m_speed - currentSpeed;
	float torque = speedError * m_inertiaFactor * inertia;
	if (std::fabs(m_lastAcceleration) > 0.0f)
	{
		const float change = currentSpeed - m_lastSpeed;
		if (speedError * change > 0.0f)
		{
			// The share of the expected gain that was reached: a gain of 10 where 25 was asked for
			// gives 0.4, so 0.6 of the damped last force is added.
			const float ratio = std::clamp(change / m_lastAcceleration, 0.0f, 1.0f);
			torque += (1.0f - ratio) * m_restistanceDamping * m_lastForce;
		}
		else if (currentSpeed != 0.0f && std::fabs(change / m_lastAcceleration) < MOTOR_STALL_SHARE)
		{
			// The body is turning but its speed hardly changed, so the whole damped last force is
			// added.
			torque += m_restistanceDamping * m_lastForce;
		}
	}
	// A limit of zero means the torque is unbounded.
	if (m_maxTorque != 0.0f)
	{
		// A negative "addangaccel" or "inertiafactor" makes the limit negative:
		// it bounds the torque by its size.
		const float limit = std::fabs(m_maxTorque);
		torque = std::clamp(torque, -limit, limit);
	}

	m_lastForce = torque;
	m_lastSpeed = currentSpeed;
	// Taken from the clamped torque, so the next step compares against what was really applied;
	// zero inertia stores 0, which skips that comparison.
	m_lastAcceleration = inertia != 0.0f ? torque / inertia : 0.0f;
	angular = localAxis * torque;
	return MOTION_RESULT_LOCAL_FORCE;
}
