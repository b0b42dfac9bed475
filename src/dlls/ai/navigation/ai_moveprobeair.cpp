// The move probe's moves through the air: jumps on a ballistic arc found by a
// search over apex heights, and flights and climbs in one sweep.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>

namespace
{
// Apex heights the jump search stays at or below, and its last step.
constexpr float PROBE_JUMP_MAX_APEX = 1024.0f;
constexpr float PROBE_JUMP_MIN_SEARCH_STEP = 16.0f;
constexpr int PROBE_JUMP_ARC_SEGMENTS = 10;
// A segment of the arc that gets less far than this is blocked.
constexpr float PROBE_JUMP_SEGMENT_CLEAR = 0.99f;
constexpr float PROBE_MIN_GRAVITY = 0.01f;
constexpr float PROBE_MIN_CLIMB_REMAINING = 0.001f;

} // namespace

// Splits the flight into the rise to the apex and the fall to the goal, and spreads the distance
// evenly over both. With gravity 800, a level distance of 200, launch speed 200 and an apex of 0
// passed in, half the time is 0.5, so the apex becomes 100, each half takes 0.5 and the velocity
// is 200 across and 400 up. Passing an apex of 400 doubles the flight to 2 and halves the speed
// across to 100.
Vector CAI_MoveProbe::ComputeJumpVelocity(const Vector &start, const Vector &end, float gravity,
										  float *pInOutApexHeight, float launchSpeed, Vector *pOutApex)
{
	const float distance = MoveDistance(NAVTYPE_GROUND, start, end);
	const Vector direction =
		distance > 0.0f ? Vector((end.x - start.x) / distance, (end.y - start.y) / distance, 0.0f) : Vector(0, 0, 0);
	const float rise = end.z - start.z;
	if (gravity <= 0.0f || launchSpeed <= 0.0f)
	{
		// No arc without gravity or speed: nothing to launch with.
		if (pOutApex)
			*pOutApex = start;
		return Vector(0.0f, 0.0f, 0.0f);
	}
	const float halfTime = distance / launchSpeed * 0.5f;
	// The launch speed sets only the lowest apex. Including the rise keeps the apex from lying
	// below the goal, and the height used goes back to the caller, whose search depends on it.
	const float height = std::max({0.5f * gravity * halfTime * halfTime, *pInOutApexHeight, rise});
	*pInOutApexHeight = height;
	const float timeUp = std::sqrt(2.0f * height / gravity);
	const float timeDown = std::sqrt(2.0f * std::fabs(height - rise) / gravity);
	const float flightTime = timeUp + timeDown;
	const float horizontalSpeed = flightTime > 0.0f ? distance / flightTime : 0.0f;
	Vector velocity = direction * horizontalSpeed;
	velocity.z = std::sqrt(2.0f * gravity * height);
	if (pOutApex)
	{
		*pOutApex = start + Vector(velocity.x, velocity.y, 0.0f) * timeUp;
		pOutApex->z = start.z + height;
	}
	return velocity;
}

// A jump reaches its goal floor whatever stands there: the target changes nothing.
bool CAI_MoveProbe::ProbeJumpMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *,
								  MoveProbeResult *pResult)
{
	MoveProbeResult scratch;
	MoveProbeResult &result = pResult ? *pResult : scratch;
	CAI_BaseNPC *pNPC = GetOuter();
	// Only the launch velocity is cleared here. A jump that succeeds leaves the outcome as it came
	// in, so the caller has to pass a fresh result.
	result.jumpVelocity = Vector(0.0f, 0.0f, 0.0f);
	const float distance = (end - start).Length();
	const auto illegal = [&]() {
		result.outcome = PROBE_ILLEGAL;
		result.remainingDistance = distance;
		return false;
	};
	// The goal is passed as the apex because no arc is known yet; the search asks again with the
	// apex of each arc.
	if (!IsJumpLegal(start, end, end))
		return illegal();
	const float stepDown = StepHeight() * StepDownFactor();
	Vector startFloor;
	Vector goalFloor;
	FloorPoint(start, mask, stepDown, -720.0f, &startFloor);
	FloorPoint(end, mask, stepDown + 0.5f * StepHeight(), -720.0f, &goalFloor);
	const float across = MoveDistance(NAVTYPE_GROUND, startFloor, goalFloor);
	// A jump straight up has no flight time across, so the loop below would trace no segment and
	// accept it untested.
	if (!CheckStandPosition(goalFloor, mask) || startFloor == goalFloor || across == 0.0f)
		return illegal();
	const float gravity = pNPC->EffectiveGravityScale();
	if (gravity < PROBE_MIN_GRAVITY)
		return illegal();
	const float launchSpeed = pNPC->GetJumpGravity();

	float height = 0.0f;
	float step = PROBE_JUMP_MAX_APEX;
	float accepted = PROBE_JUMP_MAX_APEX;
	// These are what a failure reports when each arc tried was illegal and none was traced.
	int lastOutcome = PROBE_ILLEGAL;
	CBaseEntity *pLastBlocker = nullptr;
	float lastRemaining = distance;
	float lowest = 0.0f;
	// The lowest apex possible for this jump, from a height of 0; the search ends once it drops to
	// this or below.
	ComputeJumpVelocity(startFloor, goalFloor, gravity, &lowest, launchSpeed);
	const bool bDraw = ai_moveprobe_jump_debug.GetBool();
	// Looks for a low clear arc by halving the step. The first arc is the lowest possible; if a
	// wall blocks it, the next is 512 higher, then 256 up or down, then 128, and so on. The step
	// is 8 after the seventh arc, which ends the search at the latest.
	do
	{
		Vector apex;
		Vector velocity = ComputeJumpVelocity(startFloor, goalFloor, gravity, &height, launchSpeed, &apex);
		if (!IsJumpLegal(startFloor, apex, goalFloor))
		{
			// The continue goes to the loop's condition, so the step has to shrink here too or the
			// search might not end.
			step *= 0.5f;
			height -= step;
			continue;
		}
		const float horizontalSpeed = std::hypot(velocity.x, velocity.y);
		const float flightTime = horizontalSpeed > 0.0f ? across / horizontalSpeed : 0.0f;
		const float dt = flightTime / PROBE_JUMP_ARC_SEGMENTS;
		Vector position = startFloor;
		bool bBlocked = false;
		traceresult_t trace;
		// The margin keeps rounding in the summed time from adding an eleventh segment past the
		// goal.
		for (float time = 0.0f; time < flightTime - 0.01f; time += dt)
		{
			// Taking off half the gravity puts the segment's end exactly on the arc: at 400 up,
			// gravity 800 and dt 0.1 it rises 36, and the next segment starts at 320 up.
			const Vector displacement = (velocity - Vector(0.0f, 0.0f, 0.5f * gravity * dt)) * dt;
			TraceHullOwnBox(position, position + displacement, mask, &trace);
			bBlocked = trace.m_bStartSolid || trace.m_flFraction < PROBE_JUMP_SEGMENT_CLEAR;
			if (bDraw)
				DebugDrawLine(position, position + displacement, bBlocked ? 255 : 0, bBlocked ? 0 : 255, 0, true,
							  2.0f);
			if (bBlocked)
				break;
			position += displacement;
			velocity.z -= gravity * dt;
		}
		step *= 0.5f;
		if (!bBlocked)
		{
			// Later tries all lie below this height, since the steps still to come add up to less
			// than the one taken down now. The last clear arc is therefore the lowest one found.
			accepted = height;
			height -= step;
			continue;
		}
		pLastBlocker = trace.m_pEntity;
		lastOutcome = BlockedOutcomeFor(trace.m_pEntity);
		// Measured from the start of the blocked segment, not from the point of the hit.
		lastRemaining = (goalFloor - position).Length();
		// A ceiling asks for a lower arc; a wall or a floor for a higher one.
		height += trace.m_Plane.m_vecNormal.z >= 0.0f ? step : -step;
	} while (height > lowest && height <= PROBE_JUMP_MAX_APEX && step >= PROBE_JUMP_MIN_SEARCH_STEP);

	// The starting value doubles as the mark that no arc was clear.
	if (accepted == PROBE_JUMP_MAX_APEX)
	{
		result.blocker = pLastBlocker;
		result.hitNormal = Vector(0.0f, 0.0f, 0.0f);
		result.outcome = lastOutcome;
		result.remainingDistance = lastRemaining;
		return false;
	}
	// Computed anew because the search may have ended on another arc, and tracing wears down the
	// velocity's z.
	result.jumpVelocity = ComputeJumpVelocity(startFloor, goalFloor, gravity, &accepted, launchSpeed);
	return true;
}

// The outcome is written only when an entity other than the target is hit. Otherwise the return
// value repeats the outcome that came in, so it has to be PROBE_OK at the start.
bool CAI_MoveProbe::ProbeFlyMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
								 MoveProbeResult *pResult)
{
	MoveProbeResult scratch;
	MoveProbeResult &result = pResult ? *pResult : scratch;
	traceresult_t trace;
	TraceHullOwnBox(start, end, mask, &trace);
	if (trace.m_flFraction == 1.0f && !trace.m_bStartSolid)
	{
		result.endPoint = end;
		return result.IsOk();
	}
	result.endPoint = trace.m_vecEndPos;
	if (pTarget && trace.m_pEntity == pTarget)
		return result.IsOk();
	if (trace.m_pEntity)
	{
		result.blocker = trace.m_pEntity;
		result.hitNormal = Vector(0.0f, 0.0f, 0.0f);
		result.outcome = BlockedOutcomeFor(trace.m_pEntity);
	}
	result.remainingDistance = (end - trace.m_vecEndPos).Length();
	return result.IsOk();
}

bool CAI_MoveProbe::ProbeClimbMove(const Vector &start, const Vector &end, CBaseEntity *pTarget,
								   MoveProbeResult *pResult)
{
	MoveProbeResult scratch;
	MoveProbeResult &result = pResult ? *pResult : scratch;
	traceresult_t trace;
	TraceHullOwnBox(start, end, MASK_NPC_MOVE, &trace);
	const bool bClear = trace.m_flFraction == 1.0f && !trace.m_bStartSolid;
	if (!bClear && !(pTarget && trace.m_pEntity == pTarget))
	{
		result.blocker = trace.m_pEntity;
		result.hitNormal = Vector(0.0f, 0.0f, 0.0f);
		result.outcome = BlockedOutcomeFor(trace.m_pEntity);
		// The minimum keeps a blocked climb from reporting nothing left. A climb of 100 stopped at
		// fraction 0.75 leaves 25; one stopped at its very end still leaves 0.001.
		result.remainingDistance =
			std::max((end - start).Length() * (1.0f - trace.m_flFraction), PROBE_MIN_CLIMB_REMAINING);
	}
	return result.IsOk();
}
