// CAI_Navigator: walks an NPC to its goal. Routes are straight lines, built
// only when a sweep of the NPC's hull from where it stands to the goal is
// clear; the NPC then moves along the line each think at the ground speed of
// the sequence its movement activity plays, and stops within the goal's
// tolerance or the route's goal distance.
#pragma once

#include "dlls/ai/ai_navgoal.h"

class CAI_BaseNPC;

class CAI_Navigator
{
public:
	explicit CAI_Navigator(CAI_BaseNPC *pOuter) : m_pOuter(pOuter) {}

	// Builds the straight route; false when the hull's sweep is blocked or
	// the goal has no position.
	bool SetGoal(const AI_NavGoal &goal, int flags = 0);
	bool IsGoalActive() const { return m_bGoalActive; }
	// The goal's position: the target entity's while it exists.
	Vector GetGoalTargetPos() const;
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

private:
	// How far from the goal the route ends.
	float ArrivalDistance() const;

	CAI_BaseNPC *m_pOuter;
	bool m_bGoalActive = false;
	AI_NavGoal m_Goal;
	int m_iMovementActivity = ACT_WALK;
	float m_flRouteGoalDistance = 0.0f;
};
