// AI_NavGoal: where an NPC is asked to go, how, and how close is close enough;
// the goal types, the goal flags carried into the route, and the flags that
// tell CAI_Navigator::SetGoal how to treat the state it had before.
#pragma once

#include "game_shared/animation/activity.h"
#include "ostrum1/mathlib/vector.h"

#include <cfloat>
#include <cstdint>

class CBaseEntity;

enum GoalType_t
{
	GOALTYPE_NONE = 0,
	// The NPC's target entity, the destination an offset from it.
	GOALTYPE_TARGETENT = 1,
	// The NPC's enemy (its last known position), the destination an offset from it.
	GOALTYPE_ENEMY = 2,
	// A chain of path corners from the NPC's goal entity on.
	GOALTYPE_PATHCORNER = 3,
	GOALTYPE_LOCATION = 4,
	// From the node nearest the NPC to the node nearest the destination.
	GOALTYPE_LOCATION_NEAREST_NODE = 5,
	GOALTYPE_FLANK = 6,
	GOALTYPE_COVER = 7,

	NUM_GOALTYPES,
};

// The goal type's name for debug texts; "<unknown>" outside the table.
const char *AI_GoalTypeName(int goalType);

// Goal flags, copied into the route; other bits are carried through as they are.
enum GoalFlags_t
{
	// Turn toward the goal when it is set.
	GOALFLAG_YAW_TO_DEST = 0x1,
	// Path corners are walked corner to corner, without route search.
	GOALFLAG_NO_PATHCORNER_ROUTING = 0x4,
};

// How CAI_Navigator::SetGoal treats the state it had before.
enum SetGoalFlags_t
{
	// Clear the navigation state first.
	NAVGOAL_CLEAR_STATE = 0x1,
	// Forget the route's target and target offset.
	NAVGOAL_CLEAR_TARGET = 0x2,
	// Clear the route when no route is found.
	NAVGOAL_DISCARD_ON_FAIL = 0x4,
	// A failed route does not fail the NPC's task.
	NAVGOAL_NO_TASK_FAIL = 0x8,
};

// The tolerance that keeps the route's (or takes the NPC's default).
constexpr float AIN_DEF_TOLERANCE = -1.0f;
// The tolerance of the hull's y extent.
constexpr float AIN_HULL_TOLERANCE = -2.0f;
// A destination that gives no position.
inline const Vector AIN_NO_DEST(FLT_MAX, FLT_MAX, FLT_MAX);
// A target argument that names no entity: the goal keeps what its type gives.
inline CBaseEntity *const AIN_DEF_TARGET = reinterpret_cast<CBaseEntity *>(static_cast<std::uintptr_t>(1));

struct AI_NavGoal
{
	AI_NavGoal() = default;
	AI_NavGoal(int type, const Vector &dest, int activity = ACT_WALK, float tol = AIN_DEF_TOLERANCE, int goalFlags = 0,
			   CBaseEntity *pTarget = AIN_DEF_TARGET)
	{
		Init(type, dest, activity, tol, goalFlags, pTarget);
	}

	void Init(int type, const Vector &dest, int activity, float tol, int goalFlags,
			  CBaseEntity *pTarget = AIN_DEF_TARGET);
	// Whether target names an entity (neither null nor the default marker).
	bool HasRealTarget() const { return target != nullptr && target != AIN_DEF_TARGET; }

	int goalType = GOALTYPE_NONE;
	Vector destination = AIN_NO_DEST;
	int destinationNode = -1;
	int movementActivity = ACT_WALK;
	int arrivalActivity = ACT_INVALID;
	int arrivalSequence = -1;
	float tolerance = AIN_DEF_TOLERANCE;
	float maxInitialSimplifyDist = -1.0f;
	int flags = 0;
	CBaseEntity *target = AIN_DEF_TARGET;
};

inline void AI_NavGoal::Init(int type, const Vector &dest, int activity, float tol, int goalFlags,
							 CBaseEntity *pTarget)
{
	goalType = type;
	destination = dest;
	destinationNode = -1;
	movementActivity = activity;
	arrivalActivity = ACT_INVALID;
	arrivalSequence = -1;
	tolerance = tol;
	maxInitialSimplifyDist = -1.0f;
	flags = goalFlags;
	target = pTarget;
}
