// LocalMoveGoal: one think's step of a route, handed from the navigator through
// the local navigator and the steering solvers to the motor. Built afresh for
// every step and never saved.
#pragma once

#include "dlls/ai/navigation/ai_movetrace.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "ostrum1/mathlib/vector.h"

class CAI_Path;
class CBaseEntity;

// LocalMoveGoal flags.
// The step's target is the route's goal waypoint.
constexpr int LOCALMOVE_TARGET_IS_GOAL = 0x1;
// Set by the navigator's event handlers: stop after this step; a clipped step
// then spends the whole move interval.
constexpr int LOCALMOVE_STOP_AFTER_STEP = 0x2;
// The waypoint after the target has another navigation type.
constexpr int LOCALMOVE_TARGET_IS_TRANSITION = 0x4;
constexpr int LOCALMOVE_NO_STEER = 0x8;
constexpr int LOCALMOVE_NO_TRIANGULATE = 0x10;

struct LocalMoveGoal
{
	// The current waypoint's position.
	Vector target{0.0f, 0.0f, 0.0f};
	// Unit direction toward the target (horizontal on the ground).
	Vector dir{0.0f, 0.0f, 0.0f};
	// Facing direction; starts as dir.
	Vector facing{0.0f, 0.0f, 0.0f};
	// The motor's ideal speed for the movement sequence.
	float speed = 0.0f;
	// Distance to the target; the event handlers may shorten it to the clear distance.
	float maxDistance = 0.0f;
	// speed x the motor's move interval, at most maxDistance.
	float plannedTravel = 0.0f;
	int navType = NAVTYPE_GROUND;
	// The navigation target entity; reaching it is not a block.
	CBaseEntity *moveTarget = nullptr;
	int flags = 0;
	CAI_Path *route = nullptr;
	// Set by the local navigator once it has probed.
	bool traced = false;
	// The latest probe of the move.
	MoveProbeResult directProbe;
	// The probe that covers this think's travel, blocked or not.
	MoveProbeResult blockedProbe;
};
