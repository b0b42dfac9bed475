// "player_state SLOT": what the host's client of that slot receives of its
// player: origin, velocity, flags, move type, water level, health, tick base
// and duck state, read by name from the player's send tables. A field the
// player does not send shows as "absent".
#pragma once

class CHostConsole;

void RegisterPlayerStateCommand(CHostConsole &console);
// Prints the state line of the player of a client slot; false, with one line,
// when the slot has no player.
bool PrintPlayerState(int slot);
