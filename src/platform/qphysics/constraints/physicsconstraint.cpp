/*
 * Keeps a joint's state around its Bullet constraint: whether it holds, what drives or brakes it,
 * how far it has strayed and when it breaks. IsHolding joins the conditions for holding, and
 * activation and group changes pass its answer on to Bullet. Motor and friction values are merely
 * stored until PrepareSubstep hands them over, so that call belongs before each solver step.
 * BreaksUnderLoad reads the feedback the solver has written, so it belongs after.
 */
#include "qphysics/constraints/physicsconstraint.h"

#include "qphysics/constraints/distancerows.h"
#include "qphysics/constraints/physicsconstraintgroup.h"
#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btSliderConstraint.h>
#include <algorithm>

namespace
{
constexpr float CONSTRAINT_DEGREES_TO_RADIANS = 0.017453292f;
// kg x inches^2 / s^2 to newton metres, kg x inches / s^2 to newtons.
constexpr float CONSTRAINT_TORQUE_TO_BULLET = METRES_PER_INCH * METRES_PER_INCH;
// A force holds length once, a torque twice.
constexpr float CONSTRAINT_FORCE_TO_BULLET = METRES_PER_INCH;
} // namespace

CPhysicsConstraint::CPhysicsConstraint(EJointKind kind, CPhysicsObject *pReference, CPhysicsObject *pAttached,
									   std::unique_ptr<btTypedConstraint> pConstraint, const jointbreakdesc_t &limits,
									   std::optional<JointPin> pin)
	: m_eKind(kind), m_pReference(pReference), m_pAttached(pAttached), m_pConstraint(std::move(pConstraint)),
	  m_Pin(pin), m_Limits(limits), m_bActive(limits.isActive)
{
	// The solver writes the load only while it solves the joint: a joint
	// whose bodies rest feels none until they wake.
	for (btVector3 *pLoad : {&m_Feedback.m_appliedForceBodyA, &m_Feedback.m_appliedTorqueBodyA,
							 &m_Feedback.m_appliedForceBodyB, &m_Feedback.m_appliedTorqueBodyB})
		pLoad->setZero();
	// Bullet keeps this pointer and writes through it, so the joint must stay at one address while
	// the constraint is in use.
	m_pConstraint->setJointFeedback(&m_Feedback);
	m_pConstraint->enableFeedback(true);
	m_pConstraint->setEnabled(m_bActive);
}

CPhysicsConstraint::~CPhysicsConstraint()
{
	// Takes the joint off its group's list, which would otherwise keep a pointer to a destroyed
	// joint.
	SetGroup(nullptr);
}

IPhysicsObject *CPhysicsConstraint::GetReferenceObject() const
{
	return m_pReference;
}

IPhysicsObject *CPhysicsConstraint::GetAttachedObject() const
{
	return m_pAttached;
}

bool CPhysicsConstraint::IsHolding() const
{
	// A joint without a group depends on its own state alone.
	const bool bGroupHolds = !m_pGroup || m_pGroup->IsActive();
	return !m_bBroken && m_pReference && m_pAttached && m_bActive && bGroupHolds;
}

void CPhysicsConstraint::WakeBodies()
{
	if (m_pReference)
		m_pReference->Wake();
	if (m_pAttached)
		m_pAttached->Wake();
}

void CPhysicsConstraint::RefreshHold()
{
	m_pConstraint->setEnabled(IsHolding());
	if (IsHolding())
		WakeBodies();
}

void CPhysicsConstraint::Activate()
{
	m_bActive = true;
	RefreshHold();
}

void CPhysicsConstraint::Deactivate()
{
	m_bActive = false;
	RefreshHold();
	// RefreshHold wakes the bodies only when the joint holds, so they are woken here; asleep, they
	// would stay put as if still held.
	WakeBodies();
}

void CPhysicsConstraint::SetGroup(CPhysicsConstraintGroup *pGroup)
{
	// The old group is left before the new one is joined, so the joint is never listed in two.
	if (m_pGroup)
		m_pGroup->Remove(this);
	m_pGroup = pGroup;
	if (m_pGroup)
	{
		m_pGroup->Add(this);
		m_pConstraint->setOverrideNumSolverIterations(m_pGroup->SolverIterations());
	}
	else
	{
		// -1 returns the joint to the solver's own iteration count.
		m_pConstraint->setOverrideNumSolverIterations(-1);
	}
	m_pConstraint->setEnabled(IsHolding());
}

void CPhysicsConstraint::SetLinearMotor(float speed, float maxForce)
{
	if (m_eKind != EJointKind::Sliding)
		return;
	m_flMotorSpeed = speed;
	// A maximum of 0 or less turns the motor off, and PrepareSubstep falls back to friction.
	m_flMotorMax = std::max(maxForce, 0.0f);
	WakeBodies();
}

void CPhysicsConstraint::SetAngularMotor(float rotSpeed, float maxTorque)
{
	if (m_eKind != EJointKind::Hinge)
		return;
	m_flMotorSpeed = rotSpeed;
	m_flMotorMax = std::max(maxTorque, 0.0f);
	WakeBodies();
}

void CPhysicsConstraint::PrepareSubstep(float timestep)
{
	// Without a motor, friction is a motor holding speed 0.
	const bool bDriven = m_flMotorMax > 0.0f;
	const float speed = bDriven ? m_flMotorSpeed : 0.0f;
	// With no motor and a friction of 50 the target speed is 0 and the limit 50; when both are 0,
	// Bullet's motor is switched off.
	const float most = bDriven ? m_flMotorMax : m_flFriction;
	if (m_eKind == EJointKind::Hinge)
	{
		// The cast relies on the kind matching the constraint the maker passed in.
		auto *pHinge = static_cast<btHingeConstraint *>(m_pConstraint.get());
		// Bullet drives the reference body against the attached one.
		pHinge->enableAngularMotor(most > 0.0f, -speed * CONSTRAINT_DEGREES_TO_RADIANS,
								   most * CONSTRAINT_TORQUE_TO_BULLET * timestep);
	}
	else if (m_eKind == EJointKind::Sliding)
	{
		auto *pSlider = static_cast<btSliderConstraint *>(m_pConstraint.get());
		pSlider->setPoweredLinMotor(most > 0.0f);
		pSlider->setTargetLinMotorVelocity(speed * METRES_PER_INCH);
		// The slider takes a force, whereas the hinge above takes an impulse and so needs the
		// timestep.
		pSlider->setMaxLinMotorForce(most * CONSTRAINT_FORCE_TO_BULLET);
	}
}

float CPhysicsConstraint::JointError() const
{
	if (!IsHolding())
		return 0.0f;
	// These two kinds have bounds on a length instead of a pinned point, so their rows report the
	// error.
	if (m_eKind == EJointKind::Pulley || m_eKind == EJointKind::Length)
		return static_cast<const CDistanceRows *>(m_pConstraint.get())->Violation() * INCHES_PER_METRE;
	if (!m_Pin)
		return 0.0f;
	const btVector3 onReference = m_pReference->Body()->getCenterOfMassTransform() * m_Pin->inReference;
	const btVector3 onAttached = m_pAttached->Body()->getCenterOfMassTransform() * m_Pin->inAttached;
	return onReference.distance(onAttached) * INCHES_PER_METRE;
}

bool CPhysicsConstraint::BreaksUnderLoad()
{
	if (!IsHolding())
		return false;
	// Strength scales both limits: a force limit of 200 at strength 0.5 breaks above 100.
	const float forceLimit = m_Limits.forceLimit * m_Limits.strength;
	const float torqueLimit = m_Limits.torqueLimit * m_Limits.strength;
	// The torque is taken about the point the joint pins (for a hinge, a
	// point of its axis): about the centre of mass a held body feels none.
	btVector3 arm(0, 0, 0);
	if (m_Pin)
		arm = m_pAttached->Body()->getCenterOfMassTransform().getBasis() * m_Pin->inAttached;
	// Moves the torque from the mass centre to the pin. A force of 10 N along z on an arm of 1 m
	// along x accounts for -10 Nm about y; if the solver reported just that, nothing is left at
	// the pin.
	const btVector3 torqueAtPin = m_Feedback.m_appliedTorqueBodyB - arm.cross(m_Feedback.m_appliedForceBodyB);
	const float force = m_Feedback.m_appliedForceBodyB.length() * INCHES_PER_METRE;
	const float torque = torqueAtPin.length() * INCHES_PER_METRE * INCHES_PER_METRE;
	// A limit of 0 or less never breaks, and a load exactly at the limit still holds.
	if (!((forceLimit > 0.0f && force > forceLimit) || (torqueLimit > 0.0f && torque > torqueLimit)))
		return false;
	// IsHolding is false from here on, so a later Activate does not restore the joint and the
	// break is reported once.
	m_bBroken = true;
	m_pConstraint->setEnabled(false);
	return true;
}

bool CPhysicsConstraint::Involves(const CPhysicsObject *pObject) const
{
	return m_pReference == pObject || m_pAttached == pObject;
}

// Once a body is forgotten IsHolding is false, which keeps JointError and BreaksUnderLoad from
// following the cleared pointer.
void CPhysicsConstraint::Forget(const CPhysicsObject *pObject)
{
	if (m_pReference == pObject)
		m_pReference = nullptr;
	if (m_pAttached == pObject)
		m_pAttached = nullptr;
}
