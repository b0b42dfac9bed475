// AI_Waypoint_t: one point of an NPC's route.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

// Waypoint flag: the waypoint is a path corner, its entity kept with it.
constexpr int AI_WAYPOINT_PATH_CORNER = 0x2;

struct AI_Waypoint_t
{
	Vector m_vecLocation{0.0f, 0.0f, 0.0f};
	int m_fWaypointFlags = 0;
	EHANDLE m_hPathCorner;
};
