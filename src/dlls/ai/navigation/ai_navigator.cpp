/*
 * Holds an NPC's route with the state of following it, and answers how far and how long it still
 * is, what it leads to and whether the NPC fits at a place. The path exists from construction, but
 * the motor, move probe, local navigator and network are known only after Init. ResetNavigation
 * drops the route, while ResetMoveState clears just the steering and failure state. The distance
 * queries measure from the NPC's current position, so their answers change as it moves.
 */
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_debugoverlaytext.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_node.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/saverestore/ownedobjectsaveops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdarg>
#include <cstdio>

ConVar ai_debug_nav("ai_debug_nav", "0");
ConVar ai_use_clipped_paths("ai_use_clipped_paths", "1");
ConVar ai_no_node_cache("ai_no_node_cache", "0");

namespace
{
// Climb node info bits that make the node a standing place.
constexpr unsigned int NODE_CLIMB_STANDING_INFO = 0x1D;
// How high above the position the fit test sweeps the hull.
constexpr float FIT_SWEEP_HEIGHT = 0.01f;
} // namespace

const char *AI_GoalTypeName(int goalType)
{
	// The names follow the order of GoalType_t. A type added there without a name here would give
	// a null pointer, which the range check does not catch.
	static const char *const s_pszNames[NUM_GOALTYPES] = {
		"GOALTYPE_NONE",	 "GOALTYPE_TARGETENT",
		"GOALTYPE_ENEMY",	 "GOALTYPE_PATHCORNER",
		"GOALTYPE_LOCATION", "GOALTYPE_LOCATION_NEAREST_NODE",
		"GOALTYPE_FLANK",	 "GOALTYPE_COVER",
	};
	return goalType >= 0 && goalType < NUM_GOALTYPES ? s_pszNames[goalType] : "<unknown>";
}

// The pointers that Init fetches are not in this table, so Init has to supply them after a restore
// too.
DATADESC_BEGIN_ROOT(CAI_Navigator)
	DATADESC_MEMBER(m_navType, FIELD_INTEGER),
	DATADESC_CUSTOM(m_pPath, OwnedObjectSaveOps<CAI_Path>()),
	DATADESC_MEMBER(m_bValidateActivitySpeed, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bCalledStartMove, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_fNavComplete, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bNotOnNetwork, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bLastNavFailed, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flNextSimplifyTime, FIELD_TIME),
	DATADESC_MEMBER(m_bForcedSimplify, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flLastSuccessfulSimplifyTime, FIELD_TIME),
	DATADESC_MEMBER(m_flTimeLastAvoidanceTriangulate, FIELD_TIME),
	DATADESC_MEMBER(m_timePathRebuildMax, FIELD_FLOAT),
	DATADESC_MEMBER(m_timePathRebuildDelay, FIELD_FLOAT),
	DATADESC_MEMBER(m_timePathRebuildFail, FIELD_TIME),
	DATADESC_MEMBER(m_timePathRebuildNext, FIELD_TIME),
	DATADESC_MEMBER(m_fRememberStaleNodes, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bNoPathcornerPathfinds, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bLocalSucceedOnWithinTolerance, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hBigStepGroundEnt, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hLastBlockingEnt, FIELD_EHANDLE),
DATADESC_END(CAI_Navigator)

CAI_Navigator::CAI_Navigator(CAI_BaseNPC *pOuter) : CAI_Component(pOuter), m_pPath(std::make_unique<CAI_Path>()) {}

CAI_Navigator::~CAI_Navigator() = default;

// Copies the component pointers as they are now, so the NPC's components have to exist before this
// call; one created later stays unknown here.
void CAI_Navigator::Init(CAI_Network *pNetwork)
{
	CAI_BaseNPC *pOuter = GetOuter();
	m_pMotor = pOuter ? pOuter->GetMotor() : nullptr;
	m_pMoveProbe = pOuter ? pOuter->GetMoveProbe() : nullptr;
	m_pLocalNavigator = pOuter ? pOuter->GetLocalNavigator() : nullptr;
	m_pNetwork = pNetwork;
}

void AI_NavDebugTextV(CAI_BaseNPC *pNPC, const char *pszFormat, va_list args)
{
	// Tested before formatting, so the text costs little while the variable is off.
	if (!ai_debug_nav.GetBool() || !pNPC)
		return;
	char text[512];
	// Longer texts are cut to 511 characters and the terminator.
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	AI_DebugOverlayText(pNPC, "[Nav] %s", text);
}

void CAI_Navigator::NavDebugText(const char *pszFormat, ...) const
{
	va_list args;
	va_start(args, pszFormat);
	AI_NavDebugTextV(GetOuter(), pszFormat, args);
	va_end(args);
}

// Leaves the route alone and clears only what was gathered while following the earlier one.
void CAI_Navigator::OnNewGoal()
{
	NavDebugText("New Goal\n");
	ResetMoveState();
	m_fNavComplete = true;
}

// Has to read everything it needs from the old route before the path is cleared at the end: the
// stopping path, both activities and the nodes to unlock. With an empty path the earlier
// activities are kept.
void CAI_Navigator::ResetNavigation()
{
	OnRouteCleared();
	m_timePathRebuildMax = 0.0f;
	m_timePathRebuildDelay = 0.0f;
	m_timePathRebuildFail = 0.0f;
	m_timePathRebuildNext = 0.0f;
	if (CAI_BaseNPC *pOuter = GetOuter())
		pOuter->Forget(AI_MEMORY_PATH_FAILED);
	if (!m_pPath->IsEmpty())
	{
		CaptureStoppingPath();
		m_prevMoveActivity = m_pPath->GetMovementActivity();
		m_prevArrivalActivity = m_pPath->GetArrivalActivity();
		if (CAI_Pathfinder *pPathfinder = GetOuter() ? GetOuter()->GetPathfinder() : nullptr)
			pPathfinder->UnlockRouteNodes(m_pPath->GetCurWaypoint());
	}
	m_pPath->Clear();
}

void CAI_Navigator::ResetMoveState()
{
	m_SideStepTimer.Force();
	m_BlockedByNPCShortTimer.Force();
	m_BlockedByNPCLongTimer.Force();
	m_hBigStepGroundEnt = nullptr;
	m_bCalledStartMove = false;
	m_vPosBeginFailedSteer = Vector(0.0f, 0.0f, 0.0f);
	// A time that is never reached stands for no failed steering; the -1 values below likewise lie
	// before any game time.
	m_timeBeginFailedSteer = FLT_MAX;
	m_flLastSuccessfulSimplifyTime = -1.0f;
	// Null until Init has run, or when the NPC has no local navigator.
	if (m_pLocalNavigator)
		m_pLocalNavigator->ResetSteering();
	m_flLastNavFailTime = -1.0f;
	m_nNavFailCounter = 0;
}

// 0 gives the current waypoint, 1 the one after it. Null comes back when the route ends sooner or
// is empty.
const AI_Waypoint_t *CAI_Navigator::GetWaypoint(int ahead) const
{
	const AI_Waypoint_t *pWaypoint = m_pPath->GetCurWaypoint();
	for (int i = 0; i < ahead && pWaypoint; ++i)
		pWaypoint = pWaypoint->GetNext();
	return pWaypoint;
}

Vector CAI_Navigator::GetArrivalDirection() const
{
	return m_pPath->GetGoalDirection(GetOuter()->GetAbsOrigin());
}

float CAI_Navigator::GetPathDistanceToGoal() const
{
	return m_pPath->GetPathDistanceToGoal(GetOuter()->GetAbsOrigin());
}

float CAI_Navigator::GetPathTimeToGoal() const
{
	const float speed = GetOuter()->GetGroundSpeed();
	// An NPC that is not moving gets 0, which therefore does not mean that it has arrived. 300
	// units at speed 150 give 2 seconds.
	return speed > 0.0f ? GetPathDistanceToGoal() / speed : 0.0f;
}

float CAI_Navigator::GetCurWaypointDistance() const
{
	const AI_Waypoint_t *pCurrent = m_pPath->GetCurWaypoint();
	// Measured in the waypoint's own way of moving, so height does not count toward a ground
	// waypoint. Without a waypoint it is 0, the same as standing on it.
	return pCurrent ? MoveDistance(pCurrent->NavType(), GetOuter()->GetAbsOrigin(), pCurrent->vecLocation) : 0.0f;
}

float CAI_Navigator::GetPathRemaining() const
{
	const AI_Waypoint_t *pCurrent = m_pPath->GetCurWaypoint();
	if (!pCurrent)
		return 0.0f;
	return GetCurWaypointDistance() + m_pPath->GetPathLength();
}

// For an enemy or target goal the NPC is asked anew on each call, so the answer follows a change
// of enemy; other goals use the entity stored in the path.
CBaseEntity *CAI_Navigator::GetNavTargetEntity() const
{
	const int goalType = GetGoalType();
	if (goalType == GOALTYPE_ENEMY || goalType == GOALTYPE_TARGETENT)
		return GetOuter()->GetNavTargetEntity();
	return m_pPath->GetTarget();
}

Vector CAI_Navigator::GetNodePos(int nodeID) const
{
	// Without a network the world's origin comes back, which a caller cannot tell from a node
	// placed there.
	return m_pNetwork ? m_pNetwork->GetNodePosition(GetOuter()->GetHullType(), nodeID) : Vector(0.0f, 0.0f, 0.0f);
}

// Tests standing first where the node calls for it, then room for the hull at the node and,
// failing that, one step height above it.
bool CAI_Navigator::CanFitAtNode(int nodeID, unsigned int mask) const
{
	CAI_Node *pNode = m_pNetwork ? m_pNetwork->GetNode(nodeID) : nullptr;
	if (!m_pNetwork)
	{
		DevMsg("CanFitAtNode() called with no network!\n");
		return false;
	}
	if (!pNode)
		return false;
	CAI_BaseNPC *pOuter = GetOuter();
	const Vector position = pNode->GetPosition(pOuter->GetHullType());
	// Other nodes, such as those in the air, need only room for the hull and no floor.
	const bool bMustStand = pNode->GetType() == NODE_GROUND ||
							(pNode->GetType() == NODE_CLIMB && (pNode->GetInfo() & NODE_CLIMB_STANDING_INFO));
	// Without a move probe standing cannot be tested, and the node counts as unfit.
	if (bMustStand && !(pOuter->GetMoveProbe() && pOuter->GetMoveProbe()->CheckStandPosition(position, mask)))
		return false;
	if (CanFitAtPosition(position, mask, false))
		return true;
	// Something low on the node does not rule it out: with a step height of 18, a 10-unit block
	// fails the first test but is cleared by this one.
	return CanFitAtPosition(position + Vector(0.0f, 0.0f, pOuter->StepHeight()), mask, false);
}

// Only whether the hull starts in solid matters. The sweep is there to give the trace a length,
// and a hit along its 0.01 units is not looked at.
bool CAI_Navigator::CanFitAtPosition(const Vector &position, unsigned int mask, bool bIgnoreOnlySelf) const
{
	CAI_BaseNPC *pOuter = GetOuter();
	const int hull = pOuter->GetHullType();
	const Vector end = position + Vector(0.0f, 0.0f, FIT_SWEEP_HEIGHT);
	traceresult_t trace;
	if (bIgnoreOnlySelf)
	{
		CTraceFilterSimple filter(pOuter, pOuter->GetCollisionGroup());
		UTIL_TraceHullFiltered(position, end, AI_HullMins(hull), AI_HullMaxs(hull), mask, &filter, &trace);
	}
	else
	{
		// CanFitAtNode comes this way, so a node stays usable while an NPC or a player happens to
		// stand on it.
		CTraceFilterNoNPCsOrPlayer filter(pOuter, pOuter->GetCollisionGroup());
		UTIL_TraceHullFiltered(position, end, AI_HullMins(hull), AI_HullMaxs(hull), mask, &filter, &trace);
	}
	return !trace.m_bStartSolid;
}
