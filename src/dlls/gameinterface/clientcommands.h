// The dispatcher of the console commands a client sends the server. This first
// form offers each command to the game rules and tells the player about the
// commands nothing handled.
#pragma once

class CBasePlayer;

// Runs the engine's current command for the player; nothing for null.
void HandleClientCommand(CBasePlayer *pPlayer);
