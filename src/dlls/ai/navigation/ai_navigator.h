// CAI_Navigator: walks an NPC to its goal. Routes are straight lines, built
// only when a sweep of the NPC's hull from where it stands to the goal is
// clear; the NPC then moves along the line each think at the ground speed of
// the sequence its movement activity plays, and stops within the goal's
// tolerance or the route's goal distance. A path-corner goal is a route of
// waypoints instead: the goal corner and the path track after it. Passing the
// corner makes the next one the goal and the route runs on from there, so a
// chain that loops back is followed round and round.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/ai_movementsink.h"
#include "dlls/ai/navigation/ai_navgoal.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "game_shared/datadesc/datadesc.h"

#include <vector>

class CAI_BaseNPC;
class CAI_Network;
class ConVar;

// When non-zero, navigation prints its reasons as "[Nav] ..." debug texts.
extern ConVar ai_debug_nav;
class IRestore;
class ISave;

class CAI_Navigator : public CAI_Component, public CAI_DefMovementSink
{
public:
	CLASS_ALIASES_ROOT(CAI_Navigator);
	DATADESC_DECLARE();

	explicit CAI_Navigator(CAI_BaseNPC *pOuter) : CAI_Component(pOuter) {}

	// Takes the level's node network.
	void Init(CAI_Network *pNetwork) { m_pNetwork = pNetwork; }
	CAI_Network *GetNetwork() const { return m_pNetwork; }
	// How the NPC moves now; the walk of this navigator is on the ground.
	Navigation_t GetNavType() const { return NAVTYPE_GROUND; }

	// Builds the straight route; false when the hull's sweep is blocked or
	// the goal has no position.
	bool SetGoal(const AI_NavGoal &goal, int flags = 0);
	bool IsGoalActive() const { return m_bGoalActive; }
	// The goal's type; none once the goal is reached or given up.
	int GetGoalType() const { return m_Goal.m_iType; }
	// Whether path-corner goals are planned between the corners; an NPC that
	// steers itself along the corners switches it off.
	void SetPathcornerPathfinding(bool bOn) { m_bPathcornerPathfinding = bOn; }
	bool IsPathcornerPathfinding() const { return m_bPathcornerPathfinding; }
	// The route's waypoints: the current one, the one after it and the one
	// after that; null past the route's end.
	const AI_Waypoint_t *GetCurWaypoint() const { return GetWaypoint(0); }
	const AI_Waypoint_t *GetNextWaypoint() const { return GetWaypoint(1); }
	const AI_Waypoint_t *GetWaypoint(int ahead) const;
	Vector GetCurWaypointPos() const;
	// The current waypoint is the route's last.
	bool CurWaypointIsGoal() const;
	// Passes the current waypoint, firing a path corner's pass output. The
	// route's last waypoint is not passed; a path corner reached becomes the
	// NPC's goal entity and the route is rebuilt from it.
	void AdvancePath();
	// The goal's position: the target entity's while it exists.
	Vector GetGoalTargetPos() const;
	// The entity the active goal leads to; null without one.
	CBaseEntity *GetGoalTarget() const { return m_bGoalActive ? m_Goal.m_hTarget.Get() : nullptr; }
	void SetMovementActivity(int activity);
	int GetMovementActivity() const { return m_iMovementActivity; }
	// The route ends this close to the goal (when above the tolerance).
	void SetRouteGoalDistance(float distance) { m_flRouteGoalDistance = distance; }
	float GetRouteGoalDistance() const { return m_flRouteGoalDistance; }
	// Ends the route; the NPC stands with its idle sequence.
	void StopMoving(bool bImmediate = true);
	// Whether the NPC's hull is clear of solid at the position.
	bool CanFitAtPosition(const Vector &position, unsigned int mask, bool bIgnoreTransients = false) const;
	// The horizontal distance left to walk.
	float GetPathDistanceToGoal() const;
	// The distance left over the NPC's ground speed; 0 when either is 0.
	float GetPathTimeToGoal() const;
	// One think's walk along the route.
	void Move(float interval);
	// Forgets the goal and the route.
	void ClearGoal();
	// Writes and reads the goal in a block of the navigator's own, so that a
	// restored NPC can build its route again.
	void SaveGoal(ISave &save) const;
	void RestoreGoal(IRestore &restore);
	// Builds the route to the kept goal again; false when it cannot.
	bool RefindPathToGoal();

private:
	// How far from the goal the route ends.
	float ArrivalDistance() const;
	// The waypoints of the goal's corner and the corner after it.
	bool BuildPathCornerRoute();
	// One think's walk toward the current waypoint.
	void MoveAlongRoute(float interval);

	CAI_Network *m_pNetwork = nullptr;
	bool m_bGoalActive = false;
	AI_NavGoal m_Goal;
	int m_iMovementActivity = ACT_WALK;
	float m_flRouteGoalDistance = 0.0f;
	bool m_bPathcornerPathfinding = true;
	std::vector<AI_Waypoint_t> m_Route;
	size_t m_iCurWaypoint = 0;
};
