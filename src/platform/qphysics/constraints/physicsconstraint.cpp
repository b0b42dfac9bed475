#include "qphysics/constraints/physicsconstraint.h"

#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

namespace
{
btTransform MatrixToTransform(const Matrix3x4 &matrix)
{
	const btMatrix3x3 basis(matrix[0][0], matrix[0][1], matrix[0][2], matrix[1][0], matrix[1][1], matrix[1][2],
							matrix[2][0], matrix[2][1], matrix[2][2]);
	return btTransform(basis, InchesToMetres(Vector(matrix[0][3], matrix[1][3], matrix[2][3])));
}

btTransform Shift(const Vector &inches)
{
	btTransform shift;
	shift.setIdentity();
	shift.setOrigin(InchesToMetres(inches));
	return shift;
}
} // namespace

std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeFixed(CPhysicsObject *pReference,
																	CPhysicsObject *pAttached,
																	const weldjointdesc_t &params)
{
	// Both frames are the attached body's centre of mass: seen from the
	// reference body's centre of mass, and from its own.
	const btTransform frameInReference = Shift(-pReference->GetMassCenterLocalSpace()) *
										 MatrixToTransform(params.attachedRefXform) *
										 Shift(pAttached->GetMassCenterLocalSpace());
	btTransform frameInAttached;
	frameInAttached.setIdentity();
	auto pConstraint =
		std::make_unique<btFixedConstraint>(*pReference->Body(), *pAttached->Body(), frameInReference, frameInAttached);
	return std::make_unique<CPhysicsConstraint>(pReference, pAttached, std::move(pConstraint), params.constraint);
}

std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeBallSocket(CPhysicsObject *pReference,
																		 CPhysicsObject *pAttached,
																		 const balljointdesc_t &params)
{
	const btVector3 pivotInReference =
		InchesToMetres(params.constraintPosition[0] - pReference->GetMassCenterLocalSpace());
	const btVector3 pivotInAttached = InchesToMetres(params.constraintPosition[1] - pAttached->GetMassCenterLocalSpace());
	auto pConstraint = std::make_unique<btPoint2PointConstraint>(*pReference->Body(), *pAttached->Body(),
																 pivotInReference, pivotInAttached);
	return std::make_unique<CPhysicsConstraint>(pReference, pAttached, std::move(pConstraint), params.constraint);
}

CPhysicsConstraint::CPhysicsConstraint(CPhysicsObject *pReference, CPhysicsObject *pAttached,
									   std::unique_ptr<btTypedConstraint> pConstraint, const jointbreakdesc_t &limits)
	: m_pReference(pReference), m_pAttached(pAttached), m_pConstraint(std::move(pConstraint)), m_Limits(limits),
	  m_bActive(limits.isActive)
{
	m_pConstraint->setJointFeedback(&m_Feedback);
	m_pConstraint->enableFeedback(true);
	m_pConstraint->setEnabled(m_bActive);
}

IPhysicsObject *CPhysicsConstraint::GetReferenceObject() const
{
	return m_pReference;
}

IPhysicsObject *CPhysicsConstraint::GetAttachedObject() const
{
	return m_pAttached;
}

bool CPhysicsConstraint::BreaksUnderLoad()
{
	if (!IsHolding())
		return false;
	const float forceLimit = m_Limits.forceLimit * m_Limits.strength;
	const float torqueLimit = m_Limits.torqueLimit * m_Limits.strength;
	const float force = m_Feedback.m_appliedForceBodyB.length() * INCHES_PER_METRE;
	const float torque = m_Feedback.m_appliedTorqueBodyB.length() * INCHES_PER_METRE * INCHES_PER_METRE;
	if (!((forceLimit > 0.0f && force > forceLimit) || (torqueLimit > 0.0f && torque > torqueLimit)))
		return false;
	m_bBroken = true;
	m_pConstraint->setEnabled(false);
	return true;
}

bool CPhysicsConstraint::Involves(const CPhysicsObject *pObject) const
{
	return m_pReference == pObject || m_pAttached == pObject;
}

void CPhysicsConstraint::Forget(const CPhysicsObject *pObject)
{
	if (m_pReference == pObject)
		m_pReference = nullptr;
	if (m_pAttached == pObject)
		m_pAttached = nullptr;
}
