// CAI_Navigator: the NPC's navigation component. It turns a goal (an entity,
// the enemy, a chain of path corners, a position, a direction, a random walk
// or an arc) into a route through the pathfinder, rebuilds a failed route on
// its retry timers, keeps a stopping path that lets the NPC finish a jump or
// climb when its goal changes, and walks the route every think through the
// local navigator and the motor, answering their movement events.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/ai_movementsink.h"
#include "dlls/ai/ai_simtimer.h"
#include "dlls/ai/navigation/ai_localmovegoal.h"
#include "dlls/ai/navigation/ai_navgoal.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <cfloat>
#include <cstdarg>
#include <memory>

class CAI_BaseNPC;
class CAI_LocalNavigator;
class CAI_Motor;
class CAI_MoveProbe;
class CAI_Network;
class ConVar;
class IRestore;
class ISave;
class QAngle;
struct MoveProbeResult;

// When non-zero, navigation prints its reasons as "[Nav] ..." debug texts.
extern ConVar ai_debug_nav;
// The NPC's debug text, prefixed "[Nav] ", while "ai_debug_nav" is on.
void AI_NavDebugTextV(CAI_BaseNPC *pNPC, const char *pszFormat, va_list args);
// When non-zero, ground routes capture stopping paths too (jumps and climbs always do).
extern ConVar ai_use_clipped_paths;

// What CAI_Navigator::ProgressFlyPath checks for an NPC that moves itself along its route.
struct AI_ProgressFlyPathParams
{
	unsigned int collisionMask = 0;
	float strictPointTolerance = 32.0f;
	float blockTolerance = 0.0f;
	float waypointTolerance = 100.0f;
	float goalTolerance = 12.0f;
	// 0 ignores blocks, 1 triangulates around them, 2 advances past a blocking NPC.
	int blockHelp = 0;
	CBaseEntity *pTarget = nullptr;
	bool bTrySimplify = true;
};

// What CAI_Navigator::ProgressFlyPath found.
enum AI_NpcProgress_t
{
	AINPP_NO_CHANGE = 0,
	AINPP_ADVANCED = 1,
	AINPP_COMPLETE = 2,
};

class CAI_Navigator : public CAI_Component, public CAI_DefMovementSink
{
public:
	CLASS_ALIASES_ROOT(CAI_Navigator);
	DATADESC_DECLARE();

	explicit CAI_Navigator(CAI_BaseNPC *pOuter);
	~CAI_Navigator() override;
	CAI_Navigator(const CAI_Navigator &) = delete;
	CAI_Navigator &operator=(const CAI_Navigator &) = delete;

	// Binds the outer NPC's motor, move probe and local navigator and the node graph.
	virtual void Init(CAI_Network *pNetwork);

	// ---- Goals
	virtual bool SetGoal(const AI_NavGoal &goal, int flags = 0);
	// A goal on an entity (invalid for null), offset from it.
	virtual bool SetGoalTarget(CBaseEntity *pTarget, const Vector &offset);
	// Movement (V)
	virtual bool SimplifyPath(bool bFirstForPath = false, float maxDistance = -1.0f);
	virtual void OnScheduleChange();
	// The per-think entry: true when the NPC moved.
	virtual bool Move(float interval = 0.1f);
	// End movement (V)
	// Called when the route is cleared; nothing in the base.
	virtual void OnRouteCleared() {}
	virtual void OnNewGoal();
	// Movement (V)
	virtual void OnNavComplete();
	// One step of each kind; a probe outcome.
	virtual int MoveGroundStep();
	virtual int MoveClimb();
	virtual int MoveJump();
	virtual int RunLocalMove(LocalMoveGoal &goal);
	virtual void BuildLocalMoveGoal(LocalMoveGoal *pGoal);
	// Whether the current waypoint was reached; *pOutcome the step's outcome.
	virtual bool CheckWaypointReached(int *pOutcome);
	// End movement (V)
	// The route from the NPC (or the end of its stopping path) to the goal position.
	virtual bool BuildRoute();
	// Whether the route's first waypoint may be dropped when the NPC stands beside its leg.
	virtual bool CanTrimRouteStart() { return true; }
	// Fills pChain with the rest of the route the NPC would walk before stopping.
	virtual bool BuildStoppingPath(WaypointChain &chain);

	// Movement (V)
	// ---- Movement events (offered to the NPC first)
	float QueryYawSpeed() override;
	bool OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override;
	bool OnObstructionBeforeSteer(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override;
	bool OnSteerFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override;
	bool OnLocalNavigationFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override;
	bool OnStopDistanceShort(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override;
	bool OnMoveBlocked(int *pOutcome) override;
	bool OnMoveStalled(const LocalMoveGoal &goal) override;
	bool OnMoveExecuteFailed(const LocalMoveGoal &goal, const MoveProbeResult &result, MotorMoveResult motorResult,
							 int *pOutcome) override;
	// End movement (V)

	bool UpdateGoalPosition(const Vector &position);
	// One waypoint straight at the position; always true.
	bool SetDirectGoal(const Vector &position, Navigation_t navType = NAVTYPE_GROUND);
	bool SetVectorGoal(const Vector &direction, float distance, float minDistance = 0.0f, bool bSlide = false);
	bool SetVectorGoalFromTarget(const Vector &position, float minDistance = 0.0f, bool bSlide = false);
	bool SetRandomGoal(float minPathLength, const Vector &direction = Vector(0.0f, 0.0f, 0.0f));
	bool SetRandomGoal(const Vector &from, float minPathLength, const Vector &direction = Vector(0.0f, 0.0f, 0.0f));
	bool SetWanderGoal(float minDistance, float maxDistance);
	bool SetRadialGoal(const Vector &center, float radius, float arcDegrees, float stepDistance, bool bClockwise,
					   bool bFly);
	// Forgets the goal and the route; always true.
	bool ClearGoal();
	// Ends movement: through the stopping path unless immediate, else by completing.
	bool StopMoving(bool bImmediate = true);
	bool FindPath(bool bFailTaskOnError, bool bRetryWithoutStale = false);
	// Builds the route to the kept goal again (after a restore); false without a goal or a route.
	bool RefindPathToGoal(bool bSignalTaskStatus = false);
	// Frees a held stopping path unless it starts with a jump or climb leg.
	void DiscardStoppingPath();
	// Whether a stopping path is held.
	bool HasStoppingPath() const { return !m_stoppingPath.IsEmpty(); }
	const WaypointChain &GetStoppingPath() const { return m_stoppingPath; }
	float GetStoppingPathTime() const { return m_flStoppingPathTime; }

	// ---- Arrival settings
	void SetMovementActivity(Activity activity);
	void SetMovementSequence(int sequence);
	void SetArrivalActivity(Activity activity);
	void SetArrivalSequence(int sequence);
	void SetArrivalDirection(const Vector &direction);
	void SetArrivalDirection(const QAngle &angles);
	void SetArrivalDirection(CBaseEntity *pTarget);
	void SetArrivalSpeed(float speed);
	void SetGoalStoppingDistance(float distance);
	void SetGoalEnt(CBaseEntity *pGoalEnt);

	// ---- Queries
	int GetGoalType() const { return m_pPath->GoalType(); }
	// The route has a waypoint.
	bool IsGoalActive() const { return !m_pPath->IsEmpty(); }
	int GetGoalFlags() const { return m_pPath->GoalFlags(); }
	int GetCurWaypointFlags() const { return m_pPath->CurWaypointFlags(); }
	bool CurWaypointIsGoal() const { return m_pPath->CurWaypointIsGoal(); }
	const Vector &GetCurWaypointPos() const { return m_pPath->CurWaypointPos(); }
	AI_Waypoint_t *GetCurWaypoint() const { return m_pPath->GetCurWaypoint(); }
	// The waypoint ahead of the current one (0 is the current); null past the end.
	const AI_Waypoint_t *GetWaypoint(int ahead) const;
	const AI_Waypoint_t *GetNextWaypoint() const { return GetWaypoint(1); }
	const Vector &GetGoalPos() const { return m_pPath->ActualGoalPosition(); }
	Vector GetGoalTargetPos() const { return m_pPath->GetGoalTargetPosition(); }
	float GetGoalTolerance() const { return m_pPath->GetGoalTolerance(); }
	void SetGoalTolerance(float tolerance) { m_pPath->SetGoalTolerance(tolerance); }
	float GetWaypointTolerance() const { return m_pPath->GetWaypointTolerance(); }
	Activity GetMovementActivity() const { return m_pPath->GetMovementActivity(); }
	int GetMovementSequence();
	int GetArrivalSequence(int curSequence = -1);
	Activity GetArrivalActivity() const { return m_pPath->GetArrivalActivity(); }
	Vector GetArrivalDirection() const;
	float GetArrivalSpeed();
	float GetPathDistanceToGoal() const;
	float GetPathTimeToGoal() const;
	float GetCurWaypointDistance() const;
	// The leg to the current waypoint plus the route's length from there.
	float GetPathRemaining() const;
	CBaseEntity *GetGoalTarget() const { return m_pPath->GetTarget(); }
	// The NPC's own navigation target for enemy and target-entity goals, else the route's target.
	CBaseEntity *GetNavTargetEntity() const;
	// The node's position for the NPC's hull.
	Vector GetNodePos(int nodeID) const;

	// ---- Fit tests
	bool CanFitAtNode(int nodeID, unsigned int mask) const;
	// Whether the NPC's hull fits at the position; unless bIgnoreOnlySelf NPCs and players are ignored too.
	bool CanFitAtPosition(const Vector &position, unsigned int mask, bool bIgnoreOnlySelf = false) const;

	// ---- State
	Navigation_t GetNavType() const { return static_cast<Navigation_t>(m_navType); }
	void SetNavType(Navigation_t navType) { m_navType = navType; }
	bool IsNavComplete() const { return m_fNavComplete; }
	bool LastNavFailed() const { return m_bLastNavFailed; }
	CAI_Path *GetPath() const { return m_pPath.get(); }
	CAI_Network *GetNetwork() const { return m_pNetwork; }
	CAI_Motor *GetMotor() const { return m_pMotor; }
	CAI_MoveProbe *GetMoveProbe() const { return m_pMoveProbe; }
	CAI_LocalNavigator *GetLocalNavigator() const { return m_pLocalNavigator; }
	void SetRememberStaleNodes(bool bRemember) { m_fRememberStaleNodes = bRemember; }
	void SetPathcornerPathfinding(bool bPathfind) { m_bNoPathcornerPathfinds = !bPathfind; }
	bool IsPathcornerPathfinding() const { return !m_bNoPathcornerPathfinds; }
	void SetLocalSucceedOnWithinTolerance(bool bSucceed) { m_bLocalSucceedOnWithinTolerance = bSucceed; }
	void SetValidateActivitySpeed(bool bValidate) { m_bValidateActivitySpeed = bValidate; }
	// Route retrying: retried for timeMax seconds (0: never), delay seconds apart.
	void SetRouteSearchTime(float timeMax) { m_timePathRebuildMax = timeMax; }
	float GetRouteSearchTime() const { return m_timePathRebuildMax; }
	void SetRouteRetryDelay(float delay) { m_timePathRebuildDelay = delay; }
	CBaseEntity *GetBigStepGroundEnt() const { return m_hBigStepGroundEnt.Get(); }
	CBaseEntity *GetLastBlockingEnt() const { return m_hLastBlockingEnt.Get(); }
	void SetLastBlockingEnt(CBaseEntity *pBlocker) { m_hLastBlockingEnt = pBlocker; }

	// Clears the route (capturing a stopping path first) and the retry timers.
	void ResetNavigation();
	// Forgets what the movement of the last route left behind.
	void ResetMoveState();

	// ---- Movement (V)
	bool AdvancePath();
	void OnNavFailed(int failCode, bool bRetry = false);
	void NavFailedNoTask(bool bNotify = true);
	bool GetPointAlongPath(Vector *pPoint, float distance, bool bStopAtTransitions = false);
	int ProgressFlyPath(const AI_ProgressFlyPathParams &params);
	float MovementCost(int moveTypes, const Vector &from, const Vector &to);
	void DrawRoute();
	// End movement (V)

	// ---- Save data beside the data description
	void SaveNavigator(ISave &save);
	void RestoreNavigator(IRestore &restore);

protected:
	// The NPC's debug text, prefixed "[Nav] ", while "ai_debug_nav" is on.
	void NavDebugText(const char *pszFormat, ...) const __attribute__((format(printf, 2, 3)));

private:
	void ApplyGoal(const AI_NavGoal &goal, int flags, bool *pResult);
	bool BuildRouteForGoal();
	bool BuildPathCornerRoute(CBaseEntity *pCorner);
	// Clears the waypoints only.
	void ClearWaypoints() { m_pPath->ClearWaypoints(); }
	void CaptureStoppingPath();
	bool UseStoppingPath();
	bool FindVectorDestination(Vector *pDestination, const Vector &direction, float distance, float minDistance,
							   bool bSlide);
	void DebugGoalSet() const;
	void DebugGoalFailed(const AI_NavGoal &goal) const;

	// Movement (V)
	// The knobs of one simplification; a long limit stretches them.
	struct SimplifyParams
	{
		float scanDist = 143.9f;
		float farLimit = 144.0f;
		float stepDist = 6.0f;
		int maxTests = 1;
		int nTests = 0;
	};
	void EndClimbIfClimbing();
	// Clears the step's blocked-by-NPC flag, puts m_navType right for the
	// waypoint and simplifies on its timer; false for a fly waypoint of a walker.
	bool PrepareGroundMove();
	// Whether an NPC in the way of a climb keeps it from going on.
	bool ClimbBlockerMatters(CAI_BaseNPC *pBlocker, const Vector &direction) const;
	// A physics object too heavy or fixed to push and big enough to fill a node.
	static bool IsLargeUnmovableBlocker(CBaseEntity *pBlocker);
	// Marks the links the last failed move used as stale; true when one was.
	bool MarkFailedLinks();
	// Advances to the first passed waypoint the NPC can stand at and puts it there.
	bool SkipAheadOnRoute();
	// Whether the probe was stopped by an NPC that this one should wait for.
	bool CheckBlockingNPC(const MoveProbeResult &probe);
	// Prepends a detour around the obstruction ahead; at most once a frame.
	bool TriangulateObstacle(float clearDistance, const MoveProbeResult &probe);
	// Whether sidestepping round a blocker made a detour (at most every 5 s).
	bool TrySideStep(LocalMoveGoal &goal);
	// The current waypoint's arrival tolerance for OnObstructionBeforeSteer.
	float ObstructionTolerance(const LocalMoveGoal &goal, float clearDistance) const;
	// Whether the blocker is the NPC's ground entity and one it may step onto.
	bool TakeBigStepGroundEnt(CBaseEntity *pBlocker, float distance);
	bool SimplifyQuick(SimplifyParams &params);
	bool ScanForward(SimplifyParams &params, AI_Waypoint_t *pWaypoint, const Vector &position, float available,
					 bool bSkipTest, bool bPassedDetour);
	bool SimplifyForward(float maxDistance);
	bool IsAhead(const Vector &position) const;
	bool CutNodeCorner();
	// The direct probe the simplification makes from the NPC to the position.
	bool ProbeSimplifiedMove(const Vector &position, bool bPassedDetour);
	// Makes a waypoint at the position the current one, dropping those before it.
	void SkipToPosition(AI_Waypoint_t *pWaypoint, const Vector &position);
	// End movement (V)

	int m_navType = NAVTYPE_GROUND;
	bool m_fNavComplete = false;
	bool m_bLastNavFailed = false;
	CAI_Motor *m_pMotor = nullptr;
	CAI_MoveProbe *m_pMoveProbe = nullptr;
	CAI_LocalNavigator *m_pLocalNavigator = nullptr;
	CAI_Network *m_pNetwork = nullptr;
	std::unique_ptr<CAI_Path> m_pPath;
	WaypointChain m_stoppingPath;
	float m_flStoppingPathTime = -1.0f;
	Activity m_prevMoveActivity = ACT_RESET;
	Activity m_prevArrivalActivity = ACT_RESET;
	bool m_bValidateActivitySpeed = true;
	bool m_bCalledStartMove = false;
	bool m_bNotOnNetwork = false;
	float m_flNextSimplifyTime = 0.0f;
	bool m_bForcedSimplify = false;
	float m_flLastSuccessfulSimplifyTime = -1.0f;
	float m_flTimeLastAvoidanceTriangulate = -1.0f;
	float m_timePathRebuildMax = 0.0f;
	float m_timePathRebuildDelay = 0.0f;
	float m_timePathRebuildFail = 0.0f;
	float m_timePathRebuildNext = 0.0f;
	bool m_fRememberStaleNodes = true;
	bool m_bNoPathcornerPathfinds = false;
	bool m_bLocalSucceedOnWithinTolerance = false;
	CSimTimer m_SideStepTimer{5.0f, true};
	EHANDLE m_hBigStepGroundEnt;
	EHANDLE m_hLastBlockingEnt;
	Vector m_vPosBeginFailedSteer{0.0f, 0.0f, 0.0f};
	float m_timeBeginFailedSteer = FLT_MAX;
	int m_nNavFailCounter = 0;
	float m_flLastNavFailTime = -1.0f;

	// Movement (V)
	// Blocked-by-NPC bookkeeping: the flag of this step, the blocker, and its two timers.
	bool m_bBlockedByNPCThisStep = false;
	EHANDLE m_hBlockingNPC;
	CSimTimer m_BlockedByNPCShortTimer{0.25f, true};
	CSimTimer m_BlockedByNPCLongTimer{3.0f, true};
	// End movement (V)
};
