/*
 * Measures a leg by its navigation type and tests it with a single hull trace. ProbeMove resets
 * the result first, then either turns the leg down as illegal or traces it and sorts the hit by
 * what was struck.
 */
#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/traces.h"

#include <algorithm>

float MoveDistance(int navType, const Vector &a, const Vector &b)
{
	Vector delta = b - a;
	// A ground leg from (0,0,0) to (30,40,100) measures 50; another type gets the 3-D length,
	// about 112.
	if (navType == NAVTYPE_GROUND)
		delta.z = 0.0f;
	return delta.Length();
}

// One sweep of the hull along the leg; a ground leg is swept at the start's
// height with the hull lifted by the step height, so steps do not block it.
bool CAI_MoveProbe::ProbeMove(int navType, const Vector &start, const Vector &end, unsigned int mask,
							  CBaseEntity *pTarget, float, int, MoveProbeResult *pResult) const
{
	MoveProbeResult local;
	MoveProbeResult &result = pResult ? *pResult : local;
	result = MoveProbeResult();
	result.totalDistance = MoveDistance(navType, start, end);
	result.endPoint = start;
	CAI_BaseNPC *pNPC = GetOuter();
	// The higher end serves as the apex of a jump here, as no arc is computed.
	if (navType < NAVTYPE_GROUND || navType > NAVTYPE_CLIMB ||
		(navType == NAVTYPE_JUMP && !pNPC->IsJumpLegal(start, start.z > end.z ? start : end, end)))
	{
		result.outcome = PROBE_ILLEGAL;
		result.remainingDistance = result.totalDistance;
		return false;
	}
	Vector mins = AI_HullMins(pNPC->GetHullType());
	const Vector &maxs = AI_HullMaxs(pNPC->GetHullType());
	Vector sweepEnd = end;
	if (navType == NAVTYPE_GROUND)
	{
		// The cap keeps the box from turning inside out when the step height exceeds the hull's
		// height.
		mins.z = std::min(mins.z + pNPC->StepHeight(), maxs.z);
		sweepEnd.z = start.z;
	}
	traceresult_t trace;
	UTIL_TraceHull(start, sweepEnd, mins, maxs, mask, pNPC, pNPC->GetCollisionGroup(), &trace);
	result.endPoint = trace.m_vecEndPos;
	// Touching the target counts as arriving, unless the hull starts in solid.
	if (!trace.m_bStartSolid && (trace.m_flFraction >= 1.0f || (pTarget && trace.m_pEntity == pTarget)))
		return true;
	CBaseEntity *pBlocker = trace.m_pEntity;
	result.blocker = pBlocker;
	result.outcome = !pBlocker || pBlocker->entindex() == 0 ? PROBE_BLOCKED_WORLD
					 : pBlocker->IsNPC()					 ? PROBE_BLOCKED_NPC
															 : PROBE_BLOCKED_ENTITY;
	result.remainingDistance =
		trace.m_bStartSolid ? result.totalDistance : MoveDistance(navType, trace.m_vecEndPos, sweepEnd);
	return false;
}
