// The joints the physics environment makes between two bodies: the records
// each kind is made from, the joint and joint group interfaces and the
// listener told when a joint breaks.
// Units: inches, kilograms, degrees. Forces are in kg x units/s^2 (a push of
// force x 1 s changes a body's velocity by force / mass), torques in
// kg x units^2/s^2. The records' layouts are fixed (the game fills them field
// by field and the sizes are checked below).
#pragma once

#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

// The rotation a joint allows about one axis (degrees), how fast it is driven
// there and the friction torque that holds it.
struct jointaxislimit_t
{
	float minRotation = 0.0f;
	float maxRotation = 0.0f;
	float angularVelocity = 0.0f;
	float torque = 0.0f;
};
static_assert(sizeof(jointaxislimit_t) == 16);

// When a constraint breaks: a limit of 0 is no limit.
struct jointbreakdesc_t
{
	float strength = 1.0f;
	// The largest force and torque the constraint holds its attached body with.
	float forceLimit = 0.0f;
	float torqueLimit = 0.0f;
	float bodyMassScale[2] = {1.0f, 1.0f};
	bool isActive = true;
};

// Holds the attached body at a fixed place and orientation in the reference
// body's space.
struct weldjointdesc_t
{
	// The attached body's transform in the reference body's space.
	Matrix3x4 attachedRefXform{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
	jointbreakdesc_t constraint;
};

// Holds a point of the attached body on a point of the reference body; the
// attached body may turn about it.
struct balljointdesc_t
{
	// The joint point in the reference body's space, then in the attached body's.
	Vector constraintPosition[2];
	jointbreakdesc_t constraint;
};

// A constraint between two bodies made by the environment. A broken one no
// longer holds and stays until destroyed; one whose body was destroyed holds
// nothing either.
class IPhysicsConstraint
{
public:
	virtual void SetGameData(void *pGameData) = 0;
	virtual void *GetGameData() const = 0;
	// Null once the body was destroyed.
	virtual IPhysicsObject *GetReferenceObject() const = 0;
	virtual IPhysicsObject *GetAttachedObject() const = 0;
	virtual bool IsBroken() const = 0;
	// Switches the joint on (waking its bodies) and off; a broken joint stays off.
	virtual void Activate() = 0;
	virtual void Deactivate() = 0;
	// Drives a sliding joint along its axis (units/s) with at most the force,
	// and a hinge about its axis (degrees/s) with at most the torque; a
	// maximum of 0 stops driving. Other kinds ignore them.
	virtual void SetLinearMotor(float speed, float maxForce) = 0;
	virtual void SetAngularMotor(float rotSpeed, float maxTorque) = 0;

protected:
	~IPhysicsConstraint() = default;
};

// Told by the environment, after the step that broke it, that a constraint broke.
class IPhysicsConstraintEvent
{
public:
	virtual void ConstraintBroken(IPhysicsConstraint *pConstraint) = 0;

protected:
	~IPhysicsConstraintEvent() = default;
};

// Holds the attached body on an axis through a point: it may only turn about
// the axis. Limits of equal minimum and maximum leave the turn free; the axis
// limit's torque is friction that holds the turn (a motor at speed 0).
struct hingejointdesc_t
{
	Vector worldPosition{0.0f, 0.0f, 0.0f};
	// Unit length.
	Vector worldAxisDirection{0.0f, 0.0f, 0.0f};
	jointaxislimit_t hingeAxis;
	jointbreakdesc_t constraint;
};

// Lets the attached body slide along an axis of the reference body without
// turning. Limits are inches along the axis from where the attached body was
// made; equal limits leave the slide free. Friction is the force that holds
// the slide (a motor at speed 0).
struct slidejointdesc_t
{
	// The attached body's transform in the reference body's space.
	Matrix3x4 attachedRefXform{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
	// In the reference body's space, unit length.
	Vector slideAxisRef{0.0f, 0.0f, 0.0f};
	jointbreakdesc_t constraint;
	float limitMin = 0.0f;
	float limitMax = 0.0f;
	float friction = 0.0f;
};

// A rope over two fixed pulleys: the rope from the first pulley to a point of
// the reference body plus gear ratio x the rope from the second pulley to a
// point of the attached body never exceed the total length (a rigid one keeps
// exactly that length).
struct pulleyjointdesc_t
{
	jointbreakdesc_t constraint;
	// World points.
	Vector pulleyPosition[2] = {Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)};
	// The rope's ends in each body's space.
	Vector objectPosition[2] = {Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)};
	float totalLength = 1.0f;
	float gearRatio = 1.0f;
	bool isRigid = false;
};

// Keeps the distance between a point of each body between the minimum and the
// total length.
struct lengthjointdesc_t
{
	jointbreakdesc_t constraint;
	// The points in each body's space.
	Vector objectPosition[2] = {Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)};
	float totalLength = 1.0f;
	float minLength = 0.0f;
};

// Joints solved together. A joint made in a group holds once the group is
// active. The group falls into its error state when some joint's ends stay
// farther apart than the tolerance (inches) for the given number of substeps
// in a row.
struct jointgroupdesc_t
{
	// Solver passes added to each of its joints.
	int additionalIterations = 0;
	int minErrorTicks = 15;
	float errorTolerance = 3.0f;
};

static_assert(sizeof(jointbreakdesc_t) == 24);
static_assert(sizeof(hingejointdesc_t) == 64);
static_assert(sizeof(balljointdesc_t) == 48);
static_assert(sizeof(slidejointdesc_t) == 96);
static_assert(sizeof(weldjointdesc_t) == 72);
static_assert(sizeof(pulleyjointdesc_t) == 84);
static_assert(sizeof(lengthjointdesc_t) == 56);
static_assert(sizeof(jointgroupdesc_t) == 12);

class IPhysicsConstraintGroup
{
public:
	// Lets its joints hold (and wakes their bodies).
	virtual void Activate() = 0;
	virtual bool IsInErrorState() const = 0;
	virtual void ClearErrorState() = 0;

protected:
	~IPhysicsConstraintGroup() = default;
};
