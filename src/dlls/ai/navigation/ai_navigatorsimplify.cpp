// Route simplification: while the way ahead is free the NPC skips waypoints
// (or walks straight to a point further along the route), cuts the corner
// between two node waypoints, and, for NPCs that move themselves, checks its
// progress along a flying route. Also the route queries that walk the
// waypoints: a point a distance along the route and the cost of a link.
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_condition.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_node.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "interfaces/contents.h"

#include <algorithm>

namespace
{
// Simplification runs this often: more often while the player can see the NPC,
// half as often for NPCs that move cheaply.
constexpr float NAV_SIMPLIFY_INTERVAL_IN_PVS = 0.5f;
constexpr float NAV_SIMPLIFY_INTERVAL = 1.0f;
// Two horizontal directions this close (cosine) count as the same way.
constexpr float NAV_AHEAD_MIN_DOT = 0.766f;
// A next waypoint within this many steps is reached in one.
constexpr float NAV_STEP_REACH_FACTOR = 1.1f;
// The least a quick scan looks ahead.
constexpr float NAV_MIN_SCAN_AVAILABLE = 0.1f;
// Probe flags of a simplified move: the eye line first; past a detour NPCs count.
constexpr int NAV_SIMPLIFY_PROBE_FLAGS = PROBEMOVE_QUICK_LINE_CHECK | PROBEMOVE_IGNORE_TRANSIENTS;
constexpr int NAV_SIMPLIFY_PROBE_FLAGS_AFTER_DETOUR = PROBEMOVE_QUICK_LINE_CHECK;
// A flying NPC checks its progress at most this often.
constexpr float NAV_FLY_PROGRESS_INTERVAL = 0.3f;
// Handed to SimplifyForward, which stretches its scan if this is beyond the scan's own limit.
constexpr float NAV_FLY_SIMPLIFY_DISTANCE = 144.0f;
// Less than this left to go counts as having arrived.
constexpr float NAV_POINT_ALONG_PATH_MIN_LEFT = 0.1f;

// Tells whether a waypoint may be passed by. A last waypoint has no next one and gives false,
// which keeps the end of the route from being skipped.
bool ContinuesSameWay(const AI_Waypoint_t *pWaypoint)
{
	const AI_Waypoint_t *pNext = pWaypoint->GetNext();
	return pNext && pNext->NavType() == pWaypoint->NavType() && !(pWaypoint->Flags() & WPFLAGS_SIMPLIFY_BARRIER);
}

// Two points with the same x and y give a zero vector, whose dot product of 0 fails the test in
// IsAhead.
Vector SimplifyHorizontalDirection(const Vector &from, const Vector &to)
{
	Vector result(to.x - from.x, to.y - from.y, 0.0f);
	const float length = result.Length();
	return length > 0.0f ? result * (1.0f / length) : result;
}
} // namespace

// Runs the full set of attempts when the timer is due or a new route is in view, and otherwise at
// most a quick scan. Returns true if the route was changed.
bool CAI_Navigator::SimplifyPath(bool bFirstForPath, float maxDistance)
{
	if (m_navType != NAVTYPE_GROUND && m_navType != NAVTYPE_FLY)
		return false;
	const AI_Waypoint_t *pCurrent = GetCurWaypoint();
	if (!pCurrent || !ContinuesSameWay(pCurrent))
		return false;

	CAI_BaseNPC *pNPC = GetOuter();
	const float now = CurrentTime();
	const bool bInPVS = pNPC->HasCondition(COND_IN_PVS);
	const bool bCheapMover = pNPC->GetMoveEfficiency() > AIME_NORMAL;
	// IsAhead reads this: for a new route every direction counts as ahead.
	m_bForcedSimplify = bFirstForPath;
	bool bSimplified = false;
	if ((bFirstForPath && bInPVS) || (!bFirstForPath && m_flNextSimplifyTime <= now))
	{
		// A normal mover in view waits 0.5 seconds, a cheap one out of view 2.
		float interval = bInPVS ? NAV_SIMPLIFY_INTERVAL_IN_PVS : NAV_SIMPLIFY_INTERVAL;
		if (bCheapMover)
			interval *= 2.0f;
		m_flNextSimplifyTime = now + interval;
		SimplifyParams params;
		// The attempts stop at the first success, since each one changes the waypoints that the
		// next would start from.
		bSimplified = SimplifyForward(maxDistance) || CutNodeCorner() || SimplifyQuick(params);
	}
	else if (bFirstForPath || (bInPVS && !bCheapMover))
	{
		// Between full passes a quick scan is made for a new route out of view, and on each call
		// for a normal mover in view. It does not touch the timer.
		SimplifyParams params;
		bSimplified = SimplifyQuick(params);
	}
	if (bSimplified)
	{
		m_flLastSuccessfulSimplifyTime = now;
		NavDebugText("Simplified path\n");
	}
	return bSimplified;
}

// Scans past the current waypoint with what is left of the scan distance: with 100 to scan and the
// waypoint 70 away, 30 remain. The minimum lets at least one step beyond it be tried. The waypoint
// itself is not tested, as walking to it is what the NPC does already.
bool CAI_Navigator::SimplifyQuick(SimplifyParams &params)
{
	AI_Waypoint_t *pCurrent = GetCurWaypoint();
	if (!pCurrent)
		return false;
	const float available =
		std::max(params.scanDist - MoveDistance(m_navType, GetOuter()->GetAbsOrigin(), pCurrent->vecLocation),
				 NAV_MIN_SCAN_AVAILABLE);
	return ScanForward(params, pCurrent, pCurrent->vecLocation, available, true, false);
}

// Steps along the route by calling itself and tests positions on the way back, so the furthest one
// that can be walked to wins. The params are shared by all levels, so maxTests limits the probes
// of the whole scan, not of one level.
bool CAI_Navigator::ScanForward(SimplifyParams &params, AI_Waypoint_t *pWaypoint, const Vector &position,
								float available, bool bSkipTest, bool bPassedDetour)
{
	if (params.nTests >= params.maxTests)
		return false;
	// Once set, this holds for all positions further along, and they are probed with the stricter
	// flags.
	if (pWaypoint->Flags() & WPFLAG_DETOUR)
		bPassedDetour = true;

	if (available > 0.0f && ContinuesSameWay(pWaypoint))
	{
		AI_Waypoint_t *pNext = pWaypoint->GetNext();
		const float legLeft = MoveDistance(m_navType, position, pNext->vecLocation);
		AI_Waypoint_t *pReached = pWaypoint;
		Vector nextPosition;
		float used;
		// Lands on the waypoint itself rather than just short of it. With a step of 10 and a leg
		// of 25 the positions are 10, 20 and 25; with 11 left the waypoint is reached at once.
		if (legLeft <= params.stepDist * NAV_STEP_REACH_FACTOR)
		{
			pReached = pNext;
			nextPosition = pNext->vecLocation;
			used = legLeft;
		}
		else
		{
			Vector direction;
			MoveDirection(m_navType, position, pNext->vecLocation, &direction);
			nextPosition = position + direction * params.stepDist;
			used = params.stepDist;
		}
		// A position out of range is not tested, but the scan goes on beyond it, since a route
		// that turns back may come within range again.
		const bool bTooFar =
			MoveDistance(m_navType, GetOuter()->GetAbsOrigin(), nextPosition) > params.farLimit + 0.1f;
		// On success the route has already been changed further down, so this level must not touch
		// its waypoints any more.
		if (ScanForward(params, pReached, nextPosition, available - used, bTooFar, bPassedDetour))
			return true;
	}

	if (bSkipTest || params.nTests >= params.maxTests || !IsAhead(position))
		return false;
	// Counted before the probe, so failed probes use up the allowance too.
	++params.nTests;
	if (!ProbeSimplifiedMove(position, bPassedDetour))
		return false;
	SkipToPosition(pWaypoint, position);
	return true;
}

bool CAI_Navigator::ProbeSimplifiedMove(const Vector &position, bool bPassedDetour)
{
	MoveProbeResult result;
	return GetMoveProbe()->ProbeMove(m_navType, GetOuter()->GetAbsOrigin(), position, MASK_NPC_MOVE,
									 GetNavTargetEntity(), 100.0f,
									 bPassedDetour ? NAV_SIMPLIFY_PROBE_FLAGS_AFTER_DETOUR : NAV_SIMPLIFY_PROBE_FLAGS, &result);
}

// Makes the position the current waypoint. With A, B, C and a position P between B and C, A and B
// are dropped and the route becomes P, C. If the position is the waypoint itself, only those
// before it are dropped.
void CAI_Navigator::SkipToPosition(AI_Waypoint_t *pWaypoint, const Vector &position)
{
	while (GetCurWaypoint() && GetCurWaypoint() != pWaypoint)
		GetPath()->NextWaypoint();
	if (!GetCurWaypoint() || pWaypoint->vecLocation == position)
		return;
	// The position lies on the leg after pWaypoint: it replaces pWaypoint.
	const Navigation_t navType = pWaypoint->GetNext() ? pWaypoint->GetNext()->NavType() : pWaypoint->NavType();
	// The move type was read first because this call takes pWaypoint off the path.
	GetPath()->NextWaypoint();
	GetPath()->PrependWaypoint(position, navType, 0);
}

// Tries the quick scan, over a longer range if asked, and then the next waypoint directly. The
// second try can still succeed when the scan has used up its tests or stepped past the waypoint's
// range.
bool CAI_Navigator::SimplifyForward(float maxDistance)
{
	AI_Waypoint_t *pCurrent = GetCurWaypoint();
	if (!pCurrent || !ContinuesSameWay(pCurrent))
		return false;
	SimplifyParams params;
	if (maxDistance > params.farLimit)
	{
		// All three distances grow together, so the number of steps stays the same: a farLimit of
		// 48 and a maxDistance of 144 triple each of them.
		const float scale = maxDistance / params.farLimit;
		params.scanDist *= scale;
		params.farLimit *= scale;
		params.stepDist *= scale;
	}
	if (SimplifyQuick(params))
		return true;

	pCurrent = GetCurWaypoint();
	if (!pCurrent || !ContinuesSameWay(pCurrent))
		return false;
	const Vector &nextPosition = pCurrent->GetNext()->vecLocation;
	if (!IsAhead(nextPosition) ||
		MoveDistance(m_navType, GetOuter()->GetAbsOrigin(), nextPosition) >= params.scanDist)
		return false;
	if (!ProbeSimplifiedMove(nextPosition, (pCurrent->Flags() & WPFLAG_DETOUR) != 0))
		return false;
	GetPath()->NextWaypoint();
	return true;
}

// Compares directions on the ground as seen from the NPC. The limit is about 40 degrees: 30
// degrees off gives 0.866 and passes, 45 gives 0.707 and fails.
bool CAI_Navigator::IsAhead(const Vector &position) const
{
	if (m_bForcedSimplify)
		return true;
	const Vector origin = GetOuter()->GetAbsOrigin();
	const Vector toPosition = SimplifyHorizontalDirection(origin, position);
	const Vector toWaypoint = SimplifyHorizontalDirection(origin, GetCurWaypointPos());
	return DotProduct(toPosition, toWaypoint) > NAV_AHEAD_MIN_DOT;
}

// Replaces the way through the current node by a walk to the nearest point of the leg behind it
// and on from there. Both new legs are built before the route is touched, so a failure leaves it
// as it was.
bool CAI_Navigator::CutNodeCorner()
{
	AI_Waypoint_t *pCurrent = GetCurWaypoint();
	AI_Waypoint_t *pNext = pCurrent ? pCurrent->GetNext() : nullptr;
	CAI_BaseNPC *pNPC = GetOuter();
	if (!pNext || !pNPC->GetPathfinder())
		return false;
	const auto isGroundNode = [](const AI_Waypoint_t *p)
	{ return p->NavType() == NAVTYPE_GROUND && (p->Flags() & WPFLAG_NODE); };
	if (!isGroundNode(pCurrent) || !isGroundNode(pNext))
		return false;

	const Vector origin = pNPC->GetAbsOrigin();
	const Vector legDirection = SimplifyHorizontalDirection(pCurrent->vecLocation, pNext->vecLocation);
	const float legLength = MoveDistance(NAVTYPE_GROUND, pCurrent->vecLocation, pNext->vecLocation);
	const Vector toNPC(origin.x - pCurrent->vecLocation.x, origin.y - pCurrent->vecLocation.y, 0.0f);
	const float along = DotProduct(toNPC, legDirection);
	// The NPC must be well alongside the leg. With nodes at (0,0) and (100,0), an NPC at (40,30)
	// is 40 along and 50 away, and 40 is more than 25, so the corner is cut at (40,0). At (10,60)
	// it is 10 along and about 61 away, which is refused. A leg of no length is refused too, as it
	// is divided by below.
	if (legLength <= 0.0f || along <= toNPC.Length() * 0.5f || along >= legLength)
		return false;

	const Vector corner = pCurrent->vecLocation + (pNext->vecLocation - pCurrent->vecLocation) * (along / legLength);
	int buildFlags = BUILD_GROUND;
	if (pNPC->GetCapabilities() & LINK_MOVE_JUMP)
		buildFlags |= BUILD_JUMP;
	CAI_Pathfinder *pPathfinder = pNPC->GetPathfinder();
	AI_Waypoint_t *pToCorner =
		pPathfinder->BuildDirectRoute(origin, corner, nullptr, WPFLAG_DETOUR, -1, buildFlags, GetGoalTolerance());
	if (!pToCorner)
		return false;
	// The second leg ends where the next waypoint was and keeps what marks it
	// (its node, a goal).
	AI_Waypoint_t *pToNext = pPathfinder->BuildDirectRoute(corner, pNext->vecLocation, nullptr,
														   pNext->Flags() | WPFLAG_DETOUR, pNext->nNode, buildFlags,
														   GetGoalTolerance());
	if (!pToNext)
	{
		// This leg has not joined any path yet, so it has to be deleted here.
		DeleteWaypointChain(pToCorner);
		return false;
	}
	// BuildDirectRoute was given only the flags and the node; the corner and the data must be
	// copied by hand, or passing this waypoint would no longer fire the corner's output.
	GetLastWaypoint(pToNext)->hPathCorner = pNext->hPathCorner;
	GetLastWaypoint(pToNext)->m_hData = pNext->m_hData;

	// The rest is cut off from the old chain first, so that it belongs to the new one alone when
	// SetWaypoints replaces the route.
	AI_Waypoint_t *pRest = pNext->GetNext();
	if (pRest)
		pNext->SetNext(nullptr);
	AI_Waypoint_t *pRoute = SpliceWaypoints(SpliceWaypoints(pToCorner, pToNext), pRest);
	GetPath()->SetWaypoints(pRoute);
	return true;
}

// Reports completion at the goal, an advance when a waypoint was passed or skipped, and no change
// otherwise. The close-range tests run on each call; the simplification and the probe wait for the
// timer.
int CAI_Navigator::ProgressFlyPath(const AI_ProgressFlyPathParams &params)
{
	AI_Waypoint_t *pCurrent = GetCurWaypoint();
	if (!pCurrent)
		return AINPP_NO_CHANGE;
	const Vector origin = GetOuter()->GetAbsOrigin();
	const float distance = (pCurrent->vecLocation - origin).Length();
	const bool bGoal = CurWaypointIsGoal();
	if (bGoal && distance <= std::max(params.goalTolerance, GetGoalTolerance()))
		return AINPP_COMPLETE;

	const AI_Waypoint_t *pNext = pCurrent->GetNext();
	if (!bGoal && pNext)
	{
		// Path corners and waypoints that must not be simplified have to be met more closely than
		// ordinary ones.
		const float tolerance = (pCurrent->Flags() & (WPFLAG_PATH_CORNER | WPFLAG_NO_SIMPLIFY))
									? params.strictPointTolerance
									: params.waypointTolerance;
		if (distance <= tolerance)
		{
			traceresult_t trace;
			UTIL_TraceLine(origin, pNext->vecLocation, MASK_NPC_MOVE, GetOuter(), GetOuter()->GetCollisionGroup(),
						   &trace);
			// Being near is not enough: the next waypoint must also be in a clear line, or turning
			// early could lead into whatever the waypoint goes round.
			if (trace.m_flFraction >= 1.0f)
			{
				AdvancePath();
				return AINPP_ADVANCED;
			}
		}
	}

	const float now = CurrentTime();
	// SimplifyPath uses this same timer, so a pass made there delays this one and the other way
	// round.
	if (m_flNextSimplifyTime > now)
		return AINPP_NO_CHANGE;
	m_flNextSimplifyTime = now + NAV_FLY_PROGRESS_INTERVAL;
	if (params.bTrySimplify && SimplifyForward(NAV_FLY_SIMPLIFY_DISTANCE))
		return AINPP_ADVANCED;
	pCurrent = GetCurWaypoint();
	pNext = pCurrent ? pCurrent->GetNext() : nullptr;
	if (!pNext || CurWaypointIsGoal() || (pCurrent->vecLocation - origin).Length() > params.strictPointTolerance)
		return AINPP_NO_CHANGE;

	MoveProbeResult probe;
	GetMoveProbe()->ProbeMove(NAVTYPE_FLY, origin, pNext->vecLocation, params.collisionMask, params.pTarget, 100.0f,
							  0, &probe);
	// The waypoint is passed if the probe ends close enough to the next one. With a blockHelp of
	// 2, an NPC in the way does not hold it back either.
	if (probe.remainingDistance <= params.blockTolerance + 0.01f ||
		(params.blockHelp == 2 && probe.outcome == PROBE_BLOCKED_NPC))
	{
		AdvancePath();
		return AINPP_ADVANCED;
	}
	// The first argument is how far the probe got: 200 in all with 150 remaining means that the
	// obstacle is met after 50. The result stays no change even if a way round is found.
	if (params.blockHelp == 1 && !probe.IsOk())
		TriangulateObstacle(probe.totalDistance - probe.remainingDistance, probe);
	return AINPP_NO_CHANGE;
}

// Walks the legs from the NPC's position. With the first waypoint 50 away and the second 100
// further, a distance of 80 gives a point 30 into the second leg. A distance beyond the route
// gives its end. Without a waypoint it returns false and does not write the point.
bool CAI_Navigator::GetPointAlongPath(Vector *pPoint, float distance, bool bStopAtTransitions)
{
	const AI_Waypoint_t *pWaypoint = GetCurWaypoint();
	if (!pWaypoint)
		return false;
	Vector point = GetOuter()->GetAbsOrigin();
	float remaining = distance;
	for (;;)
	{
		const float leg = MoveDistance(pWaypoint->NavType(), point, pWaypoint->vecLocation);
		if (leg > remaining)
		{
			// The leg is longer than what remains, and that is at least 0.1 here, so the division
			// is never by zero.
			if (remaining >= NAV_POINT_ALONG_PATH_MIN_LEFT)
				point = point + (pWaypoint->vecLocation - point) * (remaining / leg);
			break;
		}
		remaining -= leg;
		point = pWaypoint->vecLocation;
		const AI_Waypoint_t *pNext = pWaypoint->GetNext();
		if (!pNext || remaining < NAV_POINT_ALONG_PATH_MIN_LEFT)
			break;
		// The point then stays at the waypoint where the move type changes or a barrier flag
		// stands.
		if (bStopAtTransitions && (pNext->NavType() != pWaypoint->NavType() ||
								   (pWaypoint->Flags() & WPFLAGS_SIMPLIFY_BARRIER)))
			break;
		pWaypoint = pNext;
	}
	*pPoint = point;
	return true;
}

// A pure jump or climb costs double, so 100 units count as 200. The types are compared whole: a
// link that allows both ground and jump keeps the plain length.
float CAI_Navigator::MovementCost(int moveTypes, const Vector &from, const Vector &to)
{
	float cost = (to - from).Length();
	if (moveTypes == LINK_MOVE_JUMP || moveTypes == LINK_MOVE_CLIMB)
		cost *= 2.0f;
	// The positions name no nodes; the hook sees -1 for both ends.
	GetOuter()->NavDistanceHook(-1, -1, moveTypes, cost);
	return cost;
}
