// AI_Waypoint_t: one point of an NPC's route.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

// Pending (P): navigation types of a waypoint and of a move test.
enum Navigation_t
{
	NAVTYPE_NONE = -1,
	NAVTYPE_GROUND = 0,
	NAVTYPE_JUMP = 1,
	NAVTYPE_FLY = 2,
	NAVTYPE_CLIMB = 3,
};
// End pending (P)

// Waypoint flag: the waypoint is a path corner, its entity kept with it.
constexpr int AI_WAYPOINT_PATH_CORNER = 0x2;

struct AI_Waypoint_t
{
	Vector m_vecLocation{0.0f, 0.0f, 0.0f};
	int m_fWaypointFlags = 0;
	EHANDLE m_hPathCorner;
};
