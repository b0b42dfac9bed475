// The player's state flags, which both libraries' players and the shared
// player code read from the entity flags.
#pragma once

// Ducked: the player stands in its ducked hull.
constexpr int PLAYER_FL_DUCKING = 0x2;
// Frozen: the player is held still and its view stays as it is.
constexpr int PLAYER_FL_FROZEN = 0x20;
// At controls (of a train or a user-interface entity): the command's moves are ignored.
constexpr int PLAYER_FL_ON_CONTROLS = 0x40;
// God mode: the player takes no damage.
constexpr int PLAYER_FL_GODMODE = 0x4000;
// The spectator mode of a player that is not spectating.
constexpr int SPECTATE_OFF = 0;
