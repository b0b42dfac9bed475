// Swimming and the jump out of water onto a ledge.
#include "game_shared/movement/gamemovement.h"

#include "dlls/entities/movement/movementconvars.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/movement/movementaccess.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

namespace
{
constexpr float SINK_SPEED = 60.0f;
constexpr float SWIM_SPEED_FACTOR = 0.8f;
constexpr float WATER_JUMP_PROBE = 24.0f;
constexpr float WATER_JUMP_HEAD_LIFT = 8.0f;
constexpr float WATER_JUMP_FLOOR_SEARCH = 1024.0f;
constexpr float WATER_JUMP_MAX_FALL = -180.0f;
constexpr float WATER_JUMP_WALL_PUSH = -50.0f;
constexpr float WATER_JUMP_SPEED = 256.0f;
constexpr float WATER_JUMP_TIME = 2000.0f;
constexpr float WATER_JUMP_TIME_BOUND = 10000.0f;
} // namespace

// Builds a wish from the full view direction, so looking down swims down, then applies friction,
// acceleration and the move.
void CGameMovement::MoveInWater()
{
	PlayerMoveData *mv = m_pMoveData;
	const float t = movement::FrameTime();

	Vector wish = m_vecViewForward * mv->m_flForwardInput + m_vecViewRight * mv->m_flSideInput;
	// Jump rises and outranks the up input; with no input at all the player slowly sinks.
	if (mv->m_nButtons & BUTTON_JUMP)
		wish.z += mv->m_flPlayerSpeedLimit;
	else if (mv->m_flForwardInput == 0.0f && mv->m_flSideInput == 0.0f && mv->m_flUpInput == 0.0f)
		wish.z -= SINK_SPEED;
	else
		wish.z += mv->m_flUpInput;

	float wishSpeed = wish.Length();
	if (wishSpeed > mv->m_flSpeedLimit)
	{
		wish *= mv->m_flSpeedLimit / wishSpeed;
		wishSpeed = mv->m_flSpeedLimit;
	}
	// Applied after the cap: a wish of 400 under a limit of 320 becomes 320, then 256. From here
	// wish itself serves only as a direction.
	wishSpeed *= SWIM_SPEED_FACTOR;

	const float speed = mv->m_vecVelocity.Length();
	float newSpeed = 0.0f;
	if (speed != 0.0f)
	{
		newSpeed = speed - t * speed * sv_friction.GetFloat() * m_flSurfaceFriction;
		if (newSpeed < 0.1f)
			newSpeed = 0.0f;
		mv->m_vecVelocity *= newSpeed / speed;
	}

	if (wishSpeed >= 0.1f)
	{
		// Compared with the total speed, not the speed along the wish. At 200 with a wish of 256
		// there is room for 56; acceleration 10 over 0.015 s at full surface friction adds 38.4 of
		// it.
		const float addSpeed = wishSpeed - newSpeed;
		if (addSpeed > 0.0f)
		{
			Vector wishDir = wish;
			VectorNormalize(wishDir);
			const float accelSpeed =
				std::min(sv_accelerate.GetFloat() * wishSpeed * t * m_flSurfaceFriction, addSpeed);
			mv->m_vecVelocity += wishDir * accelSpeed;
			mv->m_vecWishVelocityOut += wishDir * accelSpeed;
		}
	}

	mv->m_vecVelocity += m_pPlayer->GetBaseVelocity();
	const Vector dest = mv->m_vecOrigin + mv->m_vecVelocity * t;
	traceresult_t trace;
	TracePlayerBBox(mv->m_vecOrigin, dest, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_flFraction == 1.0f)
	{
		// The way is clear, so the hull is dropped onto the destination from just over a step
		// higher, which lets a swimmer rise onto a low floor. If the raised start is blocked, the
		// plain slide is used.
		Vector start = dest;
		if (m_pPlayer->m_Local.m_bAllowAutoMovement)
			start.z += m_pPlayer->m_Local.m_flStepSize + 1.0f;
		TracePlayerBBox(start, dest, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
		if (!trace.m_bStartSolid && !trace.m_bAllSolid)
		{
			mv->m_flStepHeightOut += trace.m_vecEndPos.z - mv->m_vecOrigin.z;
			mv->m_vecOrigin = trace.m_vecEndPos;
		}
		else
		{
			SlideMove(nullptr, nullptr);
		}
	}
	else if (m_pPlayer->GetGroundEntity())
	{
		StepUpMove(dest, trace);
	}
	else
	{
		SlideMove(nullptr, nullptr);
	}
	mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();
}

// Starts the jump when three probes agree: a wall close ahead, free space above the eyes, and
// walkable floor beyond it.
void CGameMovement::TestWaterJump()
{
	PlayerMoveData *mv = m_pMoveData;
	// Refused while a jump is running or when sinking faster than 180 units per second.
	if (m_pPlayer->m_flWaterJumpTime != 0.0f || mv->m_vecVelocity.z < WATER_JUMP_MAX_FALL)
		return;

	Vector heading(mv->m_vecVelocity.x, mv->m_vecVelocity.y, 0.0f);
	const float currentSpeed = VectorNormalize(heading);
	Vector forward(m_vecViewForward.x, m_vecViewForward.y, 0.0f);
	VectorNormalize(forward);
	// Moving against the view's heading rules the jump out; a player without sideways motion may
	// still jump.
	if (currentSpeed != 0.0f && DotProduct(heading, forward) < 0.0f)
		return;

	Vector start = mv->m_vecOrigin + (GetCurrentHullMins() + GetCurrentHullMaxs()) * 0.5f;
	Vector end = start + forward * WATER_JUMP_PROBE;
	traceresult_t trace;
	TracePlayerBBox(start, end, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_flFraction == 1.0f)
		return;
#ifndef CLIENT_DLL
	// Client entities hold no physics objects of the physics library yet.
	if (trace.m_pEntity)
		if (IPhysicsObject *pObject = trace.m_pEntity->GetPhysicsObject())
			if (pObject->GetGameFlags() & PHYSGAME_HELD_BY_PLAYER)
				return;
#endif

	start.z = mv->m_vecOrigin.z + m_pPlayer->m_vecViewOffset.z + WATER_JUMP_HEAD_LIFT;
	end = start + forward * WATER_JUMP_PROBE;
	// Kept from the first trace, as the next one overwrites the plane. The negative factor points
	// the push into the wall, towards the ledge.
	m_pPlayer->m_vecWaterJumpVel = trace.m_Plane.m_vecNormal * WATER_JUMP_WALL_PUSH;
	TracePlayerBBox(start, end, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_flFraction != 1.0f)
		return;

	start = end;
	end.z -= WATER_JUMP_FLOOR_SEARCH;
	TracePlayerBBox(start, end, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_flFraction < 1.0f && trace.m_Plane.m_vecNormal.z >= 0.7f)
	{
		mv->m_vecVelocity.z = WATER_JUMP_SPEED;
		// Marks jump as already held.
		mv->m_nOldButtons |= BUTTON_JUMP;
		m_pPlayer->AddFlag(movement::FLAG_WATERJUMP);
		m_pPlayer->m_flWaterJumpTime = WATER_JUMP_TIME;
	}
}

// Counts the jump down in milliseconds: 2000 lasts about 133 frames of 15 ms, unless the player
// leaves the water sooner.
void CGameMovement::RunWaterJump()
{
	float &timer = m_pPlayer->m_flWaterJumpTime;
	// Caps an overlong timer; a negative one passes the zero test and is reset to 0 below.
	timer = std::min(timer, WATER_JUMP_TIME_BOUND);
	if (timer == 0.0f)
		return;
	timer -= movement::FrameTime() * 1000.0f;
	if (timer <= 0.0f || m_pPlayer->m_nWaterLevel == 0)
	{
		timer = 0.0f;
		m_pPlayer->RemoveFlag(movement::FLAG_WATERJUMP);
	}
	// Also applied in the frame the jump ends, so the push carries the player over the edge. The
	// vertical speed is left alone.
	m_pMoveData->m_vecVelocity.x = m_pPlayer->m_vecWaterJumpVel.x;
	m_pMoveData->m_vecVelocity.y = m_pPlayer->m_vecWaterJumpVel.y;
}
