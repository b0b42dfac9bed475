// MOVETYPE_FLY and MOVETYPE_BALLISTIC: one swept move per tick by the velocity
// (with gravity for ballistic movers), then the collision response the entity's
// move-collide value picks: slide, bounce or its own hook.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/movement/movementconstants.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/simulation/flymath.h"
#include "interfaces/edict.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"


namespace
{
// Below 30 units/s (squared) a bouncing or sliding entity comes to rest.
constexpr float REST_SPEED_SQR = 900.0f;


// Friction and elasticity of the surface a trace hit; neutral without the table.
void SurfaceProperties(const traceresult_t &trace, float *pFriction, float *pElasticity)
{
	*pFriction = 1.0f;
	*pElasticity = 1.0f;
	// Without the table both values stay 1, so the slide's leftover move is not shortened by
	// friction.
	if (g_pPhysicsSurfaceProps)
		g_pPhysicsSurfaceProps->GetPhysicsProperties(trace.m_nSurfaceProps, nullptr, nullptr, pFriction, pElasticity);
}
// After a floor hit: a mover too slow to lift off loses its vertical speed, takes
// the new velocity, and below the rest speed stops there, standing on what it hit
// when that is standable. True when it came to rest.
bool SettleOnFloor(CBaseEntity *pEntity, const traceresult_t &trace, Vector absVelocity, Vector &move)
{
	// absVelocity is a by-value copy, so clearing its z below does not reach the caller. After a
	// false result the callers read GetAbsVelocity() again to get the settled value.
	const Vector &baseVelocity = pEntity->GetBaseVelocity();
	move = absVelocity + baseVelocity;
	// The limit is the speed gravity adds in one tick: at gravity 800 and a 0.015 s tick it is 12
	// units/s, so a rise of 10 is flattened and one of 20 is kept.
	if (move.z < pEntity->EffectiveGravityScale() * FrameTime())
	{
		absVelocity.z = 0.0f;
		move = absVelocity + baseVelocity;
	}
	pEntity->SetAbsVelocity(absVelocity);
	// Base velocity counts here, so a mover with no speed of its own that is carried at 40 units/s
	// (1600 squared) does not come to rest.
	if (move.LengthSqr() >= REST_SPEED_SQR)
		return false;
	if (trace.m_pEntity && trace.m_pEntity->IsStandable())
		pEntity->SetGroundEntity(trace.m_pEntity);
	pEntity->SetAbsVelocity(Vector(0, 0, 0));
	pEntity->SetLocalAngularVelocity(QAngle(0, 0, 0));
	return true;
}
} // namespace

void CBaseEntity::PhysicsFly()
{
	PhysicsWaterTest();
	// A false result from the think ends the tick before any movement.
	if (!IsEFlagSet(ENTFLAG_NO_THINK) && !PhysicsRunThink(THINK_RUN_ALL))
		return;

	// Ground is let go when the entity rises or when what it stood on is gone or no longer
	// standable. This must come before the resting test, which trusts the ground entity.
	CBaseEntity *pGround = GetGroundEntity();
	if (GetAbsVelocity().z > 0.0f || !pGround || !pGround->IsStandable())
		SetGroundEntity(nullptr);

	// An entity at rest on ground stops spinning even if a base velocity still carries it; the
	// move is skipped only when that is zero too.
	if (GetGroundEntity() && GetAbsVelocity() == Vector(0, 0, 0))
	{
		SetLocalAngularVelocity(QAngle(0, 0, 0));
		if (m_vecBaseVelocity == Vector(0, 0, 0))
			return;
	}
	// Clamped before the displacement is computed, so the move below uses the capped velocity.
	PhysicsClampVelocity();

	Vector move;
	if (m_MoveType == MOVETYPE_BALLISTIC && !(m_fFlags & FL_FLY))
	{
		PhysicsGravityMove(move);
	}
	else
	{
		move = (GetAbsVelocity() + m_vecBaseVelocity) * FrameTime();
		PhysicsClampVelocity();
	}

	IntegrateAngles(FrameTime());
	traceresult_t trace;
	PhysicsPushEntity(move, &trace);
	MovePhysicsShadow(true, FrameTime());
	PhysicsClampVelocity();

	// Stuck in solid for the whole sweep: there is no usable surface to respond to, so it stops
	// and skips the collision response.
	if (trace.m_bAllSolid)
	{
		SetAbsVelocity(Vector(0, 0, 0));
		SetLocalAngularVelocity(QAngle(0, 0, 0));
		return;
	}
	// The push ran touch handlers, which may have freed this entity, so this is tested before the
	// collision response uses it.
	if (edict() && edict()->IsFree())
		return;
	if (trace.m_flFraction != 1.0f)
		DispatchFlyCollision(trace, move);
	PhysicsWaterTransition();
}

void CBaseEntity::DispatchFlyCollision(traceresult_t &trace, Vector &move)
{
	switch (m_MoveCollide)
	{
	case MOVECOLLIDE_BOUNCE:
		FlyCollisionBounce(trace, move, 0.0f);
		break;
	case MOVECOLLIDE_HOOK:
		ResolveFlyCollision(trace, move);
		break;
	default:
		FlyCollisionSlide(trace, move);
		break;
	}
}

void CBaseEntity::FlyCollisionBounce(traceresult_t &trace, Vector &move, float minElasticity)
{
	float surfaceFriction, surfaceElasticity;
	SurfaceProperties(trace, &surfaceFriction, &surfaceElasticity);
	const float elasticity = BounceElasticity(m_flElasticity, surfaceElasticity, minElasticity);

	Vector absVelocity;
	PhysicsClipToPlane(GetAbsVelocity(), trace.m_Plane.m_vecNormal, absVelocity, 2.0f);
	// Elasticity scales the whole clipped vector, so speed along the surface shrinks together with
	// speed away from it.
	absVelocity *= elasticity;
	move = absVelocity + m_vecBaseVelocity;
	// Walls, ceilings and slopes with a normal z of exactly 0.7 or less end here. A slow mover
	// stops without gaining a ground entity, and no leftover move is made.
	if (trace.m_Plane.m_vecNormal.z <= FLOOR_NORMAL_Z)
	{
		if (move.LengthSqr() < REST_SPEED_SQR)
		{
			SetAbsVelocity(Vector(0, 0, 0));
			SetLocalAngularVelocity(QAngle(0, 0, 0));
		}
		else
		{
			SetAbsVelocity(absVelocity);
		}
		return;
	}
	if (SettleOnFloor(this, trace, absVelocity, move))
		return;
	absVelocity = GetAbsVelocity();
	const Vector delta = m_vecBaseVelocity - absVelocity;
	Vector baseDirection = m_vecBaseVelocity;
	VectorNormalize(baseDirection);
	const float scale = DotProduct(delta, baseDirection);
	// The part of the tick the first sweep did not use: a hit at fraction 0.25 of a 0.02 s tick
	// leaves 0.015 s.
	const float remaining = (1.0f - trace.m_flFraction) * FrameTime();
	move = absVelocity * remaining + m_vecBaseVelocity * (remaining * scale);
	// This overwrites trace with the result of the leftover move, so the first hit can no longer
	// be read from it.
	PhysicsPushEntity(move, &trace);
}

void CBaseEntity::FlyCollisionSlide(traceresult_t &trace, Vector &move)
{
	float surfaceFriction, surfaceElasticity;
	SurfaceProperties(trace, &surfaceFriction, &surfaceElasticity);
	Vector absVelocity;
	PhysicsClipToPlane(GetAbsVelocity(), trace.m_Plane.m_vecNormal, absVelocity, 1.0f);

	if (trace.m_Plane.m_vecNormal.z <= FLOOR_NORMAL_Z)
	{
		SetAbsVelocity(absVelocity);
		return;
	}
	if (SettleOnFloor(this, trace, absVelocity, move))
		return;
	absVelocity = GetAbsVelocity();
	// Friction shortens only this displacement, not the stored velocity: fraction 0.5, a 0.02 s
	// tick and friction 0.8 give 0.008 s of travel.
	move = (absVelocity + m_vecBaseVelocity) * ((1.0f - trace.m_flFraction) * FrameTime() * surfaceFriction);
	PhysicsPushEntity(move, &trace);
}

// Changes the velocity on floor hits only, by dropping a vertical speed too small to lift off. The
// rest of the velocity stays as it was and no leftover move is pushed.
void CBaseEntity::ResolveFlyCollision(traceresult_t &trace, Vector &move)
{
	if (trace.m_Plane.m_vecNormal.z <= FLOOR_NORMAL_Z)
		return;
	move = GetAbsVelocity() + m_vecBaseVelocity;
	if (move.z < EffectiveGravityScale() * FrameTime())
	{
		Vector velocity = GetAbsVelocity();
		velocity.z = 0.0f;
		SetAbsVelocity(velocity);
	}
	if (trace.m_pEntity && trace.m_pEntity->IsStandable())
		SetGroundEntity(trace.m_pEntity);
}
