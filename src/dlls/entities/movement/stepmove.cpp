// MOVETYPE_STEP: movers that integrate gravity, ground friction and the slide
// move only when their think is due, by the time since their last think; with no
// think soon they move every tick by the frame time.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/traces.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

namespace
{
// A think further away than this does not pace the mover's movement.
constexpr float MAX_THINK_PACING = 0.5f;
} // namespace

// Runs the thinks other than the base one each tick, then moves by one frame or waits for the base
// think and moves by the whole time since the last one. In the waiting case the base think runs
// inside StepSmoothingThink, after the movement.
void CBaseEntity::PhysicsStep()
{
	NetworkStateChanged();
	SetSimulationTime(CurrentTime());
	PhysicsRunThink(THINK_RUN_ALL_BUT_BASE);

	float thinkTime = TicksToTime(m_nNextThinkTick);
	if (thinkTime <= 0.0f || thinkTime - CurrentTime() > MAX_THINK_PACING)
	{
		PhysicsStepAdvance(FrameTime());
		PhysicsWaterTransition();
		// Marks the time as already moved, so a later paced move does not cover it again.
		SetLastThink(-1, CurrentTime());
		return;
	}
	if (m_nNextThinkTick > CurrentTick())
		return;

	const Vector oldOrigin = GetAbsOrigin();
	FollowPhysicsShadow();
	// An overdue think counts up to now: last think 10.0, due 10.1 and now 10.12 gives a dt of
	// 0.12.
	thinkTime = std::max(thinkTime, CurrentTime());
	const float dt = thinkTime - GetLastThink();
	StepSmoothingThink(dt);
	PhysicsWaterTransition();
	if (GetAbsOrigin() != oldOrigin)
		MovePhysicsShadow((m_fFlags & FL_FLY) != 0, dt);
	PhysicsRelinkDescendants();
}

void CBaseEntity::FollowPhysicsShadow()
{
	if (!npc_qphysics.GetBool() || !m_pPhysicsObject || GetMoveParent())
		return;
	Vector shadowOrigin;
	if (!m_pPhysicsObject->GetShadowPosition(&shadowOrigin, nullptr))
		return;
	const Vector origin = GetAbsOrigin();
	// Within one unit the two positions count as equal, unless the entity is stuck where it is;
	// then the shadow's position is taken even at this distance.
	if (shadowOrigin.DistToSqr(origin) < 1.0f)
	{
		traceresult_t trace;
		UTIL_TraceEntity(this, origin, origin, PhysicsSolidMaskForEntity(), &trace);
		if (!trace.m_bStartSolid)
			return;
	}
	SetAbsOrigin(shadowOrigin);
	PhysicsTouchTriggers();
}

void CBaseEntity::PhysicsStepAdvance(float dt)
{
	PhysicsClampVelocity();
	const bool wasOnGround = (m_fFlags & FL_GROUNDED) != 0;
	const bool inWater = PhysicsWaterTest();

	bool halfGravity = false;
	// Gravity goes on in two halves around the move, so the move uses the mid-step speed. From
	// rest, with gravity 800 and dt 0.1, it moves at -40 and ends at -80.
	if (!wasOnGround && !(m_fFlags & FL_FLY) && !((m_fFlags & FL_SWIMMING) && m_nWaterLevel > 0) && !inWater)
	{
		PhysicsAddHalfGravity(dt);
		halfGravity = true;
	}

	const bool moving = GetAbsVelocity() != Vector(0, 0, 0) || m_vecBaseVelocity != Vector(0, 0, 0);
	if (!(m_fFlags & FL_SELF_STEPPING) && moving)
	{
		Vector velocity = GetAbsVelocity();
		// Ground is dropped for the move, and the slide move or the recheck below finds it again.
		// wasOnGround was saved earlier because friction still needs it.
		SetGroundEntity(nullptr);
		if (wasOnGround)
		{
			const float speed = velocity.Length();
			if (speed != 0.0f)
			{
				// Below the stop speed friction acts as if at that speed, so slow movers do stop.
				// Speed 50, stop speed 100, friction 4, entity friction 1 and dt 0.1 lose 40,
				// leaving 10 and a factor of 0.2.
				const float control = std::max(speed, sv_stopspeed.GetFloat());
				const float newSpeed =
					std::max(0.0f, speed - control * sv_friction.GetFloat() * m_flFriction * dt);
				const float factor = newSpeed / speed;
				velocity.x *= factor;
				velocity.y *= factor;
			}
		}
		// Base velocity is added only for the move and taken off again afterwards, so it does not
		// build up in the entity's own velocity.
		SetAbsVelocity(velocity + m_vecBaseVelocity);
		IntegrateAngles(dt);
		PhysicsClampVelocity();
		PhysicsTryMove(dt, nullptr);
		PhysicsClampVelocity();
		SetAbsVelocity(GetAbsVelocity() - m_vecBaseVelocity);
		PhysicsClampVelocity();
		if (!(m_fFlags & FL_GROUNDED))
			PhysicsStepGroundRecheck();
		PhysicsTouchTriggers();
	}

	// A mover that landed during the move skips the second half, which would otherwise leave it
	// with downward speed on the ground.
	if (!(m_fFlags & FL_GROUNDED) && halfGravity)
		PhysicsAddHalfGravity(dt);
}

// Tests the four bottom corners of the bounds, one unit down, as zero-length traces. The first
// corner in solid decides the ground entity; if none is, the mover stays airborne.
void CBaseEntity::PhysicsStepGroundRecheck()
{
	Vector mins, maxs;
	m_Collision.WorldSpaceAABB(m_Collision.OBBMins(), m_Collision.OBBMaxs(), &mins, &maxs);
	CTraceFilterSimple filter(this, 0);
	const float z = mins.z - 1.0f;
	for (float x : {mins.x, maxs.x})
	{
		for (float y : {mins.y, maxs.y})
		{
			const Vector point(x, y, z);
			traceresult_t trace;
			// The trace helper draws the probe when "r_visualizetraces" is on.
			UTIL_TraceLineFiltered(point, point, PhysicsSolidMaskForEntity(), &filter, &trace);
			if (trace.m_bStartSolid)
			{
				SetGroundEntity(trace.m_pEntity);
				return;
			}
		}
	}
}
