// The dispatcher of the console commands a client sends the server that the
// server registered no console command for, and the small client helpers the
// player commands share: suicide by console and the engine's user id.
#pragma once

class CBasePlayer;
struct entityslot_t;

// The longest unknown command the player is told about by name.
constexpr int MAX_CLIENT_COMMAND_LENGTH = 128;

// Runs the engine's current command for the player; nothing for null. The
// debugging commands first ("killtarget" with developer on, "demorestart",
// "fade", "te"), then the player's own commands, then the game rules'; a
// command nothing handles is reported to the player's console.
void HandleClientCommand(CBasePlayer *pPlayer);

// The player of the edict, when there is one, commits suicide.
void ClientKill(entityslot_t *pEdict);

// The engine's user id of the player's edict; -1 without a player.
int GetPlayerUserID(CBasePlayer *pPlayer);
