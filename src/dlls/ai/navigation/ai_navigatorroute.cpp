// The navigator's route building: the route for each goal type, path-corner
// routes, trimming the route's start, and the stopping path that lets an NPC
// finish a jump or climb (or the ground it still covers while it slows down)
// when its goal changes.
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_movetrace.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_node.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/contentsmasks.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

namespace
{
// A stopping path older than this is not the start of a new route.
constexpr float STOPPING_PATH_MAX_AGE = 0.11f;
// Below this a ground leg needs no stopping path.
constexpr float MIN_STOPPING_DISTANCE = 0.1f;
// Slack for rounding: with 100 units left, a leg of 100.005 still counts as covered whole.
constexpr float STOPPING_EPSILON = 0.01f;
// The trimmed start must lie this far along the first leg from its waypoint.
constexpr float TRIM_MIN_ALONG = 0.1f;

bool IsJumpOrClimb(int navType)
{
	return navType == NAVTYPE_JUMP || navType == NAVTYPE_CLIMB;
}

// The next corner after a path corner: its next target, or for a hint with a
// target node the hint on that node.
CBaseEntity *NextPathCorner(CBaseEntity *pCorner, CAI_Network *pNetwork)
{
	// A hint is settled here alone: without a target node, a network or a hint on that node there
	// is no next corner, and GetNextTarget is not tried.
	if (CAI_Hint *pHint = dynamic_cast<CAI_Hint *>(pCorner))
	{
		const int targetNode = pHint->GetTargetNode();
		CAI_Node *pNode = targetNode != -1 && pNetwork ? pNetwork->GetNode(targetNode) : nullptr;
		return pNode ? pNode->GetHint() : nullptr;
	}
	return pCorner->GetNextTarget();
}
} // namespace

// Sets the goal position that suits the goal type and leaves the search to BuildRoute or
// BuildPathCornerRoute. The old waypoints go first, so after a failure the NPC does not follow a
// route to an earlier goal.
bool CAI_Navigator::BuildRouteForGoal()
{
	NavDebugText("Finding new path\n");
	ClearWaypoints();
	CAI_BaseNPC *pOuter = GetOuter();
	switch (GetGoalType())
	{
	case GOALTYPE_TARGETENT:
	{
		CBaseEntity *pTarget = m_pPath->GetTarget();
		if (!pTarget)
			return false;
		// Taken afresh on each build, since the target may have moved since the last one.
		m_pPath->SetGoalPosition(pOuter->AdjustPathGoalForEntity(pTarget, pTarget->GetAbsOrigin()));
		return BuildRoute();
	}
	case GOALTYPE_ENEMY:
	{
		CBaseEntity *pTarget = m_pPath->GetTarget();
		if (!pTarget)
			return false;
		// The position comes from GetEnemyLKP, not from the entity's own origin as for
		// GOALTYPE_TARGETENT, yet the entity must exist because the adjustment needs it.
		m_pPath->SetGoalPosition(pOuter->AdjustPathGoalForEntity(pTarget, pOuter->GetEnemyLKP()));
		// The tolerance is only ever widened: with a default of 24, a tolerance of 10 becomes 24
		// and one of 40 stays 40.
		m_pPath->SetGoalTolerance(std::max(m_pPath->GetGoalTolerance(), pOuter->GetDefaultNavGoalTolerance()));
		return BuildRoute();
	}
	case GOALTYPE_PATHCORNER:
		return BuildPathCornerRoute(pOuter->GetGoalEnt());
	case GOALTYPE_LOCATION_NEAREST_NODE:
	{
		CAI_Pathfinder *pPathfinder = pOuter->GetPathfinder();
		if (!pPathfinder)
			return false;
		const int startNode = pPathfinder->NearestNodeToOuter();
		const int endNode = pPathfinder->NearestNodeToPoint(m_pPath->ActualGoalPosition());
		if (startNode == -1 || endNode == -1)
			return false;
		// This route runs from node to node without BuildRoute, so no stopping path is put in
		// front of it and its start is not trimmed.
		AI_Waypoint_t *pChain = pPathfinder->SearchGraph(startNode, endNode);
		if (!pChain)
			return false;
		m_pPath->SetWaypoints(pChain, true);
		return true;
	}
	case GOALTYPE_LOCATION:
	case GOALTYPE_FLANK:
	case GOALTYPE_COVER:
		return BuildRoute();
	default:
		return false;
	}
}

// Finds a route from the end of a fresh stopping path, or from the NPC if there is none, then
// joins the stopping path to its front and trims a needless first waypoint.
bool CAI_Navigator::BuildRoute()
{
	CAI_BaseNPC *pOuter = GetOuter();
	// A path captured at 10.0 is still used at 10.1 and dropped at 10.2. A restored path carries a
	// time in the future, so its age is negative and it passes for long after loading. The failure
	// flag must be read here, before it is cleared below.
	if (m_bLastNavFailed || CurrentTime() - m_flStoppingPathTime > STOPPING_PATH_MAX_AGE)
		m_stoppingPath.RemoveAll();

	const AI_Waypoint_t *pStopEnd = m_stoppingPath.GetLast();
	// The search begins where the NPC will have stopped, not where it is now, so that the two
	// chains meet.
	const Vector start = pStopEnd ? pStopEnd->vecLocation : pOuter->GetAbsOrigin();
	m_bLastNavFailed = false;
	ClearWaypoints();

	CAI_Pathfinder *pPathfinder = pOuter->GetPathfinder();
	AI_Waypoint_t *pRoute =
		pPathfinder ? pPathfinder->BuildRoute(start, m_pPath->ActualGoalPosition(), m_pPath->GetTarget(),
											  m_pPath->GetGoalTolerance(), static_cast<Navigation_t>(m_navType),
											  m_bLocalSucceedOnWithinTolerance)
					: nullptr;
	// The stopping path has not been released yet, so after a failed search it stays in
	// m_stoppingPath for another try while it is fresh.
	if (!pRoute)
		return false;
	m_pPath->SetWaypoints(pRoute);

	// Release hands the waypoints over to the route and leaves m_stoppingPath empty, so they have
	// a single owner.
	if (AI_Waypoint_t *pStop = m_stoppingPath.Release())
	{
		pStop->ModifyFlags(WPFLAG_NO_SIMPLIFY, true);
		// The stopping path's end was its own goal; in front of the route it is
		// a waypoint to pass, or the NPC would never get beyond it.
		for (AI_Waypoint_t *pWaypoint = pStop; pWaypoint; pWaypoint = pWaypoint->GetNext())
			pWaypoint->ModifyFlags(WPFLAG_GOAL, false);
		m_pPath->PrependWaypoints(pStop);
	}

	AI_Waypoint_t *pFirst = m_pPath->GetCurWaypoint();
	AI_Waypoint_t *pSecond = pFirst ? pFirst->GetNext() : nullptr;
	// The first waypoint may go only if both legs are of the NPC's present move type and no flag
	// forbids passing it by.
	if (pSecond && pSecond->NavType() == pFirst->NavType() && !(pFirst->Flags() & WPFLAGS_SIMPLIFY_BARRIER) &&
		pFirst->NavType() == m_navType && CanTrimRouteStart())
	{
		const Vector leg = pSecond->vecLocation - pFirst->vecLocation;
		const float legLengthSqr = leg.LengthSqr();
		if (legLengthSqr > 0.0f)
		{
			// Finds the point of the first leg nearest to the start. With waypoints at (0,0) and
			// (100,0), a start at (30,5) gives t = 0.3 and the point (30,0): 30 along and 5 aside,
			// so with a half hull of 16 the first waypoint is skipped. A start at (-20,0) is
			// clamped to t = 0 and the waypoint stays.
			const float t = std::clamp(DotProduct(start - pFirst->vecLocation, leg) / legLengthSqr, 0.0f, 1.0f);
			const Vector closest = pFirst->vecLocation + leg * t;
			const float halfLength = AI_HullLength(pOuter->GetHullType()) * 0.5f;
			if ((closest - pFirst->vecLocation).Length() > TRIM_MIN_ALONG && (start - closest).Length() < halfLength)
				m_pPath->NextWaypoint();
		}
	}
	return true;
}

// Routes to the corner and adds the corner after it as a last waypoint. That second corner is what
// lets AdvancePath see two corners in a row and build the next stretch. A null corner or a failed
// search gives false.
bool CAI_Navigator::BuildPathCornerRoute(CBaseEntity *pCorner)
{
	if (!pCorner)
		return false;
	CAI_BaseNPC *pOuter = GetOuter();
	CBaseEntity *pNext = NextPathCorner(pCorner, m_pNetwork);
	const Navigation_t navType = static_cast<Navigation_t>(m_navType);

	// Without routing, the corner and its successor become plain waypoints on straight lines. No
	// search is made and the stopping path is not used.
	if ((m_pPath->GoalFlags() & GOALFLAG_NO_PATHCORNER_ROUTING) || m_bNoPathcornerPathfinds)
	{
		// A corner speed of zero leaves the NPC's speed as it is.
		if (pCorner->m_flSpeed != 0.0f)
			pOuter->m_flSpeed = pCorner->m_flSpeed;
		AI_Waypoint_t *pFirst = new AI_Waypoint_t(pCorner->GetAbsOrigin(), 0.0f, navType, WPFLAG_PATH_CORNER, -1);
		if (!pFirst)
			return false;
		pFirst->hPathCorner = pCorner;
		if (pNext)
		{
			if (AI_Waypoint_t *pSecond = new AI_Waypoint_t(pNext->GetAbsOrigin(), 0.0f, navType, WPFLAG_PATH_CORNER, -1))
			{
				pSecond->hPathCorner = pNext;
				pFirst->SetNext(pSecond);
			}
		}
		m_pPath->SetWaypoints(pFirst, true);
		return true;
	}

	m_pPath->SetGoalPosition(pOuter->AdjustPathGoalForEntity(pCorner, pCorner->GetAbsOrigin()));
	m_pPath->SetGoalTolerance(std::max(m_pPath->GetGoalTolerance(), pOuter->GetDefaultNavGoalTolerance()));
	if (!BuildRoute())
		return false;
	// Set only once a route exists, so a failed search does not change the NPC's speed.
	if (pCorner->m_flSpeed != 0.0f)
		pOuter->m_flSpeed = pCorner->m_flSpeed;
	// The route ends at this corner, so its last waypoint is the one that must carry the corner
	// for AdvancePath to fire.
	AI_Waypoint_t *pLast = m_pPath->GetLastWaypoint();
	pLast->ModifyFlags(WPFLAG_PATH_CORNER, true);
	pLast->hPathCorner = pCorner;
	if (pNext)
	{
		const Vector nextPos = pOuter->AdjustPathGoalForEntity(pNext, pNext->GetAbsOrigin());
		if (AI_Waypoint_t *pAfter =
				new AI_Waypoint_t(nextPos, 0.0f, navType, WPFLAG_PATH_CORNER | WPFLAG_GOAL, -1))
		{
			// The goal moves on to the next corner's waypoint; if this one kept the flag, the NPC
			// would finish here. The added leg is a straight line, and it is replaced by a
			// searched route when AdvancePath passes this corner.
			pLast->ModifyFlags(WPFLAG_GOAL, false);
			pAfter->hPathCorner = pNext;
			pLast->SetNext(pAfter);
			// Distances worked out for the route so far do not include the leg just added.
			InvalidateRouteDistances(m_pPath->GetCurWaypoint());
			m_pPath->SetGoalPosition(nextPos);
		}
	}
	return true;
}

// Copies into the chain as much of the current route as the NPC still needs to come to rest. The
// route itself is not changed, and false means that the chain is empty.
bool CAI_Navigator::BuildStoppingPath(WaypointChain &chain)
{
	chain.RemoveAll();
	AI_Waypoint_t *pCurrent = m_pPath->GetCurWaypoint();
	if (!pCurrent)
		return false;
	CAI_BaseNPC *pOuter = GetOuter();
	const Vector origin = pOuter->GetAbsOrigin();

	// Without a motor the distance is zero: a ground leg then gives no path, while a jump or climb
	// still does because its distance is raised below.
	float distance = m_pMotor ? m_pMotor->StoppingDistance(0.0f) : 0.0f;
	if (IsJumpOrClimb(pCurrent->NavType()))
	{
		float legs = MoveDistance(pCurrent->NavType(), origin, pCurrent->vecLocation);
		if (pCurrent->NavType() == NAVTYPE_CLIMB)
		{
			// A climb also covers a climb leg that follows it and two hull lengths beyond. With 60
			// left to climb, a next climb of 40 and a hull length of 32, the distance is 60 + 40 +
			// 64 = 164.
			if (const AI_Waypoint_t *pNext = pCurrent->GetNext(); pNext && pNext->NavType() == NAVTYPE_CLIMB)
				legs += MoveDistance(NAVTYPE_CLIMB, pCurrent->vecLocation, pNext->vecLocation);
			legs += 2.0f * AI_HullLength(pOuter->GetHullType());
		}
		distance = std::max(distance, legs);
	}
	else if (distance <= MIN_STOPPING_DISTANCE)
	{
		return false;
	}

	const bool bBeganSpecial = IsJumpOrClimb(pCurrent->NavType());
	AI_Waypoint_t *pLastCopy = nullptr;
	Vector from = origin;
	int previousType = NAVTYPE_NONE;
	for (AI_Waypoint_t *pWaypoint = pCurrent; pWaypoint && distance > STOPPING_EPSILON;
		 pWaypoint = pWaypoint->GetNext())
	{
		const int legType = pWaypoint->NavType();
		// A jump or climb that has not begun ends the path in front of it. The exception is a
		// climb straight after a climb when the path began with a jump or climb: climb, climb,
		// ground is copied on, while ground, jump stops after the ground leg.
		if (IsJumpOrClimb(legType) && pWaypoint != pCurrent &&
			!(bBeganSpecial && legType == NAVTYPE_CLIMB && previousType == NAVTYPE_CLIMB))
			break;
		previousType = legType;
		const float legLength = MoveDistance(legType, from, pWaypoint->vecLocation);
		AI_Waypoint_t *pNew = nullptr;
		bool bEnd = false;
		// With 100 units left and legs of 70 and 60, the first leg is copied whole and the second
		// is cut 30 units along.
		if (legLength <= distance + STOPPING_EPSILON)
		{
			pNew = new AI_Waypoint_t(*pWaypoint);
			if (pNew)
			{
				// The copy is a plain point: it must not fire the corner's output, end the move as
				// a goal or stand for a node.
				pNew->m_fWaypointFlags &= ~(WPFLAG_PATH_CORNER | WPFLAG_GOAL | WPFLAG_NODE);
				pNew->hPathCorner = nullptr;
				pNew->nNode = -1;
			}
			distance -= legLength;
		}
		else
		{
			Vector direction;
			MoveDirection(legType, from, pWaypoint->vecLocation, &direction);
			const Vector point = from + direction * distance;
			MoveProbeResult result;
			CAI_MoveProbe *pProbe = pOuter->GetMoveProbe();
			// The shortened leg ends at a point that was not on the route, so it is probed first.
			// If the probe fails nothing is added, and the path ends at the last whole leg.
			if (pProbe && pProbe->ProbeMove(legType, from, point, MASK_NPC_MOVE, nullptr, 100.0f, PROBEMOVE_KEEP_GOAL,
											&result))
				pNew = new AI_Waypoint_t(result.endPoint, UTIL_VecToYaw(direction), static_cast<Navigation_t>(legType),
										 WPFLAG_GOAL, -1);
			bEnd = true;
		}
		if (pNew)
		{
			if (pLastCopy)
				pLastCopy->SetNext(pNew);
			else
				chain.Set(pNew);
			pLastCopy = pNew;
		}
		// A missing waypoint ends the copy as well, since going on would leave a gap in the chain.
		if (bEnd || !pNew)
			break;
		from = pWaypoint->vecLocation;
	}
	return !chain.IsEmpty();
}

// Replaces any earlier stopping path with one from the current route. A jump or climb is captured
// whatever the setting; other moves need ai_use_clipped_paths. The time stays at -1 if nothing was
// captured.
void CAI_Navigator::CaptureStoppingPath()
{
	m_flStoppingPathTime = -1.0f;
	m_stoppingPath.RemoveAll();
	const int navType = m_pPath->CurWaypointNavType();
	if ((IsJumpOrClimb(navType) || ai_use_clipped_paths.GetBool()) && BuildStoppingPath(m_stoppingPath))
		m_flStoppingPathTime = CurrentTime();
}

bool CAI_Navigator::UseStoppingPath()
{
	// The capture reads the current route, so it has to come before ClearWaypoints.
	if (m_stoppingPath.IsEmpty())
		CaptureStoppingPath();
	if (m_stoppingPath.IsEmpty())
		return false;
	ClearWaypoints();
	m_pPath->SetWaypoints(m_stoppingPath.Release(), true);
	// Going through GOALTYPE_NONE makes the second call a change of type even if the goal was a
	// location already.
	m_pPath->SetGoalType(GOALTYPE_NONE);
	m_pPath->SetGoalType(GOALTYPE_LOCATION);
	// Values up to ACT_RESET name no activity worth bringing back, so the present one is kept.
	if (m_prevMoveActivity > ACT_RESET)
		SetMovementActivity(m_prevMoveActivity);
	if (m_prevArrivalActivity > ACT_RESET)
		SetArrivalActivity(m_prevArrivalActivity);
	return true;
}

void CAI_Navigator::DiscardStoppingPath()
{
	const AI_Waypoint_t *pFirst = m_stoppingPath.GetFirst();
	// A jump or climb under way is kept, because the NPC has to finish it whatever its next goal
	// is.
	if (pFirst && !IsJumpOrClimb(pFirst->NavType()))
		m_stoppingPath.RemoveAll();
}
