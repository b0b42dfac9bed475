// The player's state flags, which both libraries' players and the shared
// player code read from the entity flags.
#pragma once

constexpr int PLAYER_FL_DUCKING = 0x2;
constexpr int PLAYER_FL_FROZEN = 0x20;
constexpr int PLAYER_FL_ON_CONTROLS = 0x40;
constexpr int PLAYER_FL_GODMODE = 0x4000;
// The spectator mode of a player that is not spectating.
constexpr int SPECTATE_OFF = 0;
