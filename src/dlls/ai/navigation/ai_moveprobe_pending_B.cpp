// The ground walk and the jump test the node graph builder asks of the move
// probe: a walk of 16-unit steps that climb and drop by the NPC's step height,
// and a jump over the higher end's height, each swept with the NPC's hull.
#include "dlls/ai/navigation/ai_moveprobe.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/traces.h"

#include <algorithm>
#include <cmath>

namespace
{
// The last step takes what is left: a walk of 50 units is made in steps of 16, 16, 16 and 2.
constexpr float WALK_STEP_LENGTH = 16.0f;
// Slack added to the step height when the final heights are compared.
constexpr float FLOOR_EPSILON = 0.1f;

int WalkOutcomeForBlocker(const CBaseEntity *pBlocker)
{
	if (pBlocker && pBlocker->IsNPC())
		return PROBE_BLOCKED_NPC;
	return !pBlocker || pBlocker->entindex() == 0 ? PROBE_BLOCKED_WORLD : PROBE_BLOCKED_ENTITY;
}

float WalkHorizontalDistance(const Vector &a, const Vector &b)
{
	return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}
} // namespace

// Each step sweeps the hull forward, raised by the step height, then down by twice that height.
// With a step height of 18 the NPC can thus climb or drop up to 18 per step, and the landing spot
// is where the next step starts.
bool CAI_MoveProbe::WalkGroundSteps(const Vector &startFloor, const Vector &endFloor, unsigned int mask, float,
									int walkFlags, MoveProbeResult *pResult)
{
	MoveProbeResult scratch;
	MoveProbeResult &result = pResult ? *pResult : scratch;
	result = MoveProbeResult();
	result.endPoint = startFloor;
	const float flTotal = WalkHorizontalDistance(startFloor, endFloor);
	result.totalDistance = flTotal;
	// Points above one another count as reached whatever their height difference; returning here
	// also keeps the direction below from dividing by zero.
	if (flTotal <= 0.0f)
		return true;

	CAI_BaseNPC *pNPC = GetOuter();
	const int hull = pNPC->GetHullType();
	const Vector direction((endFloor.x - startFloor.x) / flTotal, (endFloor.y - startFloor.y) / flTotal, 0.0f);
	const float flStepHeight = pNPC->StepHeight();
	const Vector up(0.0f, 0.0f, flStepHeight);

	Vector position = startFloor;
	float flWalked = 0.0f;
	// The small tolerance keeps rounding in the summed lengths from causing one more, nearly empty
	// step.
	while (flTotal - flWalked > 0.001f)
	{
		const float flLength = std::min(flTotal - flWalked, WALK_STEP_LENGTH);
		const Vector target = position + direction * flLength;
		traceresult_t trace;
		UTIL_TraceHull(position + up, target + up, AI_HullMins(hull), AI_HullMaxs(hull), mask, pNPC,
					   pNPC->GetCollisionGroup(), &trace);
		// A blocked step is dropped whole, not shortened. If the third step of a 50-unit walk is
		// blocked, the end point is at 32 and 18 remain.
		if (trace.m_bStartSolid || trace.m_flFraction < 1.0f)
		{
			result.blocker = trace.m_pEntity;
			result.hitNormal = trace.m_Plane.m_vecNormal;
			break;
		}
		traceresult_t down;
		UTIL_TraceHull(target + up, target - up, AI_HullMins(hull), AI_HullMaxs(hull), mask, pNPC,
					   pNPC->GetCollisionGroup(), &down);
		// A full fraction means the floor lies deeper than one step height, so a ledge ends the
		// walk just as a wall does.
		if (down.m_bStartSolid || down.m_flFraction >= 1.0f)
		{
			result.blocker = down.m_pEntity;
			break;
		}
		// Only climbs are summed: +10, -4 and +6 give 16.
		result.riseTotal += std::max(0.0f, down.m_vecEndPos.z - position.z);
		position = down.m_vecEndPos;
		flWalked += flLength;
	}
	result.endPoint = position;
	if (flTotal - flWalked > 0.001f)
	{
		result.outcome = WalkOutcomeForBlocker(result.blocker);
		result.remainingDistance = flTotal - flWalked;
		return false;
	}
	// With a step height of 18 and a hull 72 high, the end may differ by 36 from the goal's
	// height.
	const float flAllowed = std::max(flStepHeight + FLOOR_EPSILON, 0.5f * AI_HullHeight(hull));
	// The value 4 is GROUNDWALK_NO_HEIGHT_CHECK. A failure here has no blocker and almost no
	// remaining distance, so callers must go by the outcome.
	if (!(walkFlags & 4) && std::fabs(position.z - endFloor.z) > flAllowed)
	{
		result.outcome = PROBE_BLOCKED_WORLD;
		result.remainingDistance = WalkHorizontalDistance(position, endFloor);
		return false;
	}
	return true;
}

bool CAI_MoveProbe::ProbeJumpMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
								  MoveProbeResult *pResult)
{
	MoveProbeResult scratch;
	MoveProbeResult &result = pResult ? *pResult : scratch;
	result = MoveProbeResult();
	result.endPoint = start;
	result.totalDistance = (end - start).Length();

	CAI_BaseNPC *pNPC = GetOuter();
	const int hull = pNPC->GetHullType();
	// The arc rises one step above the higher end; its three legs are swept.
	const float flApexZ = std::max(start.z, end.z) + pNPC->StepHeight();
	const Vector apexStart(start.x, start.y, flApexZ);
	const Vector apexEnd(end.x, end.y, flApexZ);
	const Vector apex((start.x + end.x) * 0.5f, (start.y + end.y) * 0.5f, flApexZ);
	// The NPC's own jump limits are asked before anything is traced.
	if (!pNPC->IsJumpLegal(start, apex, end))
	{
		result.outcome = PROBE_ILLEGAL;
		result.remainingDistance = result.totalDistance;
		return false;
	}
	const Vector legs[][2] = {{start, apexStart}, {apexStart, apexEnd}, {apexEnd, end}};
	for (const auto &leg : legs)
	{
		traceresult_t trace;
		UTIL_TraceHull(leg[0], leg[1], AI_HullMins(hull), AI_HullMaxs(hull), mask, pNPC, pNPC->GetCollisionGroup(),
					   &trace);
		// A leg that runs into the target counts as clear, and the next leg is still swept.
		if ((trace.m_bStartSolid || trace.m_flFraction < 1.0f) && !(pTarget && trace.m_pEntity == pTarget))
		{
			result.blocker = trace.m_pEntity;
			result.outcome = WalkOutcomeForBlocker(trace.m_pEntity);
			result.endPoint = trace.m_vecEndPos;
			// The end point is where the leg was stopped, but the whole jump is reported as
			// remaining.
			result.remainingDistance = result.totalDistance;
			return false;
		}
	}
	// A gravity scale of zero on the NPC counts as 1, so it cannot zero the divisor below.
	const float flGravity = pNPC->GetJumpGravity() * (pNPC->m_flGravity != 0.0f ? pNPC->m_flGravity : 1.0f);
	const float flRise = flApexZ - start.z;
	const float flFall = flApexZ - end.z;
	// Rise and fall are timed apart because the ends may differ in height. With gravity 800, a
	// rise of 64 takes 0.4 s and a fall of 16 takes 0.2 s; 120 units across then need a speed of
	// 200, and the upward launch speed is 320.
	const float flTime = std::sqrt(2.0f * flRise / flGravity) + std::sqrt(2.0f * flFall / flGravity);
	result.jumpVelocity = Vector((end.x - start.x) / flTime, (end.y - start.y) / flTime, std::sqrt(2.0f * flGravity * flRise));
	result.endPoint = end;
	return true;
}
