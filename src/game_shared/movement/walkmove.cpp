// The walking frame: gravity, friction, acceleration, ground movement with
// step climbing, air movement, the collide-and-slide move and the velocity
// checks.
#include "game_shared/movement/gamemovement.h"

#include "dlls/entities/movement/movementconvars.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/movement/movementaccess.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

namespace
{
// A bump adds at most one plane, so four bumps can never fill more than four of the five plane
// slots.
constexpr int MAX_SLIDE_BUMPS = 4;
constexpr int MAX_SLIDE_PLANES = 5;

// The player's gravity scale; 0 counts as 1.
float GravityScale(const CBasePlayer *pPlayer)
{
	return pPlayer->m_flGravity != 0.0f ? pPlayer->m_flGravity : 1.0f;
}

// A horizontal copy of a view vector, renormalised when it had height.
Vector Flattened(const Vector &direction)
{
	// Renormalising keeps walking speed independent of the view's pitch: a forward of (0.6, 0,
	// -0.8) flattens to (0.6, 0, 0) and comes back as (1, 0, 0).
	Vector flat = direction;
	if (flat.z != 0.0f)
	{
		flat.z = 0.0f;
		VectorNormalize(flat);
	}
	return flat;
}
} // namespace

// Gravity is split around the move: half before, half after, so the move runs at the frame's
// average vertical speed. Each half is decided by its own UpdateWaterLevel call, since the move
// may have changed the water level in between.
void CGameMovement::RunWalkingFrame()
{
	PlayerMoveData *mv = m_pMoveData;
	if (!UpdateWaterLevel())
		StartHalfGravity();

	// A running water jump owns the whole frame: buttons, friction and acceleration are skipped
	// and the velocity it set is simply carried through SlideMove.
	if (m_pPlayer->m_flWaterJumpTime != 0.0f)
	{
		RunWaterJump();
		SlideMove(nullptr, nullptr);
		UpdateWaterLevel();
		return;
	}

	auto handleJumpButton = [&]() {
		if (mv->m_nButtons & BUTTON_JUMP)
			TryJump();
		else
			mv->m_nOldButtons &= ~BUTTON_JUMP;
	};

	if (m_pPlayer->m_nWaterLevel < 2)
	{
		// The jump comes before the ground checks, so a jump that leaves the ground this frame
		// gets no friction and moves as air movement.
		handleJumpButton();
		if (m_pPlayer->GetGroundEntity())
		{
			// ApplyFriction measures the full length of the velocity, so the fall speed the first
			// gravity half just added has to go first.
			mv->m_vecVelocity.z = 0.0f;
			ApplyFriction();
		}
		ClampVelocity();
		if (m_pPlayer->GetGroundEntity())
			MoveOnGround();
		else
			MoveInAir();
		ClassifyPosition();
		ClampVelocity();
		if (!UpdateWaterLevel())
			FinishHalfGravity();
		// The second gravity half has pulled the velocity down again; on the ground that is
		// dropped so it can't build up from frame to frame.
		if (m_pPlayer->GetGroundEntity())
			mv->m_vecVelocity.z = 0.0f;
		HandleLanding();
	}
	else
	{
		if (m_pPlayer->m_nWaterLevel == 2)
			TestWaterJump();
		// The timer was zero at the top of the frame, so one found here was started just now; a
		// player who is still sinking loses it.
		if (mv->m_vecVelocity.z < 0.0f && m_pPlayer->m_flWaterJumpTime != 0.0f)
			m_pPlayer->m_flWaterJumpTime = 0.0f;
		handleJumpButton();
		MoveInWater();
		ClassifyPosition();
		if (m_pPlayer->GetGroundEntity())
			mv->m_vecVelocity.z = 0.0f;
	}

	// Compares dry against wet, not the levels themselves: going from 0 to 1 or from 2 to 0 plays
	// the sound, going from 1 to 2 doesn't.
	if ((m_nPrevWaterLevel == 0) != (m_pPlayer->m_nWaterLevel == 0))
		movement::MoveHelper()->PlaySoundScript(mv->m_vecOrigin, "Player.Swim");
}

void CGameMovement::StartHalfGravity()
{
	Vector &velocity = m_pMoveData->m_vecVelocity;
	// With gravity 800, scale 1 and a frame of 0.01 seconds this takes 4 units per second;
	// FinishHalfGravity takes the other 4.
	velocity.z -= GravityScale(m_pPlayer) * sv_gravity.GetFloat() * 0.5f * movement::FrameTime();
	// The vertical base velocity acts as an acceleration here: 200 over 0.01 seconds adds 2. It is
	// then cleared from the base, or the moves that add the base velocity would count it a second
	// time.
	velocity.z += m_pPlayer->GetBaseVelocity().z * movement::FrameTime();
	Vector base = m_pPlayer->GetBaseVelocity();
	base.z = 0.0f;
	m_pPlayer->SetBaseVelocity(base);
	ClampVelocity();
}

// Adds no base velocity, because StartHalfGravity has already used up its vertical part.
void CGameMovement::FinishHalfGravity()
{
	if (m_pPlayer->m_flWaterJumpTime != 0.0f)
		return;
	m_pMoveData->m_vecVelocity.z -= GravityScale(m_pPlayer) * sv_gravity.GetFloat() * movement::FrameTime() * 0.5f;
	ClampVelocity();
}

// Does the work of both halves at once, so a frame that uses it must not also call the
// half-gravity pair.
void CGameMovement::ApplyFullGravity()
{
	if (m_pPlayer->m_flWaterJumpTime != 0.0f)
		return;
	Vector &velocity = m_pMoveData->m_vecVelocity;
	velocity.z -= GravityScale(m_pPlayer) * sv_gravity.GetFloat() * movement::FrameTime();
	velocity.z += m_pPlayer->GetBaseVelocity().z * movement::FrameTime();
	Vector base = m_pPlayer->GetBaseVelocity();
	base.z = 0.0f;
	m_pPlayer->SetBaseVelocity(base);
	ClampVelocity();
}

void CGameMovement::ApplyFriction()
{
	if (m_pPlayer->m_flWaterJumpTime != 0.0f)
		return;
	Vector &velocity = m_pMoveData->m_vecVelocity;
	const float speed = velocity.Length();
	// Also keeps the division by speed below away from zero.
	if (speed < 0.1f)
		return;

	float drop = 0.0f;
	if (m_pPlayer->GetGroundEntity())
	{
		// Below the stop speed the loss no longer shrinks with speed, so the player comes to rest
		// instead of creeping. With stop speed 100, friction 4, surface 1 and a frame of 0.01, a
		// speed of 50 loses 4 (scale 0.92) and a speed of 200 loses 8 (scale 0.96).
		const float control = speed < sv_stopspeed.GetFloat() ? sv_stopspeed.GetFloat() : speed;
		drop = control * sv_friction.GetFloat() * m_flSurfaceFriction * movement::FrameTime();
	}
	const float scale = std::max(speed - drop, 0.0f) / speed;
	velocity *= scale;
	m_pMoveData->m_vecWishVelocityOut -= velocity * (1.0f - scale);
}

bool CGameMovement::MayAccelerate()
{
	return !m_pPlayer->pl.deadflag && m_pPlayer->m_flWaterJumpTime == 0.0f;
}

// Limits only the speed along wishDir, which must be a unit vector; speed across it is left alone,
// so the total may exceed wishSpeed.
void CGameMovement::ApplyAcceleration(const Vector &wishDir, float wishSpeed, float acceleration)
{
	if (!MayAccelerate())
		return;
	Vector &velocity = m_pMoveData->m_vecVelocity;
	const float addSpeed = wishSpeed - DotProduct(velocity, wishDir);
	if (addSpeed <= 0.0f)
		return;
	// With acceleration 10, frame 0.01, wish speed 320 and surface 1 the step is 32; a player
	// already doing 300 that way gets just the missing 20.
	const float accelSpeed = std::min(acceleration * movement::FrameTime() * wishSpeed * m_flSurfaceFriction, addSpeed);
	velocity += wishDir * accelSpeed;
}

void CGameMovement::ApplyAirAcceleration(const Vector &wishDir, float wishSpeed, float acceleration)
{
	if (m_pPlayer->pl.deadflag || m_pPlayer->m_flWaterJumpTime != 0.0f)
		return;
	Vector &velocity = m_pMoveData->m_vecVelocity;
	// The cap of 30 bounds the speed reached along wishDir, while the step below still uses the
	// uncapped wish speed. A wish of 300 thus steers quickly in the air but adds nothing once 30
	// is reached in that direction.
	const float capped = std::min(wishSpeed, 30.0f);
	const float addSpeed = capped - DotProduct(velocity, wishDir);
	if (addSpeed <= 0.0f)
		return;
	const float accelSpeed = std::min(acceleration * wishSpeed * movement::FrameTime() * m_flSurfaceFriction, addSpeed);
	velocity += wishDir * accelSpeed;
	m_pMoveData->m_vecWishVelocityOut += wishDir * accelSpeed;
}

namespace
{
// The horizontal wish velocity of the inputs, its direction and its speed
// lowered to the limit.
void HorizontalWish(const Vector &forward, const Vector &right, const PlayerMoveData &mv, Vector &wishDir,
					float &wishSpeed)
{
	wishDir = forward * mv.m_flForwardInput + right * mv.m_flSideInput;
	wishDir.z = 0.0f;
	// VectorNormalize returns the length it divided out, which is the wanted speed: inputs of 300
	// forward and 300 sideways give about 424, then lowered to a limit of, say, 320.
	wishSpeed = VectorNormalize(wishDir);
	if (wishSpeed != 0.0f && wishSpeed > mv.m_flSpeedLimit)
		wishSpeed = mv.m_flSpeedLimit;
}
} // namespace

// Tries the straight level move first and turns to StepUpMove only when something is in the way.
void CGameMovement::MoveOnGround()
{
	PlayerMoveData *mv = m_pMoveData;
	CBaseEntity *pGroundAtStart = m_pPlayer->GetGroundEntity();
	const Vector forward = Flattened(m_vecViewForward);
	const Vector right = Flattened(m_vecViewRight);

	Vector wishDir;
	float wishSpeed;
	HorizontalWish(forward, right, *mv, wishDir, wishSpeed);

	mv->m_vecVelocity.z = 0.0f;
	ApplyAcceleration(wishDir, wishSpeed, sv_accelerate.GetFloat());
	mv->m_vecVelocity.z = 0.0f;

	// The base velocity takes part in the move but is not the player's own, so each way out of
	// this method subtracts it again.
	mv->m_vecVelocity += m_pPlayer->GetBaseVelocity();
	if (mv->m_vecVelocity.Length() < 1.0f)
	{
		mv->m_vecVelocity.Init();
		// Leaves the own velocity as the negated base, so that the two together are zero.
		mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();
		return;
	}

	const float t = movement::FrameTime();
	const Vector dest(mv->m_vecOrigin.x + mv->m_vecVelocity.x * t, mv->m_vecOrigin.y + mv->m_vecVelocity.y * t,
					  mv->m_vecOrigin.z);
	traceresult_t trace;
	TracePlayerBBox(mv->m_vecOrigin, dest, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
	mv->m_vecWishVelocityOut += wishDir * wishSpeed;

	// A blocked player may step when he began on the ground or is in water, but not during a water
	// jump.
	if (trace.m_flFraction == 1.0f)
		mv->m_vecOrigin = trace.m_vecEndPos;
	else if (!((!pGroundAtStart && m_pPlayer->m_nWaterLevel == 0) || m_pPlayer->m_flWaterJumpTime != 0.0f))
		StepUpMove(dest, trace);

	mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();
}

// Runs the slide twice from the same start, once at foot level and once raised by the step size,
// and keeps the result that got farther horizontally.
void CGameMovement::StepUpMove(const Vector &dest, const traceresult_t &trace)
{
	PlayerMoveData *mv = m_pMoveData;
	const Vector startOrigin = mv->m_vecOrigin;
	const Vector startVelocity = mv->m_vecVelocity;

	// The trace MoveOnGround already made serves as the first bump, which saves repeating it.
	SlideMove(&dest, &trace);
	const Vector lowOrigin = mv->m_vecOrigin;
	const Vector lowVelocity = mv->m_vecVelocity;
	mv->m_vecOrigin = startOrigin;
	mv->m_vecVelocity = startVelocity;

	// Without automatic movement the step is zero, so the raised try starts at the same height as
	// the low one.
	const float stepSize = m_pPlayer->m_Local.m_bAllowAutoMovement ? m_pPlayer->m_Local.m_flStepSize : 0.0f;
	traceresult_t stepTrace;
	TracePlayerBBox(mv->m_vecOrigin, mv->m_vecOrigin + Vector(0.0f, 0.0f, stepSize), MASK_PLAYER_MOVE,
					COLGROUP_PLAYER_MOVE, stepTrace);
	if (!stepTrace.m_bStartSolid && !stepTrace.m_bAllSolid)
		mv->m_vecOrigin = stepTrace.m_vecEndPos;

	SlideMove(nullptr, nullptr);

	TracePlayerBBox(mv->m_vecOrigin, mv->m_vecOrigin - Vector(0.0f, 0.0f, stepSize), MASK_PLAYER_MOVE,
					COLGROUP_PLAYER_MOVE, stepTrace);
	// A normal z of 0.7 is a slope of about 45.6 degrees. If the way down doesn't end on ground at
	// least that flat, the raised result is discarded.
	if (stepTrace.m_Plane.m_vecNormal.z < 0.7f)
	{
		mv->m_vecOrigin = lowOrigin;
		mv->m_vecVelocity = lowVelocity;
	}
	else
	{
		if (!stepTrace.m_bStartSolid && !stepTrace.m_bAllSolid)
			mv->m_vecOrigin = stepTrace.m_vecEndPos;
		const Vector stepped = mv->m_vecOrigin;
		// Height is left out so that the climb itself doesn't count as progress: 10 units stepped
		// against 4 slid compares 100 with 16. A tie goes to the step.
		const float steppedDistSqr = (stepped.x - startOrigin.x) * (stepped.x - startOrigin.x) +
									 (stepped.y - startOrigin.y) * (stepped.y - startOrigin.y);
		const float lowDistSqr = (lowOrigin.x - startOrigin.x) * (lowOrigin.x - startOrigin.x) +
								 (lowOrigin.y - startOrigin.y) * (lowOrigin.y - startOrigin.y);
		if (steppedDistSqr < lowDistSqr)
		{
			mv->m_vecOrigin = lowOrigin;
			mv->m_vecVelocity = lowVelocity;
		}
		else
		{
			// Horizontal speed comes from the raised slide, vertical speed from the low one.
			mv->m_vecVelocity.z = lowVelocity.z;
		}
	}

	if (mv->m_vecOrigin.z > startOrigin.z)
		mv->m_flStepHeightOut += mv->m_vecOrigin.z - startOrigin.z;
}

void CGameMovement::MoveInAir()
{
	PlayerMoveData *mv = m_pMoveData;
	Vector forward = m_vecViewForward;
	Vector right = m_vecViewRight;
	forward.z = 0.0f;
	right.z = 0.0f;
	VectorNormalize(forward);
	VectorNormalize(right);

	Vector wishDir;
	float wishSpeed;
	HorizontalWish(forward, right, *mv, wishDir, wishSpeed);
	ApplyAirAcceleration(wishDir, wishSpeed, sv_airaccelerate.GetFloat());

	// The base velocity is added for the slide alone and taken out again afterwards.
	mv->m_vecVelocity += m_pPlayer->GetBaseVelocity();
	SlideMove(nullptr, nullptr);
	mv->m_vecVelocity -= m_pPlayer->GetBaseVelocity();
}

// Moves through the frame's time in up to four bumps, clipping the velocity at each surface hit.
// The optional destination and trace stand in for the first trace; the result holds the floor and
// wall bits of what was hit, or BLOCKED_ALLSOLID.
int CGameMovement::SlideMove(const Vector *pFirstDest, const traceresult_t *pFirstTrace)
{
	PlayerMoveData *mv = m_pMoveData;
	// The velocity at the last point where the player really moved. Clipping starts from it, so
	// several planes met at one spot all act on the same input.
	Vector anchor = mv->m_vecVelocity;
	const Vector first = mv->m_vecVelocity;
	Vector planes[MAX_SLIDE_PLANES];
	int planeCount = 0;
	int blocked = 0;
	float timeLeft = movement::FrameTime();
	float allFraction = 0.0f;

	for (int bump = 0; bump < MAX_SLIDE_BUMPS; ++bump)
	{
		if (mv->m_vecVelocity.Length() == 0.0f)
			break;

		const Vector end = mv->m_vecOrigin + mv->m_vecVelocity * timeLeft;
		traceresult_t trace;
		// The exact comparison makes sure the given trace is used only for the very move it was
		// made for.
		if (pFirstDest && pFirstTrace && end == *pFirstDest)
			trace = *pFirstTrace;
		else
			TracePlayerBBox(mv->m_vecOrigin, end, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
		allFraction += trace.m_flFraction;

		if (trace.m_bAllSolid)
		{
			mv->m_vecVelocity.Init();
			return movement::BLOCKED_ALLSOLID;
		}
		// Having moved, the player has left the planes gathered at the earlier spot, so they no
		// longer constrain him.
		if (trace.m_flFraction > 0.0f)
		{
			mv->m_vecOrigin = trace.m_vecEndPos;
			anchor = mv->m_vecVelocity;
			planeCount = 0;
		}
		if (trace.m_flFraction == 1.0f)
			break;

		// Reported before clipping, so the touch carries the speed of the impact.
		movement::MoveHelper()->AddTouch(trace, mv->m_vecVelocity);
		const Vector &normal = trace.m_Plane.m_vecNormal;
		if (normal.z > 0.7f)
			blocked |= movement::BLOCKED_FLOOR;
		if (normal.z == 0.0f)
			blocked |= movement::BLOCKED_WALL;

		// Of 0.02 seconds with a fraction of 0.25, 0.015 remain for the next bump.
		timeLeft -= timeLeft * trace.m_flFraction;

		if (planeCount >= MAX_SLIDE_PLANES)
		{
			mv->m_vecVelocity.Init();
			break;
		}
		planes[planeCount++] = normal;

		// In the air the first plane may bounce: with sv_bounce 0.5 and surface friction 0.5 a
		// wall gives an overbounce of 1.25. Floors always use 1, which only removes the inward
		// part.
		if (planeCount == 1 && m_pPlayer->GetMoveType() == MOVETYPE_WALKING && !m_pPlayer->GetGroundEntity())
		{
			const float overbounce =
				planes[0].z > 0.7f ? 1.0f : 1.0f + sv_bounce.GetFloat() * (1.0f - m_flSurfaceFriction);
			ClipToPlane(anchor, planes[0], mv->m_vecVelocity, overbounce);
			anchor = mv->m_vecVelocity;
			continue;
		}

		// Looks for one plane whose clip leaves a velocity that runs into none of the others.
		int satisfied = -1;
		for (int i = 0; i < planeCount && satisfied < 0; ++i)
		{
			ClipToPlane(anchor, planes[i], mv->m_vecVelocity, 1.0f);
			bool bAllAhead = true;
			for (int j = 0; j < planeCount && bAllAhead; ++j)
				if (j != i && DotProduct(mv->m_vecVelocity, planes[j]) < 0.0f)
					bAllAhead = false;
			if (bAllAhead)
				satisfied = i;
		}
		if (satisfied < 0)
		{
			if (planeCount != 2)
			{
				mv->m_vecVelocity.Init();
				break;
			}
			// Neither of the two planes alone will do, so the only way left is the line where they
			// meet, given by their cross product.
			const Vector crease = CrossProduct(planes[0], planes[1]);
			mv->m_vecVelocity = crease * DotProduct(crease, mv->m_vecVelocity);
		}
		// A velocity at right angles to or against the starting one would make the player jitter
		// in a corner, so he stops instead.
		if (DotProduct(mv->m_vecVelocity, first) <= 0.0f)
		{
			mv->m_vecVelocity.Init();
			break;
		}
	}

	if (allFraction == 0.0f)
		mv->m_vecVelocity.Init();
	return blocked;
}

int CGameMovement::ClipToPlane(const Vector &in, const Vector &normal, Vector &out, float overbounce)
{
	// With (100, -50, 0) against normal (0, 1, 0), an overbounce of 1 gives (100, 0, 0) and 1.5
	// gives (100, 25, 0). Components under 0.1 are zeroed to stop tiny drifts.
	const float backoff = DotProduct(in, normal) * overbounce;
	for (int axis = 0; axis < 3; ++axis)
	{
		const float value = in[axis] - normal[axis] * backoff;
		out[axis] = std::fabs(value) < 0.1f ? 0.0f : value;
	}
	if (normal.z > 0.0f)
		return movement::BLOCKED_FLOOR;
	if (normal.z == 0.0f)
		return movement::BLOCKED_WALL;
	return 0;
}

void CGameMovement::ClampVelocity()
{
	static const char *const s_pszAxes[] = {"X", "Y", "Z"};
	Vector &velocity = m_pMoveData->m_vecVelocity;
	Vector &origin = m_pMoveData->m_vecOrigin;
	const float maxVelocity = sv_maxvelocity.GetFloat();
	for (int axis = 0; axis < 3; ++axis)
	{
		const char *pszAxis = s_pszAxes[axis];
		// The finite check must come before the limits, as a NaN fails both comparisons and would
		// pass through. An infinite value becomes zero here, not the maximum.
		if (!std::isfinite(velocity[axis]))
		{
			DevMsg(1, "PM  Got a NaN velocity %s\n", pszAxis);
			velocity[axis] = 0.0f;
		}
		if (!std::isfinite(origin[axis]))
		{
			DevMsg(1, "PM  Got a NaN origin on %s\n", pszAxis);
			origin[axis] = 0.0f;
		}
		// The limit holds per axis, so a diagonal velocity can be longer than sv_maxvelocity.
		if (velocity[axis] > maxVelocity)
		{
			DevMsg(1, "PM  Got a velocity too high on %s\n", pszAxis);
			velocity[axis] = maxVelocity;
		}
		else if (velocity[axis] < -maxVelocity)
		{
			DevMsg(1, "PM  Got a velocity too low on %s\n", pszAxis);
			velocity[axis] = -maxVelocity;
		}
	}
}
