// The makers of each joint kind: the Bullet constraint between the two bodies'
// centre-of-mass frames, from the record the game fills.
#include "qphysics/constraints/distancerows.h"
#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletDynamics/ConstraintSolver/btSliderConstraint.h>
#include <algorithm>

namespace
{
// Pi / 180, so 90 degrees become about 1.5708 radians.
constexpr float JOINTKINDS_DEGREES_TO_RADIANS = 0.017453292f;
// The middle axis of a ragdoll joint turns at most this far (radians) either
// way: beyond it the three turns no longer tell one pose.
constexpr float JOINTKINDS_MIDDLE_AXIS_MOST = 1.55f;
// A torque holds length squared, hence the length factor twice.
constexpr float JOINTKINDS_TORQUE_TO_BULLET = METRES_PER_INCH * METRES_PER_INCH;

// The left three columns are the rotation and are copied row by row; the fourth is the position in
// inches and is the only part that changes units.
btTransform JointKindsMatrixToTransform(const Matrix3x4 &matrix)
{
	const btMatrix3x3 basis(matrix[0][0], matrix[0][1], matrix[0][2], matrix[1][0], matrix[1][1], matrix[1][2],
							matrix[2][0], matrix[2][1], matrix[2][2]);
	return btTransform(basis, InchesToMetres(Vector(matrix[0][3], matrix[1][3], matrix[2][3])));
}

// A move without a turn. By minus a body's mass centre it leads from model space to centre-of-mass
// space, by plus the mass centre it leads back.
btTransform JointKindsShift(const Vector &inches)
{
	btTransform shift;
	shift.setIdentity();
	shift.setOrigin(InchesToMetres(inches));
	return shift;
}

// A point of the body's model space in its Bullet (centre-of-mass) space.
btVector3 JointKindsBodyPoint(const CPhysicsObject *pObject, const Vector &inches)
{
	// With the mass centre at (0, 0, 10), a point at (0, 0, 12) becomes 2 inches along z, in
	// metres.
	return InchesToMetres(inches - pObject->GetMassCenterLocalSpace());
}

// A frame whose axis (x for sliders, z for hinges) points along the direction.
btMatrix3x3 JointKindsBasisAlong(const btVector3 &direction, int axis)
{
	// A zero direction cannot be normalised without dividing by zero, so x stands in for it.
	btVector3 unit = direction.fuzzyZero() ? btVector3(1, 0, 0) : direction.normalized();
	btVector3 first, second;
	// Fills in two unit vectors at right angles to the direction and to each other; how they are
	// turned about it is arbitrary.
	btPlaneSpace1(unit, first, second);
	btMatrix3x3 basis;
	// setValue takes rows, so the three vectors end up as columns. The second order is the first
	// one moved round by a place, which keeps the frame right-handed; any axis other than 0 is
	// treated as z.
	if (axis == 0)
		basis.setValue(unit.x(), first.x(), second.x(), unit.y(), first.y(), second.y(), unit.z(), first.z(), second.z());
	else
		basis.setValue(first.x(), second.x(), unit.x(), first.y(), second.y(), unit.y(), first.z(), second.z(), unit.z());
	return basis;
}

// A world frame seen from the body's centre of mass.
btTransform JointKindsInBody(const CPhysicsObject *pObject, const btTransform &world)
{
	// Uses the body's pose at this moment, so a joint built from a world frame takes the present
	// poses as its rest position.
	return pObject->Body()->getCenterOfMassTransform().inverse() * world;
}
} // namespace

// The last step of each maker: the joint keeps a copy of the record as the game gave it, in inches
// and degrees, beside the converted Bullet constraint.
std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::Keeping(std::unique_ptr<CPhysicsConstraint> pJoint,
																  const JointRecord_t &record)
{
	pJoint->m_Record = record;
	return pJoint;
}

// Holds the pose given by the record, not the one the bodies have now. The product reads from
// right to left: the attached mass centre to its model space, on into the reference's model space,
// then to the reference's mass centre. With mass centres at heights 5 (reference) and 2 (attached)
// and a record that lifts by 10 without turning, the frame lies at 2 + 10 - 5 = 7 inches.
std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeFixed(CPhysicsObject *pReference,
																	CPhysicsObject *pAttached,
																	const weldjointdesc_t &params)
{
	// Both frames are the attached body's centre of mass: seen from the
	// reference body's centre of mass, and from its own.
	const btTransform frameInReference = JointKindsShift(-pReference->GetMassCenterLocalSpace()) *
										 JointKindsMatrixToTransform(params.attachedRefXform) *
										 JointKindsShift(pAttached->GetMassCenterLocalSpace());
	btTransform frameInAttached;
	frameInAttached.setIdentity();
	auto pConstraint =
		std::make_unique<btFixedConstraint>(*pReference->Body(), *pAttached->Body(), frameInReference, frameInAttached);
	// The attached side pins its own mass centre, so JointError tells how far that centre has
	// strayed and BreaksUnderLoad works with an arm of zero.
	const JointPin pin{frameInReference.getOrigin(), btVector3(0, 0, 0)};
	auto pJoint = std::make_unique<CPhysicsConstraint>(EJointKind::Fixed, pReference, pAttached, std::move(pConstraint),
													   params.constraint, pin);
	return Keeping(std::move(pJoint), params);
}

std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeBallSocket(CPhysicsObject *pReference,
																		 CPhysicsObject *pAttached,
																		 const balljointdesc_t &params)
{
	// Entry 0 is a point in the reference body's model space, entry 1 in the attached body's. If
	// they do not coincide in the world, the solver draws them together; turning stays free.
	const JointPin pin{JointKindsBodyPoint(pReference, params.constraintPosition[0]),
					   JointKindsBodyPoint(pAttached, params.constraintPosition[1])};
	auto pConstraint = std::make_unique<btPoint2PointConstraint>(*pReference->Body(), *pAttached->Body(),
																 pin.inReference, pin.inAttached);
	auto pJoint = std::make_unique<CPhysicsConstraint>(EJointKind::BallSocket, pReference, pAttached,
													   std::move(pConstraint), params.constraint, pin);
	return Keeping(std::move(pJoint), params);
}

std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeHinge(CPhysicsObject *pReference, CPhysicsObject *pAttached,
																	const hingejointdesc_t &params)
{
	// One world frame, with z along the hinge, is seen from both bodies, so the angle between them
	// counts from their poses at this moment.
	const btTransform world(JointKindsBasisAlong(ToBulletDirection(params.worldAxisDirection), 2),
							InchesToMetres(params.worldPosition));
	const btTransform frameInReference = JointKindsInBody(pReference, world);
	const btTransform frameInAttached = JointKindsInBody(pAttached, world);
	auto pHinge = std::make_unique<btHingeConstraint>(*pReference->Body(), *pAttached->Body(), frameInReference,
													  frameInAttached);
	const jointaxislimit_t &limit = params.hingeAxis;
	// Limits of -45 and 45 become about -0.785 and 0.785 radians. Equal or reversed limits set
	// nothing, and Bullet's hinge then turns freely: 0 and 0 means no limit, not a locked hinge.
	if (limit.minRotation < limit.maxRotation)
		pHinge->setLimit(limit.minRotation * JOINTKINDS_DEGREES_TO_RADIANS,
						 limit.maxRotation * JOINTKINDS_DEGREES_TO_RADIANS);
	const JointPin pin{frameInReference.getOrigin(), frameInAttached.getOrigin()};
	auto pJoint = std::make_unique<CPhysicsConstraint>(EJointKind::Hinge, pReference, pAttached, std::move(pHinge),
													   params.constraint, pin);
	// The record's torque serves as friction, and below also as the motor's strength when a speed
	// is given. A torque of 0 or less gives neither.
	pJoint->SetHeldFriction(std::max(limit.torque, 0.0f));
	if (limit.angularVelocity != 0.0f)
		pJoint->SetAngularMotor(limit.angularVelocity, std::max(limit.torque, 0.0f));
	return Keeping(std::move(pJoint), params);
}

std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeSliding(CPhysicsObject *pReference,
																	  CPhysicsObject *pAttached,
																	  const slidejointdesc_t &params)
{
	// The slide frame sits at the attached body's centre of mass, its x along
	// the axis; the record places the attached body in the reference's space.
	const btTransform attachedInReference = JointKindsShift(-pReference->GetMassCenterLocalSpace()) *
											JointKindsMatrixToTransform(params.attachedRefXform) *
											JointKindsShift(pAttached->GetMassCenterLocalSpace());
	const btMatrix3x3 alongInReference = JointKindsBasisAlong(ToBulletDirection(params.slideAxisRef), 0);
	const btTransform frameInReference(alongInReference, attachedInReference.getOrigin());
	// The transpose of a rotation is its inverse, so this is the slide basis seen from the
	// attached body. The two frames coincide when the bodies stand in the recorded pose.
	const btTransform frameInAttached(attachedInReference.getBasis().transpose() * alongInReference,
									  btVector3(0, 0, 0));
	// The last argument makes Bullet measure the slide in the reference body's frame.
	auto pSlider = std::make_unique<btSliderConstraint>(*pReference->Body(), *pAttached->Body(), frameInReference,
														frameInAttached, true);
	// Equal angular limits lock the turn about the axis, leaving the slide as the one free
	// movement.
	pSlider->setLowerAngLimit(0.0f);
	pSlider->setUpperAngLimit(0.0f);
	// Equal limits count as none here, so 0 and 0 gives a free slide, not a locked one.
	if (params.limitMin < params.limitMax)
	{
		pSlider->setLowerLinLimit(params.limitMin * METRES_PER_INCH);
		pSlider->setUpperLinLimit(params.limitMax * METRES_PER_INCH);
	}
	else
	{
		// A lower limit above the upper one leaves the slide free.
		pSlider->setLowerLinLimit(1.0f);
		pSlider->setUpperLinLimit(-1.0f);
	}
	// No pin is passed, so JointError reports 0 for sliders and BreaksUnderLoad takes the torque
	// about the attached body's mass centre.
	auto pJoint = std::make_unique<CPhysicsConstraint>(EJointKind::Sliding, pReference, pAttached, std::move(pSlider),
													   params.constraint);
	pJoint->SetHeldFriction(std::max(params.friction, 0.0f));
	return Keeping(std::move(pJoint), params);
}

// The object points are in each body's model space and move with it, while the pulley points are
// fixed in the world and so are only converted to metres.
std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakePulley(CPhysicsObject *pReference,
																	 CPhysicsObject *pAttached,
																	 const pulleyjointdesc_t &params)
{
	CDistanceRows::Shape shape;
	shape.pointInReference = JointKindsBodyPoint(pReference, params.objectPosition[0]);
	shape.pointInAttached = JointKindsBodyPoint(pAttached, params.objectPosition[1]);
	shape.hasPulleys = true;
	shape.pulley[0] = InchesToMetres(params.pulleyPosition[0]);
	shape.pulley[1] = InchesToMetres(params.pulleyPosition[1]);
	shape.gearRatio = params.gearRatio;
	// The limit applies to the reference rope plus the gear ratio times the attached rope. A
	// negative length counts as 0.
	shape.largest = std::max(params.totalLength, 0.0f) * METRES_PER_INCH;
	// A rigid rope has equal bounds, which CDistanceRows turns into one row that both pulls and
	// pushes; otherwise the rope may go slack.
	shape.smallest = params.isRigid ? shape.largest : 0.0f;
	auto pRows = std::make_unique<CDistanceRows>(*pReference->Body(), *pAttached->Body(), shape);
	auto pJoint = std::make_unique<CPhysicsConstraint>(EJointKind::Pulley, pReference, pAttached, std::move(pRows),
													   params.constraint);
	return Keeping(std::move(pJoint), params);
}

std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeLength(CPhysicsObject *pReference,
																	 CPhysicsObject *pAttached,
																	 const lengthjointdesc_t &params)
{
	CDistanceRows::Shape shape;
	shape.pointInReference = JointKindsBodyPoint(pReference, params.objectPosition[0]);
	shape.pointInAttached = JointKindsBodyPoint(pAttached, params.objectPosition[1]);
	shape.largest = std::max(params.totalLength, 0.0f) * METRES_PER_INCH;
	// The largest value must be set first, as it is the upper end of this clamp. With a total of
	// 100 and a minimum of 150 both bounds become 100 inches, and the joint acts as a rigid rod.
	shape.smallest = std::clamp(params.minLength * METRES_PER_INCH, 0.0f, shape.largest);
	auto pRows = std::make_unique<CDistanceRows>(*pReference->Body(), *pAttached->Body(), shape);
	auto pJoint = std::make_unique<CPhysicsConstraint>(EJointKind::Length, pReference, pAttached, std::move(pRows),
													   params.constraint);
	return Keeping(std::move(pJoint), params);
}

std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeRagdoll(CPhysicsObject *pReference,
																	  CPhysicsObject *pAttached,
																	  const ragdolljointdesc_t &params)
{
	// Each matrix places the joint frame in one body's model space, so the rest pose comes from
	// the record and not from where the bodies are now.
	const btTransform frameInReference = JointKindsShift(-pReference->GetMassCenterLocalSpace()) *
										 JointKindsMatrixToTransform(params.constraintToReference);
	const btTransform frameInAttached = JointKindsShift(-pAttached->GetMassCenterLocalSpace()) *
										JointKindsMatrixToTransform(params.constraintToAttached);
	// This rotation order makes y the middle turn, the one whose limits are narrowed below.
	auto pJoint6 = std::make_unique<btGeneric6DofSpring2Constraint>(*pReference->Body(), *pAttached->Body(),
																	frameInReference, frameInAttached, RO_XYZ);
	if (params.onlyAngularLimits)
	{
		// A lower limit above the upper one leaves the axis free.
		pJoint6->setLinearLowerLimit(btVector3(1, 1, 1));
		pJoint6->setLinearUpperLimit(btVector3(-1, -1, -1));
	}
	else
	{
		// Equal limits lock the three directions, which holds the two frame origins together.
		pJoint6->setLinearLowerLimit(btVector3(0, 0, 0));
		pJoint6->setLinearUpperLimit(btVector3(0, 0, 0));
	}
	for (int axis = 0; axis < 3; ++axis)
	{
		const jointaxislimit_t &limit = params.axes[axis];
		btScalar lowest = limit.minRotation * JOINTKINDS_DEGREES_TO_RADIANS;
		btScalar highest = limit.maxRotation * JOINTKINDS_DEGREES_TO_RADIANS;
		if (axis == 1)
		{
			// 1.55 radians is about 88.8 degrees, so a limit of 120 degrees (2.094) is cut to
			// 1.55.
			lowest = btClamped(lowest, -JOINTKINDS_MIDDLE_AXIS_MOST, JOINTKINDS_MIDDLE_AXIS_MOST);
			highest = btClamped(highest, -JOINTKINDS_MIDDLE_AXIS_MOST, JOINTKINDS_MIDDLE_AXIS_MOST);
		}
		// Bullet numbers the turns 3 to 5, after the three moves. Sorting matters: a lower limit
		// above the upper one would free the axis, so limits of 30 and -30 act as -30 and 30.
		pJoint6->setLimit(3 + axis, btMin(lowest, highest), btMax(lowest, highest));
		if (limit.torque > 0.0f)
		{
			// Friction: a motor that holds the turn still with at most the torque.
			pJoint6->enableMotor(3 + axis, true);
			pJoint6->setTargetVelocity(3 + axis, limit.angularVelocity * JOINTKINDS_DEGREES_TO_RADIANS);
			// Bullet takes a torque here, not an impulse, so no timestep enters, unlike the hinge
			// motor in PrepareSubstep.
			pJoint6->setMaxMotorForce(3 + axis, limit.torque * JOINTKINDS_TORQUE_TO_BULLET);
		}
	}
	// With the linear axes free no point is held, so there is no pin and JointError reports 0.
	std::optional<JointPin> pin;
	if (!params.onlyAngularLimits)
		pin = JointPin{frameInReference.getOrigin(), frameInAttached.getOrigin()};
	// A copy, so that the kept record is not changed; the joint starts active only when both flags
	// are set.
	jointbreakdesc_t limits = params.constraint;
	limits.isActive = params.isActive && params.constraint.isActive;
	auto pJoint = std::make_unique<CPhysicsConstraint>(EJointKind::Ragdoll, pReference, pAttached, std::move(pJoint6),
													   limits, pin);
	return Keeping(std::move(pJoint), params);
}
