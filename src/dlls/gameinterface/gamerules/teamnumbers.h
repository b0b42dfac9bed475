// The team numbers every game has before its own teams: players on no team
// yet, and the spectators.
#pragma once

constexpr int TEAM_UNASSIGNED = 0;
constexpr int TEAM_SPECTATOR = 1;
