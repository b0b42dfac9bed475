/*
 * Joins two objects with a hinge, or one object to the world, and can drive it as a motor. Spawn
 * turns the "hingeaxis" point into a unit direction, and CreateConstraint completes m_hinge with
 * the friction and the break limits. Hinged mode hangs on one spawn flag: Spawn and
 * EnterHingedModeIfAxial clear it when the setup does not qualify, and LeaveHingedMode trusts what
 * is left of it to know whether the object must be released.
 */
#include "dlls/physics/constraints/physhinge.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/constraints/constraintmotorload.h"
#include "dlls/physics/constraints/constraintvalues.h"
#include "dlls/physics/environment/masscenteroverride.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
// The friction key is a thousandth of the hinge's holding torque.
constexpr float HINGE_FRICTION_SCALE = 1000.0f;
constexpr float HINGE_OVERLAY_LENGTH = 48.0f;
} // namespace

ENTITY_FACTORY(phys_hinge, CPhysHinge);

DATADESC_BEGIN(CPhysHinge)
	DATADESC_KEY(m_hingeFriction, FIELD_FLOAT, "hingefriction"),
	DATADESC_MEMBER(m_hinge.worldPosition, FIELD_POSITION_VECTOR),
	DATADESC_KEY(m_hinge.worldAxisDirection, FIELD_VECTOR, "hingeaxis"),
	DATADESC_KEY(m_systemLoadScale, FIELD_FLOAT, "systemloadscale"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetAngularVelocity", InputSetVelocity),
DATADESC_END(CPhysHinge)

CPhysHinge::~CPhysHinge()
{
	// The attached object is reached through the constraint, so it has to leave hinged mode while
	// the constraint still exists.
	if (m_pConstraint && physenv)
		LeaveHingedMode();
}

// The axis runs from the origin through the "hingeaxis" point; without a
// direction it stays zero and no hinge is made. The break sound is precached
// as for every other constraint.
void CPhysHinge::Spawn()
{
	Precache();
	m_hinge.worldPosition = GetAbsOrigin();
	// The key holds a point until here and a direction from here on: origin (0, 0, 64) and point
	// (0, 0, 128) give (0, 0, 64), then (0, 0, 1). A second run would subtract the origin from a
	// direction.
	Vector axis = m_hinge.worldAxisDirection - m_hinge.worldPosition;
	const bool bHasAxis = ConstraintNormaliseAxis(*this, axis);
	ConstraintSnapAxis(axis);
	m_hinge.worldAxisDirection = axis;
	m_hinge.hingeAxis = jointaxislimit_t();

	if (!bHasAxis || !HasSpawnFlags(SF_HINGE_HINGED_MODE))
		return;
	// Two names mean two objects, while hinged mode needs the world on one side.
	if (m_nameAttach1 != STRING_NONE && m_nameAttach2 != STRING_NONE)
	{
		RemoveSpawnFlags(SF_HINGE_HINGED_MODE);
		return;
	}
	// Asks for the named object's mass centre to lie on the axis, so that it does not swing off
	// balance.
	masscenteroverride_t record;
	record.origin = m_hinge.worldPosition;
	record.axis = m_hinge.worldAxisDirection;
	record.kind = MASSCENTER_ON_AXIS;
	record.iszName = m_nameAttach1 != STRING_NONE ? m_nameAttach1 : m_nameAttach2;
	PhysAddMassCenterOverride(record);
}

void CPhysHinge::EnterHingedModeIfAxial(const constraint_attachment_t &attach)
{
	if (!HasSpawnFlags(SF_HINGE_HINGED_MODE) || attach.pObjects[0] != PhysGetWorldObject() || !attach.pObjects[1])
	{
		RemoveSpawnFlags(SF_HINGE_HINGED_MODE);
		return;
	}
	Vector localAxis;
	attach.pObjects[1]->WorldToLocalVector(&localAxis, m_hinge.worldAxisDirection);
	ConstraintSnapAxis(localAxis);
	int axisIndex = -1;
	int nonZero = 0;
	for (int i = 0; i < 3; ++i)
	{
		if (localAxis[i] != 0.0f)
		{
			++nonZero;
			axisIndex = i;
		}
	}
	// The axis must lie along exactly one of the object's own axes: (0, -1, 0) passes with index
	// 1, while (0.7, 0.7, 0) has two parts and clears the flag. The count is tested first, so an
	// index of -1 is never used.
	if (nonZero != 1 || std::fabs(localAxis[axisIndex]) != 1.0f)
	{
		RemoveSpawnFlags(SF_HINGE_HINGED_MODE);
		return;
	}
	attach.pObjects[1]->EnterHingedMode(axisIndex);
}

IPhysicsConstraint *CPhysHinge::CreateConstraint(IPhysicsConstraintGroup *pGroup, const constraint_attachment_t &attach)
{
	// Spawn leaves the axis at zero when it found no direction.
	if (m_hinge.worldAxisDirection == Vector(0.0f, 0.0f, 0.0f))
	{
		DevMsg("ERROR: Hinge with bad data!!!\n");
		return nullptr;
	}
	FillBreakableBlock(m_hinge.constraint, attach);
	m_hinge.hingeAxis.minRotation = 0.0f;
	m_hinge.hingeAxis.maxRotation = 0.0f;
	m_hinge.hingeAxis.angularVelocity = 0.0f;
	// Friction acts as a torque that works towards a speed of 0; a key of 2 gives 2000.
	m_hinge.hingeAxis.torque = m_hingeFriction * HINGE_FRICTION_SCALE;
	EnterHingedModeIfAxial(attach);
	return physenv->CreateHingeConstraint(attach.pObjects[0], attach.pObjects[1], pGroup, m_hinge);
}

void CPhysHinge::LeaveHingedMode()
{
	if (!HasSpawnFlags(SF_HINGE_HINGED_MODE) || !m_pConstraint)
		return;
	if (IPhysicsObject *pAttached = m_pConstraint->GetAttachedObject())
		pAttached->LeaveHingedMode();
}

void CPhysHinge::Deactivate()
{
	LeaveHingedMode();
	BaseClass::Deactivate();
}

// The motor's torque grows with the load it turns; a negative speed turns
// the other way with the same torque.
void CPhysHinge::InputSetVelocity(inputparams_t &params)
{
	if (!m_pConstraint)
		return;
	const float speed =
		PhysKeyWithin(*this, "SetAngularVelocity", params.value.Float(), -PHYSKEY_FASTEST_TURN, PHYSKEY_FASTEST_TURN);
	const float load = ConstraintMotorLoad(m_pConstraint, MOTORLOAD_INERTIA);
	// An unset key is 0 and counts as 1. The scale enters the product below twice, so 2 makes the
	// torque four times as large.
	const float loadScale = m_systemLoadScale != 0.0f ? m_systemLoadScale : 1.0f;
	const double maxTorque = static_cast<double>(std::fabs(speed)) * loadScale * load * loadScale *
							 CONSTRAINT_MOTOR_TICK_RATE;
	m_pConstraint->SetAngularMotor(speed, static_cast<float>(maxTorque));
}

void CPhysHinge::DrawDebugGeometryOverlays()
{
	// The line uses the stored world axis, so it needs no live constraint.
	if (m_debugOverlays & (OVERLAY_PIVOT_BIT | OVERLAY_BBOX_BIT | OVERLAY_ABSBOX_BIT))
	{
		DebugDrawLine(m_hinge.worldPosition, m_hinge.worldPosition + m_hinge.worldAxisDirection * HINGE_OVERLAY_LENGTH,
					  0, 255, 0, false, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}
