/*
 * Builds a sliding joint between two physics objects and drives it with a motor on request.
 * CreateConstraint turns the map keys into a joint description, with the axis in the first
 * object's space, and hands it to the physics environment. InputSetVelocity later sets the motor
 * on the constraint held in m_pConstraint and does nothing while there is none.
 */
#include "dlls/physics/constraints/physslideconstraint.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/constraints/constraintmotorload.h"
#include "dlls/physics/constraints/constraintvalues.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cmath>

ENTITY_FACTORY(phys_slideconstraint, CPhysSlideConstraint);

DATADESC_BEGIN(CPhysSlideConstraint)
	DATADESC_KEY(m_axisEnd, FIELD_POSITION_VECTOR, "slideaxis"),
	DATADESC_KEY(m_slideFriction, FIELD_FLOAT, "slidefriction"),
	DATADESC_KEY(m_systemLoadScale, FIELD_FLOAT, "systemloadscale"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetVelocity", InputSetVelocity),
DATADESC_END(CPhysSlideConstraint)

// With the span flag the limits hold the object between the origin and the
// axis end, always including where it is now. An axis without a direction
// makes no slider.
IPhysicsConstraint *CPhysSlideConstraint::CreateConstraint(IPhysicsConstraintGroup *pGroup,
														   const constraint_attachment_t &attach)
{
	Vector axis = m_axisEnd - GetAbsOrigin();
	if (!ConstraintNormaliseAxis(*this, axis))
		return nullptr;
	ConstraintSnapAxis(axis);
	slidejointdesc_t slide;
	FillBreakableBlock(slide.constraint, attach);

	Matrix3x4 referenceToWorld;
	attach.pObjects[0]->GetPositionMatrix(&referenceToWorld);
	PhysComputeRelativeTransform(attach.pObjects[0], attach.pObjects[1], slide.attachedRefXform);
	// A direction needs the rotation alone, so the first object's position plays no part.
	InverseRotateVector(axis, referenceToWorld, slide.slideAxisRef);
	slide.friction = m_slideFriction;

	if (HasSpawnFlags(kConstraintFlagKindOption))
	{
		// Start, end and the attached object's position are projected on the axis, and the limits
		// count from where that object is now. With start 0, end 100 and current 30 they are -30
		// and 70; with current 120 they are -120 and 0.
		Vector position;
		attach.pObjects[1]->GetPosition(&position, nullptr);
		const float current = DotProduct(axis, position);
		const float start = DotProduct(axis, GetAbsOrigin());
		const float end = DotProduct(axis, m_axisEnd);
		slide.limitMin = std::min({start, end, current}) - current;
		slide.limitMax = std::max({start, end, current}) - current;
	}
	return physenv->CreateSlidingConstraint(attach.pObjects[0], attach.pObjects[1], pGroup, slide);
}

// The motor's force grows with the mass it moves; a negative speed pushes
// the other way with the same force.
void CPhysSlideConstraint::InputSetVelocity(inputparams_t &params)
{
	if (!m_pConstraint)
		return;
	const float speed = PhysKeyWithin(*this, "SetVelocity", params.value.Float(), -PHYSKEY_FASTEST, PHYSKEY_FASTEST);
	const float load = ConstraintMotorLoad(m_pConstraint, MOTORLOAD_MASS);
	// A scale of 0, which is also the value without the key, counts as 1.
	const float loadScale = m_systemLoadScale != 0.0f ? m_systemLoadScale : 1.0f;
	// Multiplied in double and narrowed once at the end. The sign of the speed is dropped here and
	// kept in the motor's speed; a speed of 0 gives a maximum force of 0.
	const double maxForce = static_cast<double>(std::fabs(speed)) * load * loadScale * CONSTRAINT_MOTOR_TICK_RATE;
	m_pConstraint->SetLinearMotor(speed, static_cast<float>(maxForce));
}
