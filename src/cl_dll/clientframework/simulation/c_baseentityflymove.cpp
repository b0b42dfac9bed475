// MOVETYPE_FLY and fly with gravity on the client: one swept move per tick by
// the velocity, then the collision response the entity's move-collide value
// picks (slide, bounce or custom stop); and the velocity upkeep around it.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "game_shared/simulation/flymath.h"
#include "game_shared/simulation/gravitymove.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// A surface whose normal points up more steeply than this is a floor.
constexpr float FLOOR_NORMAL_Z = 0.7f;
// Below 30 units/s (squared) a bouncing or sliding entity comes to rest.
constexpr float REST_SPEED_SQR = 900.0f;

// Friction and elasticity of the surface a trace hit; neutral without the table.
void SurfaceProperties(const traceresult_t &trace, float *pFriction, float *pElasticity)
{
	*pFriction = 1.0f;
	*pElasticity = 1.0f;
	if (IQPhysicsSurfaceProps *pSurfaceProps = SimulationSurfaceProps())
		pSurfaceProps->GetPhysicsProperties(trace.m_nSurfaceProps, nullptr, nullptr, pFriction, pElasticity);
}

// "sv_gravity" times the entity's gravity factor (0 counts as 1).
float EntityGravity(const C_BaseEntity *pEntity)
{
	return SimulationGravity() * (pEntity->m_flGravity != 0.0f ? pEntity->m_flGravity : 1.0f);
}

bool IsFloor(const traceresult_t &trace)
{
	return trace.m_Plane.m_vecNormal.z > FLOOR_NORMAL_Z;
}

// After a floor hit: an entity too slow to lift off loses its vertical speed and
// takes the velocity; below the rest speed it stops there, standing on what it
// hit when that is standable. True when it came to rest.
bool SettleOnFloor(C_BaseEntity *pEntity, const traceresult_t &trace, Vector velocity)
{
	const Vector &baseVelocity = pEntity->m_vecBaseVelocity;
	if ((velocity + baseVelocity).z < EntityGravity(pEntity) * SimulationFrameTime())
		velocity.z = 0.0f;
	pEntity->SetAbsVelocity(velocity);
	if ((velocity + baseVelocity).LengthSqr() >= REST_SPEED_SQR)
		return false;
	C_BaseEntity *pHit = TraceHitEntity(trace);
	if (pHit && pHit->IsStandable())
		pEntity->SetGroundEntity(pHit);
	pEntity->SetAbsVelocity(Vector(0, 0, 0));
	pEntity->SetLocalAngularVelocity(Vector(0, 0, 0));
	return true;
}
} // namespace

void C_BaseEntity::PhysicsFlyMove()
{
	ApplyWaterCurrent();
	if (!RunThinkFunctions(THINK_RUN_ALL))
		return;

	C_BaseEntity *pGround = GetGroundEntity();
	if (GetAbsVelocity().z > 0.0f || !pGround || !pGround->IsStandable())
		SetGroundEntity(nullptr);
	if (GetGroundEntity() && GetAbsVelocity() == Vector(0, 0, 0))
	{
		SetLocalAngularVelocity(Vector(0, 0, 0));
		if (m_vecBaseVelocity == Vector(0, 0, 0))
			return;
	}
	CheckVelocity();

	Vector move;
	if (m_MoveType == MOVETYPE_BALLISTIC && !(m_fFlags & FL_FLY))
	{
		AddGravityMove(move);
	}
	else
	{
		move = (GetAbsVelocity() + m_vecBaseVelocity) * SimulationFrameTime();
		CheckVelocity();
	}

	ApplyAngularVelocity(SimulationFrameTime());
	traceresult_t trace;
	PushEntity(move, &trace);
	CheckVelocity();
	if (trace.m_bAllSolid)
	{
		SetAbsVelocity(Vector(0, 0, 0));
		SetLocalAngularVelocity(Vector(0, 0, 0));
		return;
	}
	if (trace.m_flFraction != 1.0f)
		ResolveFlyCollision(trace);
	CheckWaterTransition();
}

void C_BaseEntity::CheckVelocity()
{
	Vector velocity = GetAbsVelocity();
	Vector origin = GetAbsOrigin();
	if (!RepairVelocity(velocity, origin, SimulationMaxVelocity(), SimulationClassName(this)))
		return;
	SetAbsOrigin(origin);
	SetAbsVelocity(velocity);
}

void C_BaseEntity::AddGravityMove(Vector &move)
{
	GravityFlyMove(*this, move, EntityGravity(this), SimulationFrameTime(), [this] { CheckVelocity(); });
}

int C_BaseEntity::ClipVelocity(const Vector &in, const Vector &normal, Vector &out, float overbounce)
{
	return ClipVelocityToPlane(in, normal, out, overbounce);
}

void C_BaseEntity::ResolveFlyCollision(traceresult_t &trace)
{
	switch (m_MoveCollide)
	{
	case MOVECOLLIDE_BOUNCE:
		ResolveBounce(trace, 0.0f);
		break;
	case MOVECOLLIDE_HOOK:
		ResolveCustomStop(trace);
		break;
	default:
		ResolveSlide(trace);
		break;
	}
}

void C_BaseEntity::ResolveSlide(traceresult_t &trace)
{
	float surfaceFriction, surfaceElasticity;
	SurfaceProperties(trace, &surfaceFriction, &surfaceElasticity);
	Vector velocity;
	ClipVelocity(GetAbsVelocity(), trace.m_Plane.m_vecNormal, velocity, 1.0f);
	if (!IsFloor(trace))
	{
		SetAbsVelocity(velocity);
		return;
	}
	if (SettleOnFloor(this, trace, velocity))
		return;
	const Vector move = (GetAbsVelocity() + m_vecBaseVelocity) *
						((1.0f - trace.m_flFraction) * SimulationFrameTime() * surfaceFriction);
	PushEntity(move, &trace);
}

void C_BaseEntity::ResolveBounce(traceresult_t &trace, float minElasticity)
{
	float surfaceFriction, surfaceElasticity;
	SurfaceProperties(trace, &surfaceFriction, &surfaceElasticity);
	const float elasticity = BounceElasticity(m_flElasticity, surfaceElasticity, minElasticity);
	Vector velocity;
	ClipVelocity(GetAbsVelocity(), trace.m_Plane.m_vecNormal, velocity, 2.0f);
	velocity *= elasticity;
	if (!IsFloor(trace))
	{
		if ((velocity + m_vecBaseVelocity).LengthSqr() < REST_SPEED_SQR)
		{
			SetAbsVelocity(Vector(0, 0, 0));
			SetLocalAngularVelocity(Vector(0, 0, 0));
		}
		else
		{
			SetAbsVelocity(velocity);
		}
		return;
	}
	if (SettleOnFloor(this, trace, velocity))
		return;
	velocity = GetAbsVelocity();
	Vector baseDirection = m_vecBaseVelocity;
	VectorNormalize(baseDirection);
	const float remaining = (1.0f - trace.m_flFraction) * SimulationFrameTime();
	const float scale = DotProduct(m_vecBaseVelocity - velocity, baseDirection);
	const Vector move = velocity * remaining + baseDirection * (scale * remaining);
	PushEntity(move, &trace);
}

void C_BaseEntity::ResolveCustomStop(traceresult_t &trace)
{
	if (!IsFloor(trace))
		return;
	const Vector move = GetAbsVelocity() + m_vecBaseVelocity;
	if (move.z < EntityGravity(this) * SimulationFrameTime())
	{
		Vector velocity = GetAbsVelocity();
		velocity.z = 0.0f;
		SetAbsVelocity(velocity);
	}
	C_BaseEntity *pHit = TraceHitEntity(trace);
	if (pHit && pHit->IsStandable())
		SetGroundEntity(pHit);
}
