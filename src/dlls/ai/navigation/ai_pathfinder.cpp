/*
 * Builds the waypoint chains an NPC moves along. BuildRoute tries a direct move first and falls
 * back to the node graph, where a route to a near node, a search between nodes and a route from
 * the last node are spliced together. Direct moves are checked with the NPC's move probe and may
 * bend round an obstacle through one detour point. Both graph searches leave their result in the
 * shared m_SearchParent array, which RouteFromParents must read before the next search overwrites
 * it. A returned chain belongs to the caller, and null means no route.
 */
#include "dlls/ai/navigation/ai_pathfinder.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_debugoverlaytext.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/nodes/ai_dynamiclink.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracemasks.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

// Set to 1, it makes BuildRoute skip direct routes and go straight to the node graph.
ConVar ai_no_local_paths("ai_no_local_paths", "0");
// While on, ProbeLeg leaves out the stand checks for NPCs with the AI_CAP_SKIP_NAV_GROUND_CHECK
// capability.
ConVar test_nav_opt("test_nav_opt", "1");

namespace
{
// Longest straight leg on the ground and, below, in the air; a longer one is refused without a
// probe.
constexpr float PATH_GROUND_LIMIT = 600.0f;
constexpr float PATH_FLY_LIMIT = 9000.0f;
// A leg shorter than this is taken as done without a test.
constexpr float PATH_TRIVIAL_DISTANCE = 0.0625f;
// Move tests that let other characters through (MASK_NPC_MOVE stops at them).
constexpr unsigned int PATH_MASK_NO_NPCS = 0x2400B;
// Probe flag: traces pass through players and NPCs for the test.
constexpr int PATH_PROBE_IGNORE_TRANSIENTS = 4;
// Stand-check value given to ProbeMove when the checks are wanted; ProbeLeg can pass 0 instead to
// leave them out.
constexpr float PATH_STAND_CHECK_FULL = 100.0f;

// Nearest-node routes: the first two nodes tried may detour; four at most.
constexpr int NEAREST_DETOUR_TRIES = 2;
constexpr int NEAREST_MAX_TRIES = 4;
// Capability build flags of a route end.
constexpr int CAPS_FLAGS_CLIMB = BUILD_CLIMB;
constexpr int CAPS_FLAGS_FLY = BUILD_FLY | BUILD_THROUGH_FRIENDS;
constexpr int CAPS_FLAGS_GROUND = BUILD_GROUND | BUILD_THROUGH_FRIENDS;
// A climb node's end stands this close horizontally (squared) to be walked to.
constexpr float CLIMB_STAND_RADIUS_SQR = 1024.0f;

// Detours look this far ahead on long ground moves.
constexpr float DETOUR_LOOKAHEAD = 384.0f;
// Each pass tries every candidate point once and moves it further out after a failure.
constexpr int DETOUR_PASSES = 2;

// A jump-only node is held for the jumper this long.
constexpr float JUMP_NODE_RESERVATION = 0.3f;
// Hint type of the ends of a jump-down link.
constexpr int HINT_JUMP_DOWN = 901;
// Seconds before a failed stale link is retested.
constexpr float STALE_RECHECK_DELAY = 1.0f;

// An arc route turns at most once round its centre.
constexpr float ARC_MAX_DEGREES = 360.0f;

// Random walks: steps without a length, candidates of one node.
constexpr int RANDOM_WALK_MAX_STEPS = 21;
constexpr int RANDOM_WALK_MAX_CANDIDATES = 30;

// Search states of a node.
constexpr uint8_t SEARCH_TOUCHED = 0x1;
// Set while a node waits to be expanded and cleared when it is; SEARCH_TOUCHED stays for the whole
// search.
constexpr uint8_t SEARCH_OPEN = 0x2;

Vector PathUnit(const Vector &v)
{
	const float length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : Vector(0.0f, 0.0f, 0.0f);
}
} // namespace

DATADESC_BEGIN_ROOT(CAI_Pathfinder)
	DATADESC_MEMBER(m_flLastStaleLinkCheckTime, FIELD_TIME),
DATADESC_END(CAI_Pathfinder)

int CAI_Pathfinder::NearestNodeToOuter()
{
	return m_pNetwork && GetOuter() ? m_pNetwork->FindNearestNode(GetOuter(), GetOuter()->GetAbsOrigin(), true) : -1;
}

int CAI_Pathfinder::NearestNodeToPoint(const Vector &position)
{
	return m_pNetwork ? m_pNetwork->FindNearestNode(GetOuter(), position, true) : -1;
}

// Takes the navigation type from the node type: air nodes are flown to, climb nodes climbed and
// others walked. WPFLAG_NODE is added because CAI_Path::NextWaypoint records a node id only from
// waypoints that carry it.
AI_Waypoint_t *CAI_Pathfinder::CreateNodeWaypoint(int hull, int nodeID, int flags)
{
	const CAI_Node *pNode = m_pNetwork ? m_pNetwork->GetNode(nodeID) : nullptr;
	if (!pNode)
		return nullptr;
	const Navigation_t navType = pNode->GetType() == NODE_AIR	  ? NAVTYPE_FLY
								 : pNode->GetType() == NODE_CLIMB ? NAVTYPE_CLIMB
																  : NAVTYPE_GROUND;
	return new AI_Waypoint_t(pNode->GetPosition(hull), pNode->GetYaw(), navType, flags | WPFLAG_NODE, nodeID);
}

void CAI_Pathfinder::UnlockRouteNodes(AI_Waypoint_t *pFirst)
{
	const float now = CurrentTime();
	for (AI_Waypoint_t *pWaypoint = pFirst; pWaypoint && m_pNetwork; pWaypoint = pWaypoint->GetNext())
	{
		CAI_Node *pNode = pWaypoint->nNode != -1 ? m_pNetwork->GetNode(pWaypoint->nNode) : nullptr;
		// A reservation still running is ended whoever made it, since only its end time is looked
		// at.
		if (pNode && pNode->GetReservedUntil() > now)
			pNode->Reserve(0.0f);
	}
}

void CAI_Pathfinder::NavDebugText(const char *pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	AI_NavDebugTextV(GetOuter(), pszFormat, args);
	va_end(args);
}

AI_Waypoint_t *CAI_Pathfinder::BuildRoute(const Vector &start, const Vector &goal, CBaseEntity *pTarget,
										  float goalTolerance, Navigation_t navType, bool bSucceedNearGoal)
{
	AI_Waypoint_t *pResult = nullptr;
	// A climbing NPC gets no direct attempt and goes to the graph at once.
	if (navType != NAVTYPE_CLIMB)
	{
		const int caps = GetOuter()->GetCapabilities();
		int flags = 0;
		// Flying wins over walking: an NPC with both capabilities gets only the flying flags, and
		// jumping is offered only alongside walking.
		if (caps & (CAI_BaseNPC::AI_CAP_MOVE_FLY | CAI_BaseNPC::AI_CAP_MOVE_FLY_LIKE))
			flags = BUILD_FLY | BUILD_THROUGH_FRIENDS | BUILD_DETOUR;
		else if (caps & CAI_BaseNPC::AI_CAP_MOVE_GROUND)
			flags = BUILD_GROUND | BUILD_THROUGH_FRIENDS | BUILD_DETOUR |
					((caps & CAI_BaseNPC::AI_CAP_MOVE_JUMP) ? BUILD_JUMP : 0);
		if (bSucceedNearGoal)
			flags |= BUILD_SUCCEED_NEAR_GOAL;
		if (!ai_no_local_paths.GetBool() && AllowsDirectRoutes())
			pResult = BuildDirectRoute(start, goal, pTarget, WPFLAG_GOAL, -1, flags, goalTolerance);
	}
	if (!pResult)
		pResult = BuildGraphRoute(start, goal, goalTolerance);
	// Skipping the stale checks lasts for one BuildRoute call, whether or not it finds a route.
	m_bSkipStaleCheck = false;
	return pResult;
}

// Joins three pieces: start to a near node, node to node, and last node to goal. Each failure
// deletes the pieces built so far, since nothing else holds them yet.
AI_Waypoint_t *CAI_Pathfinder::BuildGraphRoute(const Vector &start, const Vector &goal, float goalTolerance)
{
	if (!m_pNetwork || m_pNetwork->NumNodes() == 0)
		return nullptr;
	int source = -1;
	AI_Waypoint_t *pStart = RouteThroughNearestNode(start, true, goalTolerance, &source);
	if (!pStart)
	{
		NavDebugText("Node pathfind failed, no route to source %d\n", source);
		return nullptr;
	}
	int dest = -1;
	AI_Waypoint_t *pEnd = RouteThroughNearestNode(goal, false, goalTolerance, &dest);
	if (!pEnd)
	{
		DeleteWaypointChain(pStart);
		NavDebugText("Node pathfind failed, no route to dest %d\n", dest);
		return nullptr;
	}
	// Both ends share a node, so the two end routes meet there and no search is needed.
	if (source == dest)
	{
		NavDebugText("Node pathfind succeeded: dest == source\n");
		return SpliceWaypoints(pStart, pEnd);
	}
	// Asked before SearchGraph so that no search is run between nodes the network reports as
	// unconnected.
	if (!m_pNetwork->IsConnected(source, dest))
	{
		DeleteWaypointChain(pStart);
		DeleteWaypointChain(pEnd);
		return nullptr;
	}
	AI_Waypoint_t *pNodes = SearchGraph(source, dest);
	if (!pNodes)
	{
		DeleteWaypointChain(pStart);
		DeleteWaypointChain(pEnd);
		NavDebugText("Node pathfind failed, no route between %d and %d\n", source, dest);
		return nullptr;
	}
	NavDebugText("Node pathfind succeeded\n");
	return SpliceWaypoints(SpliceWaypoints(pStart, pNodes), pEnd);
}

namespace
{
// Accepts the first of the nearest nodes a route can be built to or from.
class CPathfindNearestNodeFilter : public INearestNodeFilter
{
public:
	// bToNode picks the direction: true builds from target to the node, for the start of a route,
	// and false from the node to target, for its end.
	CPathfindNearestNodeFilter(CAI_Pathfinder *pPathfinder, const Vector &target, bool bToNode,
							   float goalTolerance)
		: m_pPathfinder(pPathfinder), m_vecTarget(target), m_bToNode(bToNode), m_flGoalTolerance(goalTolerance)
	{
	}

	bool IsValid(CAI_Node *pNode) override
	{
		// A node refused here does not count as a try, so stale nodes do not use up the attempts.
		if (!m_pPathfinder->IsSkippingStaleCheck() && NodeAllStale(pNode))
			return false;
		// Tries 0 and 1 may detour; tries 2 and 3 accept only routes without a detour, which need
		// fewer probes.
		const int flags = m_nTries < NEAREST_DETOUR_TRIES ? BUILD_IGNORE_NPCS | BUILD_DETOUR : BUILD_IGNORE_NPCS;
		// Only the route to the node finally accepted is kept.
		DeleteWaypointChain(m_pRoute);
		m_pRoute = m_bToNode ? m_pPathfinder->RouteToGraphNode(m_vecTarget, flags, pNode->GetId(), m_flGoalTolerance)
							 : m_pPathfinder->RouteFromGraphNode(m_vecTarget, flags, pNode->GetId(),
																 m_flGoalTolerance);
		++m_nTries;
		return m_pRoute != nullptr;
	}

	bool ShouldContinue() override { return !m_pRoute && m_nTries < NEAREST_MAX_TRIES; }

	// Hands the route over to the caller. The filter has no destructor, so a route that is not
	// taken would never be freed.
	AI_Waypoint_t *TakeRoute()
	{
		AI_Waypoint_t *pRoute = m_pRoute;
		m_pRoute = nullptr;
		return pRoute;
	}

private:
	static bool NodeAllStale(const CAI_Node *pNode)
	{
		// A node without links has no stale link to count against it and stays acceptable.
		if (pNode->NumLinks() == 0)
			return false;
		for (int i = 0; i < pNode->NumLinks(); ++i)
		{
			if (!(pNode->GetLinkByIndex(i)->m_nFlags & LINK_STALE))
				return false;
		}
		return true;
	}

	CAI_Pathfinder *m_pPathfinder;
	// Counts route attempts, not the nodes offered.
	int m_nTries = 0;
	Vector m_vecTarget;
	bool m_bToNode;
	float m_flGoalTolerance;
	// Owned by the filter until TakeRoute.
	AI_Waypoint_t *m_pRoute = nullptr;
};
} // namespace

AI_Waypoint_t *CAI_Pathfinder::RouteThroughNearestNode(const Vector &position, bool bToNode, float goalTolerance,
													   int *pNodeID)
{
	CPathfindNearestNodeFilter filter(this, position, bToNode, goalTolerance);
	// The route is built during this search, when the network calls IsValid, so it can only be
	// taken afterwards.
	const int node = m_pNetwork ? m_pNetwork->FindNearestNode(GetOuter(), position, true, &filter) : -1;
	AI_Waypoint_t *pRoute = filter.TakeRoute();
	if (node == -1)
	{
		// A route kept from a node the search then passed over is not the answer.
		DeleteWaypointChain(pRoute);
		pRoute = nullptr;
	}
	if (pNodeID)
		*pNodeID = node;
	return pRoute;
}

int CAI_Pathfinder::GetBuildFlagsForCaps(const Vector &position)
{
	CAI_BaseNPC *pNPC = GetOuter();
	const int caps = pNPC->GetCapabilities();
	// The climb flags apply only when the position is exactly the NPC's own origin and it is
	// climbing right now; for other positions the capabilities decide.
	if (position == pNPC->GetAbsOrigin() && pNPC->GetNavigator() &&
		pNPC->GetNavigator()->GetNavType() == NAVTYPE_CLIMB)
		return CAPS_FLAGS_CLIMB;
	if (caps & CAI_BaseNPC::AI_CAP_MOVE_FLY)
		return CAPS_FLAGS_FLY;
	if (caps & CAI_BaseNPC::AI_CAP_MOVE_GROUND)
		return CAPS_FLAGS_GROUND | ((caps & CAI_BaseNPC::AI_CAP_MOVE_JUMP) ? BUILD_JUMP : 0);
	// With no move type among the flags, BuildDirectRoute tries nothing and returns null.
	return 0;
}

AI_Waypoint_t *CAI_Pathfinder::RouteToGraphNode(const Vector &position, int buildFlags, int nodeID,
												float goalTolerance)
{
	const int hull = GetOuter()->GetHullType();
	const Vector nodePosition = m_pNetwork->GetNodePosition(hull, nodeID);
	if (nodePosition == position)
		return CreateNodeWaypoint(hull, nodeID, WPFLAG_GOAL);
	// The node itself has to be reached, because the graph route goes on from there. That is why
	// BUILD_SUCCEED_NEAR_GOAL is masked out.
	AI_Waypoint_t *pRoute = BuildDirectRoute(position, nodePosition, nullptr, WPFLAG_NODE, nodeID,
											 (buildFlags | GetBuildFlagsForCaps(position)) & ~BUILD_SUCCEED_NEAR_GOAL,
											 goalTolerance);
	// After a detour the head is the detour point, so it gets the node id too. It lacks
	// WPFLAG_NODE, so NextWaypoint does not record the node as reached when that point is passed.
	if (pRoute)
		pRoute->nNode = nodeID;
	return pRoute;
}

AI_Waypoint_t *CAI_Pathfinder::RouteFromGraphNode(const Vector &position, int buildFlags, int nodeID,
												  float goalTolerance)
{
	const int hull = GetOuter()->GetHullType();
	const Vector nodePosition = m_pNetwork->GetNodePosition(hull, nodeID);
	if (nodePosition == position)
		return CreateNodeWaypoint(hull, nodeID, WPFLAG_GOAL);
	// This leg ends at the real goal, so a probe that stops within goalTolerance of it is good
	// enough.
	AI_Waypoint_t *pRoute =
		BuildDirectRoute(nodePosition, position, nullptr, WPFLAG_GOAL, -1,
						 buildFlags | GetBuildFlagsForCaps(position) | BUILD_SUCCEED_NEAR_GOAL, goalTolerance);
	if (pRoute)
		return pRoute;
	const CAI_Node *pNode = m_pNetwork->GetNode(nodeID);
	// A climb node can still serve when no direct move works: the goal must lie less than 32 units
	// away horizontally and be a place to stand. An offset of (20, 20) gives 800 and passes, while
	// (30, 20) gives 1300 and fails. Height is not compared.
	const Vector flat(position.x - nodePosition.x, position.y - nodePosition.y, 0.0f);
	if (pNode && pNode->GetType() == NODE_CLIMB && flat.LengthSqr() < CLIMB_STAND_RADIUS_SQR &&
		GetOuter()->GetMoveProbe()->CheckStandPosition(position, PATH_MASK_NO_NPCS))
		return new AI_Waypoint_t(position, 0.0f, NAVTYPE_GROUND, WPFLAG_GOAL, nodeID);
	return nullptr;
}

// Tries ground, fly, jump and climb in that order and keeps the first that works, so a leg that
// can be walked is not jumped when both are allowed. A nodeID of -1 means the end is no graph
// node, which leaves the yaw at 0.
AI_Waypoint_t *CAI_Pathfinder::BuildDirectRoute(const Vector &start, const Vector &end, CBaseEntity *pTarget,
												int endFlags, int nodeID, int buildFlags, float goalTolerance)
{
	const float yaw = nodeID != -1 && m_pNetwork ? m_pNetwork->GetNodeYaw(nodeID) : 0.0f;
	const CAI_Node *pEndNode = nodeID != -1 && m_pNetwork ? m_pNetwork->GetNode(nodeID) : nullptr;
	const int caps = GetOuter()->GetCapabilities();
	AI_Waypoint_t *pRoute = nullptr;
	if (buildFlags & BUILD_GROUND)
		pRoute = BuildStraightRoute(NAVTYPE_GROUND, start, end, pTarget, endFlags, nodeID, yaw, buildFlags,
									goalTolerance, PATH_GROUND_LIMIT);
	if (!pRoute && (buildFlags & BUILD_FLY))
		pRoute = BuildStraightRoute(NAVTYPE_FLY, start, end, pTarget, endFlags, nodeID, yaw, buildFlags,
									goalTolerance, PATH_FLY_LIMIT);
	// The NPC needs the capability besides the flag, and an end that is a node must be a ground
	// node; climbing below asks for a climb node in the same way.
	if (!pRoute && (buildFlags & BUILD_JUMP) && (caps & CAI_BaseNPC::AI_CAP_MOVE_JUMP) &&
		(!pEndNode || pEndNode->GetType() == NODE_GROUND))
		pRoute = BuildSingleMoveRoute(NAVTYPE_JUMP, start, end, pTarget, endFlags, nodeID, yaw);
	if (!pRoute && (buildFlags & BUILD_CLIMB) && (caps & CAI_BaseNPC::AI_CAP_MOVE_CLIMB) &&
		(!pEndNode || pEndNode->GetType() == NODE_CLIMB))
		pRoute = BuildSingleMoveRoute(NAVTYPE_CLIMB, start, end, pTarget, endFlags, nodeID, yaw);
	return pRoute;
}

bool CAI_Pathfinder::ProbeLeg(Navigation_t navType, const Vector &start, const Vector &end, unsigned int mask,
							  CBaseEntity *pTarget, int probeFlags, MoveProbeResult *pResult)
{
	const bool bSkipStandChecks =
		test_nav_opt.GetBool() && (GetOuter()->GetCapabilities() & CAI_BaseNPC::AI_CAP_SKIP_NAV_GROUND_CHECK);
	return GetOuter()->GetMoveProbe()->ProbeMove(navType, start, end, mask, pTarget,
												 bSkipStandChecks ? 0.0f : PATH_STAND_CHECK_FULL, probeFlags,
												 pResult);
}

// Tries in turn a plain probe, stopping near the goal, a detour and passing through a friend. Each
// success ends in a waypoint at the true end, even when the probe stopped short of it.
AI_Waypoint_t *CAI_Pathfinder::BuildStraightRoute(Navigation_t navType, const Vector &start, const Vector &end,
												  CBaseEntity *pTarget, int endFlags, int nodeID, float yaw,
												  int buildFlags, float goalTolerance, float limit)
{
	const float distance = MoveDistance(navType, start, end);
	if (distance < PATH_TRIVIAL_DISTANCE)
		return new AI_Waypoint_t(end, yaw, navType, endFlags, nodeID);
	if (distance > limit)
		return nullptr;
	const unsigned int mask = (buildFlags & BUILD_IGNORE_NPCS) ? PATH_MASK_NO_NPCS : MASK_NPC_MOVE;
	MoveProbeResult result;
	if (ProbeLeg(navType, start, end, mask, pTarget, 0, &result))
		return new AI_Waypoint_t(end, yaw, navType, endFlags, nodeID);
	if ((buildFlags & BUILD_SUCCEED_NEAR_GOAL) && (endFlags & WPFLAG_GOAL) && result.remainingDistance <= goalTolerance)
		return new AI_Waypoint_t(end, yaw, navType, endFlags, nodeID);
	if (buildFlags & BUILD_DETOUR)
	{
		// The distance passed on is what was covered before the obstacle: a leg of 300 with 180
		// remaining was blocked after 120.
		if (AI_Waypoint_t *pDetour = BuildDetourRoute(start, end, pTarget, endFlags, nodeID, yaw,
													  distance - result.remainingDistance, navType))
			return pDetour;
	}
	if (result.outcome == PROBE_BLOCKED_NPC && (buildFlags & BUILD_THROUGH_FRIENDS))
	{
		CBaseEntity *pBlocker = result.blocker;
		MoveProbeResult retry;
		// The leg must be clear once NPCs are ignored, and the blocker must like this NPC; the
		// relation is asked of the blocker, not of the mover. IsNPC has to come before the cast to
		// CAI_BaseNPC, which depends on it.
		if (pBlocker && pBlocker->IsNPC() && pBlocker->edict() &&
			ProbeLeg(navType, start, end, PATH_MASK_NO_NPCS, pTarget, 0, &retry) &&
			static_cast<CAI_BaseNPC *>(pBlocker)->IRelationType(GetOuter()) == D_LI)
			return new AI_Waypoint_t(end, yaw, navType, endFlags, nodeID);
	}
	return nullptr;
}

AI_Waypoint_t *CAI_Pathfinder::BuildSingleMoveRoute(Navigation_t navType, const Vector &start, const Vector &end,
													CBaseEntity *pTarget, int endFlags, int nodeID, float yaw)
{
	MoveProbeResult result;
	// Jumps and climbs work whole or not at all, so there is no detour and no success near the
	// goal. The stand checks stay on here whatever test_nav_opt says.
	if (!GetOuter()->GetMoveProbe()->ProbeMove(navType, start, end, MASK_NPC_MOVE, pTarget,
											   PATH_STAND_CHECK_FULL, 0, &result))
		return nullptr;
	return new AI_Waypoint_t(end, yaw, navType, endFlags, nodeID);
}

AI_Waypoint_t *CAI_Pathfinder::BuildDetourRoute(const Vector &start, const Vector &end, CBaseEntity *pTarget,
												int endFlags, int nodeID, float yaw, float distanceToBlocker,
												Navigation_t navType)
{
	Vector point;
	if (!FindDetourPoint(navType, start, end, distanceToBlocker, pTarget, &point))
		return nullptr;
	// Only the end carries endFlags, so the detour point is not taken for the goal.
	AI_Waypoint_t *pDetour = new AI_Waypoint_t(point, 0.0f, navType, WPFLAG_DETOUR, -1);
	AI_Waypoint_t *pEnd = new AI_Waypoint_t(end, yaw, navType, endFlags, nodeID);
	// Either allocation can give null when the waypoint pool is used up. Deleting null does
	// nothing, so both pointers can be deleted without a test.
	if (!pDetour || !pEnd)
	{
		delete pDetour;
		delete pEnd;
		return nullptr;
	}
	pDetour->SetNext(pEnd);
	return pDetour;
}

// Looks for one point beside the obstacle for which both legs, start to point and point to end,
// are clear. Walking tries points to the right and left, flying also above and below. On failure
// pPoint is left untouched.
bool CAI_Pathfinder::FindDetourPoint(Navigation_t navType, const Vector &start, const Vector &end,
									 float distanceToBlocker, CBaseEntity *pTarget, Vector *pPoint)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (pNPC->HasSpawnFlags(SF_NPC_NO_DETOUR))
		return false;
	Vector dir = end - start;
	float length = dir.Length();
	if (length <= 0.0f)
		return false;
	dir *= 1.0f / length;
	Vector testEnd = end;
	MoveProbeResult result;
	// On long legs that are not flown only the first 384 units are worked around, and this makes
	// sense only if the rest of the leg is already clear, so that is probed first.
	if (navType != NAVTYPE_FLY && length > DETOUR_LOOKAHEAD)
	{
		testEnd = start + dir * DETOUR_LOOKAHEAD;
		length = DETOUR_LOOKAHEAD;
		if (!ProbeLeg(navType, testEnd, end, MASK_NPC_MOVE, pTarget, 0, &result))
			return false;
	}
	// Horizontal direction to the right of the move: heading (1, 0, 0) gives (0, -1, 0).
	Vector side(dir.y, -dir.x, 0.0f);
	Vector up(0.0f, 0.0f, 1.0f);
	// For a move straight up or down the side vector above would shrink to almost nothing and the
	// side points would fall together, so fixed axes are used.
	if (std::fabs(std::fabs(dir.z) - 1.0f) <= 0.001f)
	{
		side = Vector(1.0f, 0.0f, 0.0f);
		up = Vector(0.0f, 1.0f, 0.0f);
	}
	const int hull = pNPC->GetHullType();
	const float halfWidth = AI_HullWidth(hull) * 0.5f;
	const float halfHeight = AI_HullHeight(hull) * 0.5f;
	// Half a hull beyond the blocked position, but not past the end of the leg: with a half width
	// of 16 and a blocker at 100 the points are placed 116 along.
	const float probeDistance = std::min(halfWidth + distanceToBlocker, length);
	const Vector centre = start + dir * probeDistance;

	struct Candidate
	{
		Vector point;
		Vector step;
		float along;
	};
	// Each candidate holds its first offset and its outward step. With a half width of 16 the side
	// points lie 16 and then 48 units out; with a half height of 36 the vertical ones lie 108 and
	// then 216 away.
	Candidate candidates[4] = {
		{centre - side * halfWidth, side * (-2.0f * halfWidth), probeDistance},
		{centre + side * halfWidth, side * (2.0f * halfWidth), probeDistance},
		{centre - up * (3.0f * halfHeight), up * (-3.0f * halfHeight), probeDistance},
		{centre + up * (3.0f * halfHeight), up * (3.0f * halfHeight), probeDistance},
	};
	const int count = navType == NAVTYPE_FLY ? 4 : 2;
	for (int pass = 0; pass < DETOUR_PASSES; ++pass)
	{
		// Runs backwards, so flying tries above, below, right and left, and walking tries right
		// and then left.
		for (int i = count - 1; i >= 0; --i)
		{
			Candidate &candidate = candidates[i];
			if (ProbeLeg(navType, start, candidate.point, MASK_NPC_MOVE, pTarget, 0, &result) &&
				ProbeLeg(navType, candidate.point, testEnd, MASK_NPC_MOVE, pTarget, 0, &result))
			{
				*pPoint = candidate.point;
				return true;
			}
			// The probe that failed shows how far along the leg it came. If that is short of the
			// point, the point is pulled back to there: with 116 planned and 80 reached it moves
			// back 36 before it steps outward.
			const float reached = DotProduct(result.endPoint - start, dir);
			if (reached < candidate.along)
			{
				candidate.point -= dir * (candidate.along - reached);
				candidate.along = reached;
			}
			candidate.point += candidate.step;
		}
	}
	return false;
}

// Relies on the link's move bits and the capability's move bits having the same values. A result
// of 0 means the NPC has no capability that fits the link.
int CAI_Pathfinder::UsableMoveTypes(const CAI_Link *pLink) const
{
	return pLink->m_MoveTypes[GetOuter()->GetHullType()] & GetOuter()->GetCapabilities();
}

Navigation_t CAI_Pathfinder::MoveTypesToNavType(int moveTypes) const
{
	// Matches single bits only: a link usable in two ways, such as ground and jump, gives
	// NAVTYPE_NONE.
	switch (moveTypes)
	{
	case LINK_MOVE_GROUND:
		return NAVTYPE_GROUND;
	case LINK_MOVE_JUMP:
		return NAVTYPE_JUMP;
	case LINK_MOVE_FLY:
		return NAVTYPE_FLY;
	case LINK_MOVE_CLIMB:
		return NAVTYPE_CLIMB;
	default:
		return NAVTYPE_NONE;
	}
}

// Recognises a drop that CanUseLink opens even to NPCs without a fitting capability. Both nodes
// need jump-down hints, the hint at fromNode must be higher and unlocked, and it must name either
// no target node or this one. The link therefore counts in the downward direction only.
bool CAI_Pathfinder::IsJumpDownLink(const CAI_Link *pLink, int fromNode) const
{
	const int toNode = pLink->DestNodeID(fromNode);
	const CAI_Node *pFrom = m_pNetwork->GetNode(fromNode);
	const CAI_Node *pTo = m_pNetwork->GetNode(toNode);
	CAI_Hint *pFromHint = pFrom ? pFrom->GetHint() : nullptr;
	CAI_Hint *pToHint = pTo ? pTo->GetHint() : nullptr;
	if (!pFromHint || !pToHint || pFromHint->HintType() != HINT_JUMP_DOWN || pToHint->HintType() != HINT_JUMP_DOWN)
		return false;
	const int hull = GetOuter()->GetHullType();
	if (pFromHint->GetPosition(hull).z <= pToHint->GetPosition(hull).z || pFromHint->IsLocked())
		return false;
	return pFromHint->GetTargetNode() == -1 || pFromHint->GetTargetNode() == toNode;
}

// Runs the lighter tests first and leaves the stale retest, which probes the world, for last.
// fromNode gives the direction of travel, which matters for jumps and jump-down links.
bool CAI_Pathfinder::CanUseLink(CAI_Link *pLink, int fromNode)
{
	if (!pLink || (pLink->m_nFlags & LINK_OFF))
		return false;
	if (pLink->m_pDynLink && pLink->m_pDynLink->m_strAllowUse != STRING_NONE)
	{
		// Only the named NPC, or NPCs of the named class, may use the link.
		const char *pszAllowed = STRING(pLink->m_pDynLink->m_strAllowUse);
		CAI_BaseNPC *pNPC = GetOuter();
		const char *pszName = STRING(pNPC->GetEntityName());
		const char *pszClass = pNPC->GetClassname();
		if (!pszAllowed || !*pszAllowed ||
			!((pszName && !std::strcmp(pszName, pszAllowed)) || (pszClass && !std::strcmp(pszClass, pszAllowed))))
			return false;
	}
	int moveTypes = UsableMoveTypes(pLink);
	if (!moveTypes)
	{
		if (!(pLink->m_MoveTypes[GetOuter()->GetHullType()] & LINK_MOVE_JUMP) || !IsJumpDownLink(pLink, fromNode))
			return false;
		moveTypes = LINK_MOVE_JUMP;
	}
	const int toNode = pLink->DestNodeID(fromNode);
	const CAI_Node *pTo = m_pNetwork->GetNode(toNode);
	if (GetOuter()->IsNavHintGroupLimited(toNode, pTo ? pTo->GetHint() : nullptr))
		return false;
	const int hull = GetOuter()->GetHullType();
	// Only a pure jump is checked for legality; a link that can also be walked skips this test.
	if (moveTypes == LINK_MOVE_JUMP)
	{
		const Vector from = m_pNetwork->GetNodePosition(hull, fromNode);
		const Vector to = m_pNetwork->GetNodePosition(hull, toNode);
		if (!GetOuter()->IsJumpLegal(from, to, to))
			return false;
	}
	if ((pLink->m_nFlags & LINK_STALE) && RecheckStaleLink(moveTypes, pLink))
		return false;
	return true;
}

// True means the link is still stale and must not be used. This pathfinder retests at most one
// link at a given game time, and other stale links met at that time are refused untested, which
// bounds the cost of a search that crosses many of them.
bool CAI_Pathfinder::RecheckStaleLink(int moveTypes, CAI_Link *pLink)
{
	if (m_bSkipStaleCheck || !(pLink->m_nFlags & LINK_STALE))
		return false;
	const float now = CurrentTime();
	if (pLink->m_flRecheckTime > now || m_flLastStaleLinkCheckTime == now)
		return true;
	m_flLastStaleLinkCheckTime = now;
	const int hull = GetOuter()->GetHullType();
	if (TestLinkMoves(m_pNetwork->GetNodePosition(hull, pLink->m_nFromNode),
					  m_pNetwork->GetNodePosition(hull, pLink->m_nToNode), moveTypes))
	{
		// The flag sits on the network's own link, so clearing it opens the link to later searches
		// as well.
		pLink->m_nFlags &= ~LINK_STALE;
		return false;
	}
	// A test that fails at time 10.0 bars the link untested until 11.0.
	pLink->m_flRecheckTime = now + STALE_RECHECK_DELAY;
	return true;
}

// One working move type is enough. Ground and fly count as open if the straight move, a detour or
// a move that ignores NPCs works, here without asking whether the blocker is a friend.
bool CAI_Pathfinder::TestLinkMoves(const Vector &from, const Vector &to, int moveTypes)
{
	MoveProbeResult result;
	for (const auto &[bit, navType] : {std::pair{LINK_MOVE_GROUND, NAVTYPE_GROUND}, std::pair{LINK_MOVE_FLY, NAVTYPE_FLY}})
	{
		if (!(moveTypes & bit))
			continue;
		if (GetOuter()->GetMoveProbe()->ProbeMove(navType, from, to, MASK_NPC_MOVE, nullptr,
												  PATH_STAND_CHECK_FULL, PATH_PROBE_IGNORE_TRANSIENTS, &result))
			return true;
		Vector detour;
		if (FindDetourPoint(navType, from, to, MoveDistance(navType, from, to) - result.remainingDistance, nullptr,
							&detour))
			return true;
		if (result.blocker && result.blocker->IsNPC() &&
			GetOuter()->GetMoveProbe()->ProbeMove(navType, from, to, PATH_MASK_NO_NPCS, nullptr,
												  PATH_STAND_CHECK_FULL, PATH_PROBE_IGNORE_TRANSIENTS, &result))
			return true;
	}
	CAI_MoveProbe *pProbe = GetOuter()->GetMoveProbe();
	// RecheckStaleLink passes the link's stored ends, not the direction of travel, so a jump is
	// tried both ways and one success is enough.
	if ((moveTypes & LINK_MOVE_JUMP) &&
		(pProbe->ProbeMove(NAVTYPE_JUMP, from, to, MASK_NPC_MOVE, nullptr, PATH_STAND_CHECK_FULL, 0, &result) ||
		 pProbe->ProbeMove(NAVTYPE_JUMP, to, from, MASK_NPC_MOVE, nullptr, PATH_STAND_CHECK_FULL, 0, &result)))
		return true;
	return (moveTypes & LINK_MOVE_CLIMB) &&
		   pProbe->ProbeMove(NAVTYPE_CLIMB, from, to, MASK_NPC_MOVE, nullptr, PATH_STAND_CHECK_FULL, 0, &result);
}

// An A* search: the cost so far plus the straight distance to the end decides which node is
// expanded next. The arrays are indexed by node id and reset for each search. Returns null when
// the open set runs dry without reaching the end.
AI_Waypoint_t *CAI_Pathfinder::SearchGraph(int startNode, int endNode)
{
	if (!m_pNetwork || !m_pNetwork->GetNode(startNode) || !m_pNetwork->GetNode(endNode))
		return nullptr;
	CAI_BaseNPC *pNPC = GetOuter();
	const int hull = pNPC->GetHullType();
	const int caps = pNPC->GetCapabilities();
	const int count = m_pNetwork->NumNodes();
	m_SearchCost.assign(count, std::numeric_limits<float>::max());
	m_SearchTotal.assign(count, std::numeric_limits<float>::max());
	m_SearchParent.assign(count, -1);
	m_SearchState.assign(count, 0);
	m_SearchOpen.clear();
	// The open set is a heap ordered by total, then by node id, so that equal
	// totals expand the lower id first; entries a better cost superseded stay
	// in the heap and are passed over when they surface.
	const auto later = [](const OpenEntry &a, const OpenEntry &b) {
		return a.flTotal > b.flTotal || (a.flTotal == b.flTotal && a.nNode > b.nNode);
	};
	const Vector endPosition = m_pNetwork->GetNodePosition(hull, endNode);
	m_SearchCost[startNode] = 0.0f;
	m_SearchTotal[startNode] = (m_pNetwork->GetNodePosition(hull, startNode) - endPosition).Length();
	m_SearchState[startNode] = SEARCH_TOUCHED | SEARCH_OPEN;
	m_SearchOpen.push_back({m_SearchTotal[startNode], startNode});
	while (!m_SearchOpen.empty())
	{
		std::pop_heap(m_SearchOpen.begin(), m_SearchOpen.end(), later);
		const OpenEntry entry = m_SearchOpen.back();
		m_SearchOpen.pop_back();
		const int current = entry.nNode;
		if (!(m_SearchState[current] & SEARCH_OPEN) || entry.flTotal != m_SearchTotal[current])
			continue;
		m_SearchState[current] &= ~SEARCH_OPEN;
		CAI_Node *pNode = m_pNetwork->GetNode(current);
		// CanUseLink already puts neighbours through this test, so here it chiefly stops a search
		// whose start node is off limits.
		if (pNPC->IsNavHintGroupLimited(current, pNode->GetHint()))
			continue;
		// Tested when the node is taken from the heap, not when it is first seen, so a cheaper way
		// found in between still counts.
		if (current == endNode)
			return RouteFromParents(startNode, endNode);
		const Vector currentPosition = m_pNetwork->GetNodePosition(hull, current);
		for (int i = 0; i < pNode->NumLinks(); ++i)
		{
			CAI_Link *pLink = pNode->GetLinkByIndex(i);
			if (!CanUseLink(pLink, current))
				continue;
			const int neighbour = pLink->DestNodeID(current);
			const int moveTypes = pLink->m_MoveTypes[hull] & caps;
			const Vector neighbourPosition = m_pNetwork->GetNodePosition(hull, neighbour);
			float cost = (neighbourPosition - currentPosition).Length();
			// A jump or climb of 200 units costs 400, so a walk of less than twice the length is
			// preferred. A link that also offers another usable move keeps its plain length.
			if (moveTypes == LINK_MOVE_JUMP || moveTypes == LINK_MOVE_CLIMB)
				cost *= 2.0f;
			// The NPC can change the cost here, and the largest float bars the link.
			pNPC->NavDistanceHook(current, neighbour, moveTypes, cost);
			if (cost == std::numeric_limits<float>::max())
				continue;
			const float newCost = m_SearchCost[current] + cost;
			// At equal cost the parent found first stays. A cheaper way puts the node back in the
			// open set even if it was expanded before.
			if ((m_SearchState[neighbour] & SEARCH_TOUCHED) && newCost >= m_SearchCost[neighbour])
				continue;
			m_SearchParent[neighbour] = current;
			m_SearchCost[neighbour] = newCost;
			m_SearchTotal[neighbour] = newCost + (neighbourPosition - endPosition).Length();
			m_SearchState[neighbour] = SEARCH_TOUCHED | SEARCH_OPEN;
			m_SearchOpen.push_back({m_SearchTotal[neighbour], neighbour});
			std::push_heap(m_SearchOpen.begin(), m_SearchOpen.end(), later);
		}
	}
	return nullptr;
}

// Follows m_SearchParent from the end back to the start and puts each waypoint in front of the
// chain. A waypoint takes the navigation type of the link that leads to it; the start has none and
// takes that of the first link out, or ground when it stands alone. No waypoint gets WPFLAG_GOAL
// here.
AI_Waypoint_t *CAI_Pathfinder::RouteFromParents(int startNode, int endNode)
{
	const int hull = GetOuter()->GetHullType();
	AI_Waypoint_t *pRoute = nullptr;
	int next = -1;
	for (int node = endNode; node != -1; next = node, node = m_SearchParent[node])
	{
		const int parent = m_SearchParent[node];
		const Navigation_t navType = node == startNode ? (next != -1 ? LinkNavType(node, next) : NAVTYPE_GROUND)
													   : LinkNavType(node, parent);
		AI_Waypoint_t *pWaypoint = new AI_Waypoint_t(m_pNetwork->GetNodePosition(hull, node),
													 m_pNetwork->GetNodeYaw(node), navType, WPFLAG_NODE, node);
		if (!pWaypoint)
		{
			DeleteWaypointChain(pRoute);
			return nullptr;
		}
		pWaypoint->SetNext(pRoute);
		pRoute = pWaypoint;
		if (node == startNode)
			break;
	}
	return pRoute;
}

Navigation_t CAI_Pathfinder::LinkNavType(int fromNode, int toNode)
{
	const int hull = GetOuter()->GetHullType();
	Navigation_t navType = NAVTYPE_NONE;
	// The link is looked up from the first node and, if it is missing there or gives no single
	// move type, from the other node.
	for (const auto &[from, to] : {std::pair{fromNode, toNode}, std::pair{toNode, fromNode}})
	{
		const CAI_Node *pFrom = m_pNetwork->GetNode(from);
		const CAI_Link *pLink = pFrom ? pFrom->GetLink(to) : nullptr;
		if (!pLink)
			continue;
		const int moveTypes = UsableMoveTypes(pLink);
		navType = MoveTypesToNavType(moveTypes);
		// The jump-down case that CanUseLink allows. Besides giving the type, this reserves the
		// node at the far end of the lookup, so calling this method can change the network.
		if (!moveTypes && pLink->m_MoveTypes[hull] == LINK_MOVE_JUMP)
		{
			navType = NAVTYPE_JUMP;
			m_pNetwork->GetNode(to)->Reserve(JUMP_NODE_RESERVATION);
		}
		if (from != fromNode)
			DevMsg("Note: Strange link found between nodes in AI node graph\n");
		if (navType != NAVTYPE_NONE)
			break;
	}
	return navType;
}

// Wanders from startNode over nodes not yet visited until minLength is covered,
// RANDOM_WALK_MAX_STEPS are taken or no way on is left. It does not end on a climb node, even past
// the step limit. The distance from the NPC to startNode is not counted.
AI_Waypoint_t *CAI_Pathfinder::SearchRandomWalk(int startNode, float minLength, const Vector &direction)
{
	CAI_Node *pStart = m_pNetwork ? m_pNetwork->GetNode(startNode) : nullptr;
	if (!pStart || pStart->NumLinks() == 0)
		return nullptr;
	const int count = m_pNetwork->NumNodes();
	m_SearchParent.assign(count, -1);
	m_SearchState.assign(count, 0);
	Vector steer = direction;
	const bool bSteered = !(direction == Vector(0.0f, 0.0f, 0.0f));
	const float now = CurrentTime();
	int current = -1;
	Vector currentPosition = GetOuter()->GetAbsOrigin();
	float length = 0.0f;
	int steps = 0;
	std::vector<int> freeNodes{startNode};
	std::vector<int> reservedNodes;
	for (;;)
	{
		// Before the first step current is -1 and startNode is the only candidate, so the first
		// pass just steps onto it.
		const CAI_Node *pCurrent = m_pNetwork->GetNode(current);
		if (length >= minLength && pCurrent && pCurrent->GetType() != NODE_CLIMB)
			break;
		int chosen = -1;
		if (freeNodes.empty() && reservedNodes.empty())
		{
			// A dead end: the walk ends here unless it hangs on a climb.
			if (!pCurrent || pCurrent->GetType() == NODE_CLIMB)
				return nullptr;
			break;
		}
		// Reserved nodes are a last resort: they are drawn from, at random, only when no free node
		// is left.
		if (!bSteered || freeNodes.empty())
		{
			const std::vector<int> &pool = freeNodes.empty() ? reservedNodes : freeNodes;
			chosen = pool[RandomInt(0, static_cast<int>(pool.size()) - 1)];
		}
		else
		{
			float best = -1.0f;
			for (int candidate : freeNodes)
			{
				const float dot = DotProduct(PathUnit(currentPosition - m_pNetwork->GetNode(candidate)->GetOrigin()),
											 steer);
				if (dot > best || chosen == -1)
				{
					best = dot;
					chosen = candidate;
				}
			}
			// steer becomes the unit vector from the chosen node back to the previous position,
			// and the next candidates are scored against it in the same way, which favours going
			// on in a straight line.
			steer = PathUnit(currentPosition - m_pNetwork->GetNode(chosen)->GetOrigin());
		}
		++steps;
		CAI_Node *pChosen = m_pNetwork->GetNode(chosen);
		m_SearchParent[chosen] = current;
		m_SearchState[chosen] = SEARCH_TOUCHED;
		if (pCurrent)
			length += (pChosen->GetOrigin() - pCurrent->GetOrigin()).Length();
		const int previous = current;
		current = chosen;
		currentPosition = pChosen->GetOrigin();
		if ((length >= minLength || steps >= RANDOM_WALK_MAX_STEPS) && pChosen->GetType() != NODE_CLIMB)
			break;
		freeNodes.clear();
		reservedNodes.clear();
		pChosen->AdvanceLinkRotation();
		for (int i = 0; i < pChosen->NumLinks(); ++i)
		{
			// With 30 candidates already in hand, one more link ends the whole walk with null.
			if (static_cast<int>(freeNodes.size() + reservedNodes.size()) >= RANDOM_WALK_MAX_CANDIDATES)
				return nullptr;
			CAI_Link *pLink = pChosen->GetRotatedLink(i);
			const int neighbour = pLink->DestNodeID(chosen);
			// Visited nodes are left out, so the walk does not return to its own path and the
			// parent chain that RouteFromParents follows has no loop.
			if ((m_SearchState[neighbour] & SEARCH_TOUCHED) || neighbour == previous || !CanUseLink(pLink, chosen))
				continue;
			(m_pNetwork->GetNode(neighbour)->GetReservedUntil() > now ? reservedNodes : freeNodes).push_back(neighbour);
		}
	}
	return RouteFromParents(startNode, current);
}

// Lays points on a circle round center, beginning one step on from the angle at which start lies,
// and reaches each by a direct move from the one before. The points all take center's height.
AI_Waypoint_t *CAI_Pathfinder::BuildArcRoute(const Vector &start, const Vector &center, float radius,
											 float arcDegrees, float stepDistance, bool bClockwise,
											 float goalTolerance, bool bFly)
{
	// A step that does not advance, or a size that is no number, would never
	// end the arc; beyond a full turn it only goes over its own points again.
	if (!(radius > 0.0f) || !(stepDistance > 0.0f) || !std::isfinite(radius) || !std::isfinite(stepDistance) ||
		!std::isfinite(arcDegrees) || !std::isfinite(center.x + center.y + center.z))
		return nullptr;
	arcDegrees = std::clamp(arcDegrees, -ARC_MAX_DEGREES, ARC_MAX_DEGREES);
	// The angle of one step: a radius of 100 and a step of 100 give 2 * atan(0.5), about 53
	// degrees, so an arc of 180 gets points at 53, 106 and 159 degrees from the start. The end of
	// the arc gets a point only if a step falls on it.
	float step = 2.0f * std::atan(0.5f * stepDistance / radius);
	const Vector toStart = PathUnit(start - center);
	float startYaw = std::atan2(toStart.y, toStart.x) * RAD2DEG_F;
	if (startYaw < 0.0f)
		startYaw += 360.0f;
	float angle = startYaw * DEG2RAD_F;
	float arc = arcDegrees * DEG2RAD_F;
	// Both are negated together, because the loop below compares the falling angle with an end
	// angle that lies below it.
	if (bClockwise)
	{
		arc = -arc;
		step = -step;
	}
	const float endAngle = angle + arc;
	AI_Waypoint_t *pRoute = nullptr;
	AI_Waypoint_t *pLastPiece = nullptr;
	Vector previous = start;
	for (;;)
	{
		angle += step;
		if (bClockwise ? angle < endAngle : angle > endAngle)
			break;
		const Vector point(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), center.z);
		AI_Waypoint_t *pPiece =
			BuildDirectRoute(previous, point, nullptr, 0, -1, bFly ? BUILD_FLY : BUILD_GROUND, goalTolerance);
		// A blocked step ends the arc early, and the points laid so far remain the route.
		if (!pPiece)
			break;
		pPiece->ModifyFlags(WPFLAG_NO_SIMPLIFY, true);
		pRoute = SpliceWaypoints(pRoute, pPiece);
		pLastPiece = pPiece;
		previous = point;
	}
	// Not even one point was laid, because the first step was blocked or the arc is shorter than a
	// step.
	if (!pLastPiece)
		return nullptr;
	// The pieces were built with end flags of 0, so the goal can be marked only now that the last
	// one is known.
	pLastPiece->ModifyFlags(WPFLAG_GOAL, true);
	GetLastWaypoint(pRoute)->ModifyFlags(WPFLAG_GOAL, true);
	return pRoute;
}
