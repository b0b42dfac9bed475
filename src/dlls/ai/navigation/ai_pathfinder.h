// CAI_Pathfinder: turns a request to go from one position to another into a
// waypoint chain. Direct routes come from move-probe tests between the two
// positions, with one detour point around an obstacle when needed; graph
// routes join the start and the goal to nearby nodes of the level's node
// graph and search the graph (A*) between them. It also builds arcs around a
// centre and random walks over the graph. Every builder answers null on
// failure, with the pieces it made freed.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

class CAI_Link;
class CAI_Network;
class CBaseEntity;
class ConVar;

// What the builders may try, passed through them as one int.
enum RouteBuildFlags_e
{
	BUILD_GROUND = 0x01,
	BUILD_FLY = 0x02,
	BUILD_JUMP = 0x04,
	BUILD_CLIMB = 0x08,
	// A move blocked only by an NPC that likes this one counts as open.
	BUILD_THROUGH_FRIENDS = 0x10,
	// A blocked ground or fly move tries one detour point.
	BUILD_DETOUR = 0x20,
	// Move tests pass through NPCs.
	BUILD_IGNORE_NPCS = 0x40,
	// A move to the goal blocked within the goal tolerance of its end reaches it.
	BUILD_SUCCEED_NEAR_GOAL = 0x100,
};

// When non-zero, routes skip the direct move and go through the node graph.
extern ConVar ai_no_local_paths;
// When non-zero, NPCs with capability 0x80 skip the stand checks of direct moves.
extern ConVar test_nav_opt;

class CAI_Pathfinder : public CAI_Component
{
public:
	CLASS_ALIASES_ROOT(CAI_Pathfinder);
	DATADESC_DECLARE();

	// An NPC that spawns with this flag never steps around an obstacle.
	static constexpr int SF_NPC_NO_DETOUR = 0x10;

	explicit CAI_Pathfinder(CAI_BaseNPC *pOuter = nullptr) : CAI_Component(pOuter) {}

	virtual void Init(CAI_Network *pNetwork) { SetNetwork(pNetwork); }
	void SetNetwork(CAI_Network *pNetwork) { m_pNetwork = pNetwork; }
	CAI_Network *GetNetwork() const { return m_pNetwork; }
	virtual void DrawDebugGeometryOverlays(int) {}
	virtual bool CanUseLocalNavigation() { return true; }

	// The navigator's entry: a direct route when one exists, else a graph route.
	AI_Waypoint_t *BuildRoute(const Vector &start, const Vector &goal, CBaseEntity *pTarget, float goalTolerance,
							  Navigation_t navType = NAVTYPE_GROUND, bool bSucceedNearGoal = false);
	virtual AI_Waypoint_t *BuildGraphRoute(const Vector &start, const Vector &goal, float goalTolerance);
	// endFlags and nodeID go onto the final waypoint.
	virtual AI_Waypoint_t *BuildDirectRoute(const Vector &start, const Vector &end, CBaseEntity *pTarget,
											int endFlags, int nodeID, int buildFlags, float goalTolerance);
	virtual AI_Waypoint_t *BuildArcRoute(const Vector &start, const Vector &center, float radius,
										 float arcDegrees, float stepDistance, bool bClockwise, float goalTolerance,
										 bool bFly);
	// A detour waypoint followed by the end waypoint.
	virtual AI_Waypoint_t *BuildDetourRoute(const Vector &start, const Vector &end, CBaseEntity *pTarget,
											int endFlags, int nodeID, float yaw, float distanceToBlocker,
											Navigation_t navType);
	virtual bool AllowsDirectRoutes() { return true; }

	// The cheapest node chain from one node to another, or null.
	AI_Waypoint_t *SearchGraph(int startNode, int endNode);
	// A random node chain at least minLength long; a non-zero direction steers it.
	AI_Waypoint_t *SearchRandomWalk(int startNode, float minLength, const Vector &direction);
	// A route between the position and the nearest node that one can be built
	// to (bToNode) or from; the node's id goes to *pNodeID (-1 for none).
	AI_Waypoint_t *RouteThroughNearestNode(const Vector &position, bool bToNode, float goalTolerance,
										   int *pNodeID);
	AI_Waypoint_t *RouteToGraphNode(const Vector &position, int buildFlags, int nodeID, float goalTolerance);
	AI_Waypoint_t *RouteFromGraphNode(const Vector &position, int buildFlags, int nodeID, float goalTolerance);
	// The moves a route from the position may start with, as build flags.
	int GetBuildFlagsForCaps(const Vector &position);

	// The node nearest the NPC, seen from where it stands; -1 for none.
	int NearestNodeToOuter();
	int NearestNodeToPoint(const Vector &position);
	// A waypoint on the node for the hull, moved as the node's type is; null
	// when the pool has none.
	AI_Waypoint_t *CreateNodeWaypoint(int hull, int nodeID, int flags);
	// Ends the reservations the route's nodes hold from now on.
	void UnlockRouteNodes(AI_Waypoint_t *pFirst);

	bool CanUseLink(CAI_Link *pLink, int fromNode);
	// Whether the link is still stale: rechecked at most once a frame, and not
	// again for a second after a failed recheck.
	bool RecheckStaleLink(int moveTypes, CAI_Link *pLink);
	bool TestLinkMoves(const Vector &from, const Vector &to, int moveTypes);
	bool FindDetourPoint(Navigation_t navType, const Vector &start, const Vector &end, float distanceToBlocker,
						 CBaseEntity *pTarget, Vector *pPoint);

	// Set for one retry: stale link marks are ignored until the next route.
	void SetSkipStaleCheck(bool bSkip) { m_bSkipStaleCheck = bSkip; }
	bool IsSkippingStaleCheck() const { return m_bSkipStaleCheck; }

private:
	// One open entry of the graph search: lowest total first, then lowest id.
	struct OpenEntry
	{
		float flTotal;
		int nNode;
	};

	// A ground or fly leg, with the detour and friendly-blocker fall-backs.
	AI_Waypoint_t *BuildStraightRoute(Navigation_t navType, const Vector &start, const Vector &end,
									  CBaseEntity *pTarget, int endFlags, int nodeID, float yaw, int buildFlags,
									  float goalTolerance, float limit);
	// A jump or climb leg: one probe test, one waypoint.
	AI_Waypoint_t *BuildSingleMoveRoute(Navigation_t navType, const Vector &start, const Vector &end,
										CBaseEntity *pTarget, int endFlags, int nodeID, float yaw);
	// The node chain from the search's parents, start to end; null when the
	// pool runs out.
	AI_Waypoint_t *RouteFromParents(int startNode, int endNode);
	Navigation_t LinkNavType(int fromNode, int toNode);
	Navigation_t MoveTypesToNavType(int moveTypes) const;
	// The link's move types for the NPC's hull that the NPC can make.
	int UsableMoveTypes(const CAI_Link *pLink) const;
	// Whether a jump-only link between two jump-down hints may be jumped.
	bool IsJumpDownLink(const CAI_Link *pLink, int fromNode) const;
	bool IsNodeAllStale(int nodeID) const;
	bool ProbeLeg(Navigation_t navType, const Vector &start, const Vector &end, unsigned int mask,
				  CBaseEntity *pTarget, int probeFlags, struct MoveProbeResult *pResult);
	void NavDebugText(const char *pszFormat, ...) __attribute__((format(printf, 2, 3)));

	float m_flLastStaleLinkCheckTime = 0.0f;
	bool m_bSkipStaleCheck = false;
	CAI_Network *m_pNetwork = nullptr;

	// Scratch of the graph search, kept between searches to spare allocations.
	std::vector<float> m_SearchCost;
	std::vector<float> m_SearchTotal;
	std::vector<int> m_SearchParent;
	std::vector<uint8_t> m_SearchState;
	std::vector<OpenEntry> m_SearchOpen;
};
