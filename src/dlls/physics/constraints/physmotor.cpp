/*
 * Spins one physics object about a fixed axis by ramping a commanded speed that a motion
 * controller applies. Spawn cleans the keys and the axis; Activate then finds the object, sizes
 * the torque, makes the optional hinge and creates the controller around m_motor. From there Think
 * moves m_motor.m_speed towards m_flSpeed and schedules itself until the two are equal. The inputs
 * only change these speeds and the think time, so the controller stays in place while the motor is
 * off.
 */
#include "dlls/physics/constraints/physmotor.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/constraints/constraintvalues.h"
#include "dlls/physics/constraints/forceoffset.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "game_shared/physics/physicsgameflags.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
constexpr float MOTOR_AXIS_SNAP_TOLERANCE = 0.01f;
// Switching on runs the first think as if a tick had passed.
constexpr float MOTOR_FIRST_STEP = 0.015f;
} // namespace

ENTITY_FACTORY(phys_motor, CPhysMotor);

DATADESC_BEGIN(CPhysMotor)
	DATADESC_KEY(m_nameAttach, FIELD_STRING, "attach1"),
	DATADESC_MEMBER(m_attachedObject, FIELD_EHANDLE),
	DATADESC_KEY(m_spinUp, FIELD_FLOAT, "spinup"),
	DATADESC_KEY(m_additionalAcceleration, FIELD_FLOAT, "addangaccel"),
	DATADESC_MEMBER(m_angularAcceleration, FIELD_FLOAT),
	DATADESC_MEMBER(m_lastTime, FIELD_TIME),
	DATADESC_CUSTOM(m_pHinge, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT)),
	DATADESC_CUSTOM(m_pController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpeed", InputSetTargetSpeed),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_EMBEDDED(m_motor),
DATADESC_END(CPhysMotor)

CPhysMotor::~CPhysMotor()
{
	CBaseEntity *pAttached = m_attachedObject.Get();
	IPhysicsObject *pObject = pAttached ? pAttached->GetPhysicsObject() : nullptr;
	// CreateHinge sets the pickup flag, so it is cleared only when there is a hinge.
	if (pObject && m_pHinge)
		pObject->SetGameFlags(pObject->GetGameFlags() & ~PHYSGAME_NO_PLAYER_PICKUP);
	if (physenv)
	{
		physenv->DestroyConstraint(m_pHinge);
		if (m_pController)
			physenv->DestroyMotionController(m_pController);
	}
	m_pHinge = nullptr;
	m_pController = nullptr;
}

void CPhysMotor::Spawn()
{
	// The key is a point: origin (0, 0, 10) and axis (0, 0, 74) give (0, 0, 64), which becomes (0,
	// 0, 1).
	m_motor.m_axis -= GetLocalOrigin();
	ConstraintNormaliseAxis(*this, m_motor.m_axis);
	m_flSpeed = PhysKeyWithin(*this, "speed", ConstraintFiniteValue(*this, "speed", m_flSpeed, 0.0f),
							  -PHYSKEY_FASTEST_TURN, PHYSKEY_FASTEST_TURN);
	m_spinUp = ConstraintFiniteValue(*this, "spinup", m_spinUp, 0.0f);
	SnapVectorToAxis(m_motor.m_axis, MOTOR_AXIS_SNAP_TOLERANCE);
}

void CPhysMotor::ComputeAcceleration()
{
	// A speed of 360 with a spin-up of 3 gives 120 degrees per second squared. Without a spin-up
	// time the speed itself stands in, which avoids dividing by zero; the sign is dropped because
	// the ramp needs only a size.
	m_angularAcceleration = m_spinUp == 0.0f ? std::fabs(m_flSpeed) : std::fabs(m_flSpeed / m_spinUp);
}

void CPhysMotor::AttachByName()
{
	CBaseEntity *pAttached = gEntList.FindEntityByName(nullptr, STRING(m_nameAttach));
	// On failure the handle stays empty, and Activate then stops before making a hinge or
	// controller.
	if (!pAttached || pAttached->GetMoveType() != MOVETYPE_QPHYSICS || !pAttached->GetPhysicsObject())
		return;
	m_attachedObject = pAttached;
	ComputeAcceleration();
	IPhysicsObject *pObject = pAttached->GetPhysicsObject();
	Vector localAxis;
	// The inertia is asked for in the object's own space, so the world axis is converted first.
	pObject->WorldToLocalVector(&localAxis, m_motor.m_axis);
	const float inertia = CMotorController::InertiaAboutAxis(pObject, localAxis);
	m_motor.m_restistanceDamping = 1.0f;
	// An inertia of 2, accelerations of 120 and 30 and a factor of 1 give a limit of 300.
	m_motor.m_maxTorque = inertia * (m_angularAcceleration + m_additionalAcceleration) * m_motor.m_inertiaFactor;
}

void CPhysMotor::CreateHinge(IPhysicsObject *pObject)
{
	// A hinge that came back from a save is kept; a second one would join the same pair twice. The
	// collision setting below is applied on every activation.
	if (!m_pHinge)
	{
		hingejointdesc_t hinge;
		hinge.worldPosition = GetLocalOrigin();
		hinge.worldAxisDirection = m_motor.m_axis;
		m_pHinge = physenv->CreateHingeConstraint(PhysGetWorldObject(), pObject, nullptr, hinge);
		if (m_pHinge)
			m_pHinge->SetGameData(this);
		pObject->SetGameFlags(pObject->GetGameFlags() | PHYSGAME_NO_PLAYER_PICKUP);
	}
	if (HasSpawnFlags(kMotorFlagNoCollide) && PhysGetWorldObject())
		PhysDisableEntityCollisions(PhysGetWorldObject(), pObject);
}

void CPhysMotor::Activate()
{
	BaseClass::Activate();
	if (m_motor.m_axis == Vector(0.0f, 0.0f, 0.0f))
	{
		UTIL_Remove(this);
		return;
	}
	if (!m_attachedObject.Get())
		AttachByName();
	CBaseEntity *pAttached = m_attachedObject.Get();
	IPhysicsObject *pObject = pAttached ? pAttached->GetPhysicsObject() : nullptr;
	if (!pObject || !physenv)
		return;
	if (HasSpawnFlags(kMotorFlagHinge))
		CreateHinge(pObject);
	else
		m_pHinge = nullptr;
	// A restored motor already has its controller, so the start flag does not switch it on again
	// after a load.
	if (!m_pController)
	{
		m_pController = physenv->CreateMotionController(&m_motor);
		m_pController->AttachObject(pObject, false);
		if (HasSpawnFlags(kMotorFlagStartOn))
			TurnOn();
	}
}

void CPhysMotor::OnRestore()
{
	BaseClass::OnRestore();
	// The restored controller needs the present address of m_motor, a member of this entity.
	if (m_pController)
		m_pController->SetEventHandler(&m_motor);
}

void CPhysMotor::TurnOn()
{
	CBaseEntity *pAttached = m_attachedObject.Get();
	if (!pAttached || !pAttached->GetPhysicsObject())
		return;
	if (m_pController)
		m_pController->WakeObjects();
	// Think is called at once, and without the backdated time its first step would be 0. At 120
	// degrees per second squared, that step is 0.015 x 120 = 1.8 degrees per second.
	m_lastTime = CurrentTime() - MOTOR_FIRST_STEP;
	Think();
}

void CPhysMotor::Think()
{
	const float now = CurrentTime();
	// Without a spin-up time the motor takes its target speed at once.
	if (m_spinUp == 0.0f)
		m_motor.m_speed = m_flSpeed;
	else
		m_motor.m_speed = ApproachValue(m_flSpeed, m_motor.m_speed, (now - m_lastTime) * m_angularAcceleration);
	m_lastTime = now;
	// Once the target is reached no further think is set, so a steady motor costs no thinking.
	if (m_motor.m_speed != m_flSpeed)
		SetNextThink(now);
}

void CPhysMotor::InputSetTargetSpeed(inputparams_t &params)
{
	// A speed that is no number would never be reached: the motor would think
	// every tick and hand it to the solver.
	const float speed = PhysKeyWithin(*this, "SetSpeed",
									  ConstraintFiniteValue(*this, "SetSpeed", params.value.Float(), m_flSpeed),
									  -PHYSKEY_FASTEST_TURN, PHYSKEY_FASTEST_TURN);
	if (speed == m_flSpeed)
		return;
	m_flSpeed = speed;
	const float now = CurrentTime();
	SetNextThink(now);
	// Restarting the clock keeps idle time out of the ramp: 10 idle seconds at 120 would otherwise
	// add 1200 in one step. The think set above also starts a motor that was turned off.
	m_lastTime = now;
	if (m_pController)
		m_pController->WakeObjects();
	ComputeAcceleration();
}

void CPhysMotor::InputTurnOn(inputparams_t &)
{
	TurnOn();
}

void CPhysMotor::InputTurnOff(inputparams_t &)
{
	// The commanded speed drops to 0 without a ramp. m_flSpeed keeps the target, so "TurnOn" spins
	// up to it again, and cancelling the think stops a ramp still under way.
	m_motor.m_speed = 0.0f;
	SetNextThink(-1.0f);
}
