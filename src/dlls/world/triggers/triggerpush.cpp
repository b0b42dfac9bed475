/*
 * Pushes what touches the trigger in a way that suits how the toucher moves. Spawn turns the
 * level's push angles into a direction in the trigger's frame, and Touch turns it back to world
 * space with the current transform. The push is then a single impulse, a physics force or a base
 * velocity.
 */
#include "dlls/world/triggers/triggerpush.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/finitekeys.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

namespace
{
// The speed a "speed" of exactly 0 stands for.
constexpr float TRIGGER_PUSH_DEFAULT_SPEED = 100.0f;
// Physics objects take the push as a force this many times the speed.
constexpr float TRIGGER_PUSH_FORCE_SCALE = 100.0f;
} // namespace

ENTITY_FACTORY(trigger_push, CTriggerPush);

DATADESC_BEGIN(CTriggerPush)
	DATADESC_KEY(m_vecPushDir, FIELD_VECTOR, "pushdir"),
DATADESC_END(CTriggerPush)

void CTriggerPush::Spawn()
{
	RefuseNonFiniteKeys(this, {{&m_flSpeed, "speed"},
							   {&m_vecPushDir.x, "pushdir"},
							   {&m_vecPushDir.y, "pushdir"},
							   {&m_vecPushDir.z, "pushdir"}});
	// The key holds pitch, yaw and roll, and the member is then overwritten with the local
	// direction. Angles of 0 90 0 on a trigger itself yawed by 90 give (0, 1, 0) in the world and
	// store (1, 0, 0).
	const QAngle angles(m_vecPushDir.x, m_vecPushDir.y, m_vecPushDir.z);
	Vector direction;
	AnglesToForward(angles, direction);
	InverseRotateVector(direction, EntityToWorldTransform(), m_vecPushDir);
	BaseClass::Spawn();
	InitTrigger();
	if (m_flSpeed == 0.0f)
		m_flSpeed = TRIGGER_PUSH_DEFAULT_SPEED;
}

void CTriggerPush::Touch(CBaseEntity *pOther)
{
	if (pOther->CollisionProp()->GetSolid() == SOLIDTYPE_NONE ||
		pOther->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
		return;
	if (pOther->GetMoveType() == MOVETYPE_PUSH || pOther->GetMoveType() == MOVETYPE_NONE)
		return;
	if (!PassesTriggerFilters(pOther) || pOther->GetMoveParent())
		return;

	Vector absDir;
	RotateVector(m_vecPushDir, EntityToWorldTransform(), absDir);
	if (HasSpawnFlags(kPushTriggerFlagOnce))
	{
		pOther->ApplyAbsVelocityImpulse(absDir * m_flSpeed);
		if (absDir.z > 0.0f)
			pOther->SetGroundEntity(nullptr);
		UTIL_Remove(this);
		return;
	}

	switch (pOther->GetMoveType())
	{
	case MOVETYPE_NOCLIP:
		break;
	case MOVETYPE_QPHYSICS:
		// The frame time makes the pushes of one second add up alike at any tick length: speed 100
		// in a frame of 0.015 seconds gives 100 * 100 * 0.015 = 150.
		if (IPhysicsObject *pObject = pOther->GetPhysicsObject())
			pObject->ApplyForceCenter(absDir * (m_flSpeed * TRIGGER_PUSH_FORCE_SCALE * FrameTime()));
		break;
	default:
	{
		if (pOther->IsPlayer() && pOther->GetMoveType() == MOVETYPE_CLIMB &&
			!HasSpawnFlags(kPushTriggerFlagPlayersOnLadders))
			break;
		Vector push = absDir * m_flSpeed;
		// With the flag set the present base velocity is added in; without it the old value is
		// replaced.
		if (pOther->GetFlags() & FL_HAS_BASE_VELOCITY)
			push += pOther->GetBaseVelocity();
		if (push.z > 0.0f && (pOther->GetFlags() & FL_GROUNDED))
		{
			// Ground contact would hold the entity against an upward push, so it is released and
			// raised by one unit.
			pOther->SetGroundEntity(nullptr);
			pOther->SetAbsOrigin(pOther->GetAbsOrigin() + Vector(0.0f, 0.0f, 1.0f));
		}
		pOther->SetBaseVelocity(push);
		pOther->AddFlag(FL_HAS_BASE_VELOCITY);
		break;
	}
	}
}
