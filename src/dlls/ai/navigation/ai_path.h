// CAI_Path: an NPC's route. It owns the waypoint chain the navigator walks
// (the head is the waypoint being walked to) and keeps the goal's data beside
// it: goal type and position, tolerances, movement and arrival activities, and
// the wanted arrival direction and speed. Queries on an empty route give
// neutral answers; the chain is not saved, the goal data is.
#pragma once

#include "dlls/ai/navigation/ai_waypoint.h"
#include "game_shared/animation/activity.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

class CBaseEntity;

class CAI_Path
{
public:
	CLASS_ALIASES_ROOT(CAI_Path);
	DATADESC_DECLARE();

	CAI_Path();
	virtual ~CAI_Path() = default;
	CAI_Path(const CAI_Path &) = delete;
	CAI_Path &operator=(const CAI_Path &) = delete;

	// Empties the chain and the goal data; the waypoint tolerance and the last
	// node reached stay.
	void Clear();
	// Empties the chain only.
	void ClearWaypoints();

	AI_Waypoint_t *GetCurWaypoint() const { return m_waypoints.GetFirst(); }
	AI_Waypoint_t *GetLastWaypoint() const { return m_waypoints.GetLast(); }
	bool IsEmpty() const { return m_waypoints.IsEmpty(); }

	// The route becomes pChain; with bSetGoalPosFromLast its last waypoint is
	// the goal and gives the goal position.
	void SetWaypoints(AI_Waypoint_t *pChain, bool bSetGoalPosFromLast = false);
	void PrependWaypoints(AI_Waypoint_t *pChain);
	// False, with the route unchanged, when the pool has no waypoint left.
	bool PrependWaypoint(const Vector &position, Navigation_t navType, int flags);
	// Passes the current waypoint: the new last waypoint, or null when the
	// route had no goal (its end then becomes the goal). A goal waypoint is
	// never passed and is returned as it is.
	AI_Waypoint_t *NextWaypoint();

	// Queries of the current waypoint.
	const Vector &CurWaypointPos() const;
	const Vector &NextWaypointPos() const;
	float CurWaypointYaw() const;
	Navigation_t CurWaypointNavType() const;
	int CurWaypointFlags() const;
	bool CurWaypointIsGoal() const;

	// Route length from the current waypoint to the goal; 0 when empty.
	float GetPathLength();
	// Distance from a position along the route to the goal; 0 when empty.
	float GetPathDistanceToGoal(const Vector &from);

	void SetGoalType(int type);
	int GoalType() const { return m_goalType; }
	void SetGoalPosition(const Vector &position);
	// Takes the goal position from the last waypoint, which becomes the goal;
	// returns it, or null for an empty route.
	AI_Waypoint_t *ResetGoalPosition();
	const Vector &ActualGoalPosition() const { return m_goalPos; }
	bool GoalPositionSet() const { return m_bGoalPosSet; }
	// The goal target's own position: the goal position without the offset.
	Vector GetGoalTargetPosition() const { return m_goalPos - m_vecTargetOffset; }
	void SetTargetOffset(const Vector &offset) { m_vecTargetOffset = offset; }
	const Vector &GetTargetOffset() const { return m_vecTargetOffset; }
	void SetTarget(CBaseEntity *pTarget) { m_target = pTarget; }
	CBaseEntity *GetTarget() const { return m_target.Get(); }

	void SetGoalTolerance(float tolerance) { m_goalTolerance = tolerance; }
	float GetGoalTolerance() const { return m_goalTolerance; }
	void SetWaypointTolerance(float tolerance) { m_waypointTolerance = tolerance; }
	float GetWaypointTolerance() const { return m_waypointTolerance; }
	void SetGoalFlags(int flags) { m_goalFlags = flags; }
	int GoalFlags() const { return m_goalFlags; }
	void SetGoalStoppingDistance(float distance) { m_goalStoppingDistance = distance; }
	float GetGoalStoppingDistance() const { return m_goalStoppingDistance; }
	float GetStartTime() const { return m_routeStartTime; }
	int GetLastNodeReached() const { return m_lastNodeReached; }

	void SetMovementActivity(Activity activity) { m_activity = activity; }
	Activity GetMovementActivity() const { return m_activity; }
	void SetMovementSequence(int sequence) { m_sequence = sequence; }
	int GetMovementSequence() const { return m_sequence; }
	// A new arrival activity drops the arrival sequence resolved from the old one.
	void SetArrivalActivity(Activity activity);
	void SetArrivalSequence(int sequence) { m_arrivalSequence = sequence; }
	// -1 while the route has no waypoint.
	Activity GetArrivalActivity() const;
	int GetArrivalSequence() const;

	void SetGoalDirection(const Vector &direction);
	void SetGoalDirection(CBaseEntity *pTarget);
	Vector GetGoalDirection(const Vector &from) const;
	void SetGoalSpeed(float speed) { m_goalSpeed = speed; }
	void SetGoalSpeed(CBaseEntity *pTarget);
	float GetGoalSpeed(const Vector &from) const;

private:
	// The waypoint before the last, or null when the last is the only one.
	AI_Waypoint_t *WaypointBeforeLast() const;

	WaypointChain m_waypoints;
	float m_goalTolerance = 0.0f;
	Activity m_activity = ACT_INVALID;
	int m_sequence = -1;
	EHANDLE m_target;
	Vector m_vecTargetOffset{0.0f, 0.0f, 0.0f};
	float m_waypointTolerance = 0.1f;
	Activity m_arrivalActivity = ACT_INVALID;
	int m_arrivalSequence = -1;
	int m_lastNodeReached = -1;
	bool m_bGoalPosSet = false;
	Vector m_goalPos{0.0f, 0.0f, 0.0f};
	bool m_bGoalTypeSet = false;
	int m_goalType = 0;
	int m_goalFlags = 0;
	float m_routeStartTime = 0.0f;
	Vector m_goalDirection{0.0f, 0.0f, 0.0f};
	EHANDLE m_goalDirectionTarget;
	float m_goalSpeed = -1.0f;
	EHANDLE m_goalSpeedTarget;
	float m_goalStoppingDistance = 0.0f;
};
