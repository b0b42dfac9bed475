/*
 * Turns a target placement and an arrival time into velocities, one substep at a time. Update
 * stores the target and wakes the body; Run then measures the way still to go from where the body
 * really is, divides it by the time left, limits and damps the result and sets it on the body. As
 * the way is measured afresh each time, a body that was held back is given more speed later, up to
 * the limits.
 */
#include "qphysics/controllers/physicsshadowcontroller.h"

#include "ostrum0/dbg.h"
#include "qphysics/environment/units.h"

#include <LinearMath/btQuaternion.h>
#include <algorithm>
#include <cmath>

namespace
{
// Shortens the vector to the limit and keeps its direction. Zero or less means no limit: a length
// of 400 is scaled by 0.25 under a limit of 100 and stays 400 under 0.
Vector ShadowClampedLength(const Vector &value, float maxLength)
{
	const float length = value.Length();
	if (maxLength <= 0.0f || length <= maxLength)
		return value;
	return value * (maxLength / length);
}
} // namespace

CPhysicsShadowController::CPhysicsShadowController(IPhysicsObject *pObject, bool allowTranslation, bool allowRotation)
	: m_pObject(pObject), m_bAllowTranslation(allowTranslation), m_bAllowRotation(allowRotation)
{
}

void CPhysicsShadowController::Update(const Vector &position, const QAngle &angles, float secondsToArrival)
{
	if (!IsFiniteVector(position) || !IsFiniteVector(Vector(angles.x, angles.y, angles.z)) ||
		!std::isfinite(secondsToArrival))
	{
		Warning("qphysics: a non-finite shadow target is refused\n");
		return;
	}
	m_vecTargetPosition = position;
	m_angTargetAngles = angles;
	m_flSecondsLeft = std::max(secondsToArrival, 0.0f);
	m_bHasTarget = true;
	if (m_pObject)
		m_pObject->Wake();
}

void CPhysicsShadowController::SetMaxSpeed(float maxSpeed, float maxAngularSpeed)
{
	if (std::isfinite(maxSpeed))
		m_flMaxSpeed = maxSpeed;
	if (std::isfinite(maxAngularSpeed))
		m_flMaxAngularSpeed = maxAngularSpeed;
}

void CPhysicsShadowController::SetDamping(float damping)
{
	if (std::isfinite(damping))
		m_flDamping = std::clamp(damping, 0.0f, 1.0f);
}

void CPhysicsShadowController::GetTargetPosition(Vector *pPosition, QAngle *pAngles) const
{
	if (pPosition)
		*pPosition = m_vecTargetPosition;
	if (pAngles)
		*pAngles = m_angTargetAngles;
}

void CPhysicsShadowController::GetDesiredVelocity(Vector *pVelocity) const
{
	if (pVelocity)
		*pVelocity = m_vecDesiredVelocity;
}

void CPhysicsShadowController::Forget(const IPhysicsObject *pObject)
{
	if (m_pObject == pObject)
		m_pObject = nullptr;
}

Vector CPhysicsShadowController::DesiredVelocity(float seconds) const
{
	Vector position;
	m_pObject->GetPosition(&position, nullptr);
	return ShadowClampedLength((m_vecTargetPosition - position) / seconds, m_flMaxSpeed);
}

AngularImpulse CPhysicsShadowController::DesiredAngularVelocity(float seconds) const
{
	Vector origin;
	QAngle angles;
	m_pObject->GetPosition(&origin, &angles);
	const btQuaternion current = PlacementToTransform(origin, angles).getRotation();
	const btQuaternion target = PlacementToTransform(origin, m_angTargetAngles).getRotation();
	// The turn in world axes that, applied after the current rotation, gives the target one.
	btQuaternion turn = target * current.inverse();
	// The short way round.
	if (turn.getW() < 0.0f)
		turn = -turn;
	const btScalar angle = turn.getAngle();
	// A turn this small has no dependable axis, so it counts as arrived.
	if (angle < 1e-6f)
		return AngularImpulse(0.0f, 0.0f, 0.0f);
	const btVector3 rate = turn.getAxis() * (angle / seconds);
	return ShadowClampedLength(RadiansToDegrees(rate), m_flMaxAngularSpeed);
}

Vector CPhysicsShadowController::Damped(const Vector &desired, const Vector &current, float maxSpeed) const
{
	// Damping 1 takes the desired velocity at once and 0 keeps the current one: desired 100,
	// current 20 and damping 0.25 give 100 - 80 * 0.75 = 40. The limit is applied again because
	// the current velocity may exceed it.
	return ShadowClampedLength(desired + (current - desired) * (1.0f - m_flDamping), maxSpeed);
}

void CPhysicsShadowController::Run(float deltaTime, const Vector &gravity)
{
	if (!m_pObject || !m_bHasTarget || !m_pObject->IsMoveable() || !m_pObject->IsMotionEnabled())
		return;
	// At least one whole substep, so that the body does not overshoot: with 0.005 s left and a
	// substep of 0.015 s the way is spread over 0.015 s. After the time has run out, this keeps
	// pulling the body to the target.
	const float seconds = std::max(m_flSecondsLeft, deltaTime);
	m_flSecondsLeft = std::max(m_flSecondsLeft - deltaTime, 0.0f);
	Vector velocity;
	AngularImpulse angular;
	m_pObject->GetVelocity(&velocity, &angular);
	if (m_bAllowTranslation)
	{
		// Kept before gravity is taken off, so GetDesiredVelocity tells the motion asked for, not
		// the corrected value set on the body.
		m_vecDesiredVelocity = Damped(DesiredVelocity(seconds), velocity, m_flMaxSpeed);
		velocity = m_vecDesiredVelocity;
		// The substep adds gravity before it moves the body.
		if (m_pObject->IsGravityEnabled())
			velocity -= gravity * deltaTime;
	}
	if (m_bAllowRotation)
		angular = Damped(DesiredAngularVelocity(seconds), angular, m_flMaxAngularSpeed);
	m_pObject->SetVelocity(&velocity, &angular);
}
