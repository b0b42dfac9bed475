// The key the player bound to a command, as the key code the panels' key
// handlers receive, for panels that react to the player's own keys (the team
// menu's jump and scoreboard keys, the spectator menu's duck key).
#pragma once

class IQGameUIServices;

// The lowest keyboard key bound to the command, written either bare or as the
// "+" form a held button takes ("jump" finds a key bound to "+jump"), letter
// case ignored; 0 (no key) without the service or when no key is bound to it.
int BoundKeyCode(IQGameUIServices *pGameUIFuncs, const char *pszCommand);
