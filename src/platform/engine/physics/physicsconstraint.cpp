/*
 * Holds one body to another by overwriting its placement and velocity after the bodies have moved.
 * Hold first works out the force and torque that this correction amounts to; over the limits it
 * marks the constraint broken and leaves the body alone, otherwise HeldPlacement says where the
 * body goes. The reference body is never changed.
 */
#include "engine/physics/physicsconstraint.h"

#include "engine/physics/physicsobject.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/transform3x4.h"

CPhysicsConstraint::CPhysicsConstraint(CPhysicsObject *pReference, CPhysicsObject *pAttached,
									   const weldjointdesc_t &params)
	: m_eKind(Kind::Fixed), m_pReference(pReference), m_pAttached(pAttached), m_Limits(params.constraint),
	  m_AttachedInReference(params.attachedRefXform)
{
}

CPhysicsConstraint::CPhysicsConstraint(CPhysicsObject *pReference, CPhysicsObject *pAttached,
									   const balljointdesc_t &params)
	: m_eKind(Kind::BallSocket), m_pReference(pReference), m_pAttached(pAttached), m_Limits(params.constraint),
	  m_vecJoint{params.constraintPosition[0], params.constraintPosition[1]}
{
	// The ball socket places by its joint points alone; the identity just leaves the matrix
	// defined.
	SetIdentityMatrix3x4(m_AttachedInReference);
}

IPhysicsObject *CPhysicsConstraint::GetReferenceObject() const
{
	return m_pReference;
}

IPhysicsObject *CPhysicsConstraint::GetAttachedObject() const
{
	return m_pAttached;
}

bool CPhysicsConstraint::Joins(const CPhysicsObject *pObject0, const CPhysicsObject *pObject1) const
{
	return !m_bBroken && ((m_pReference == pObject0 && m_pAttached == pObject1) ||
						  (m_pReference == pObject1 && m_pAttached == pObject0));
}

// With either pointer null, Hold does nothing from then on.
void CPhysicsConstraint::Forget(const CPhysicsObject *pObject)
{
	if (m_pReference == pObject)
		m_pReference = nullptr;
	if (m_pAttached == pObject)
		m_pAttached = nullptr;
}

// A limit of zero or less never breaks: a force limit of 100 at strength 0.5 breaks above 50, one
// of 0 at no force.
bool CPhysicsConstraint::OverLimits(float force, float torque) const
{
	const float forceLimit = m_Limits.forceLimit * m_Limits.strength;
	const float torqueLimit = m_Limits.torqueLimit * m_Limits.strength;
	return (forceLimit > 0.0f && force > forceLimit) || (torqueLimit > 0.0f && torque > torqueLimit);
}

bool CPhysicsConstraint::Hold(float deltaTime)
{
	if (m_bBroken || !m_Limits.isActive || !m_pReference || !m_pAttached || deltaTime <= 0.0f)
		return false;
	if (!m_pAttached->IsMoveable() || m_pAttached->IsShadow())
		return false;

	// The attached body must move as the reference does: the change of velocity
	// that takes over the step is the load on the constraint.
	Vector referenceVelocity(0.0f, 0.0f, 0.0f);
	AngularImpulse referenceAngular(0.0f, 0.0f, 0.0f);
	// A reference that cannot move counts as standing still.
	if (m_pReference->IsMoveable())
		m_pReference->GetVelocity(&referenceVelocity, &referenceAngular);
	Vector velocity;
	AngularImpulse angular;
	m_pAttached->GetVelocity(&velocity, &angular);
	// Mass times change of speed over time: mass 10 brought from 3 to 1 in 0.5 seconds takes 40.
	const float force = m_pAttached->GetMass() * (velocity - referenceVelocity).Length() / deltaTime;
	// Angular velocity is in degrees, hence the conversion. A ball socket leaves turning free, so
	// it bears no torque.
	const float torque = m_eKind == Kind::Fixed
							 ? m_pAttached->GetInertia() * (angular - referenceAngular).Length() * DEG2RAD_F / deltaTime
							 : 0.0f;
	if (OverLimits(force, torque))
	{
		m_bBroken = true;
		return true;
	}

	Vector origin;
	QAngle angles;
	HeldPlacement(origin, angles);
	// A ball socket passes the body's own spin back unchanged.
	m_pAttached->SetStepState(origin, angles, referenceVelocity,
							  m_eKind == Kind::Fixed ? referenceAngular : angular);
	return false;
}

void CPhysicsConstraint::HeldPlacement(Vector &origin, QAngle &angles) const
{
	Matrix3x4 referenceToWorld;
	m_pReference->GetTransform(referenceToWorld);
	// The ball socket case keeps these angles and shifts this origin; the fixed case replaces
	// both.
	m_pAttached->GetPosition(&origin, &angles);
	if (m_eKind == Kind::Fixed)
	{
		Matrix3x4 attachedToWorld;
		ConcatMatrices3x4(referenceToWorld, m_AttachedInReference, attachedToWorld);
		Matrix3x4ToAngles(attachedToWorld, angles);
		GetMatrixColumn(attachedToWorld, 3, origin);
	}
	else
	{
		Matrix3x4 attachedToWorld;
		m_pAttached->GetTransform(attachedToWorld);
		Vector jointOnReference, jointOnAttached;
		TransformPoint(m_vecJoint[0], referenceToWorld, jointOnReference);
		TransformPoint(m_vecJoint[1], attachedToWorld, jointOnAttached);
		// Moves the body by the gap between the two joint points, so that they coincide: joints at
		// x 5 and 3 shift it by 2.
		origin += jointOnReference - jointOnAttached;
	}
}
