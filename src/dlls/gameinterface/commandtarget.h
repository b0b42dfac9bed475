// The entities a player's debugging command names: the one the player looks
// at, one by edict index, or each entity whose name or class matches; and the
// commands built on that lookup (debug-bit toggles, removing by name).
#pragma once

class CBaseEntity;
class CBasePlayer;

// With no player: null. An empty name: without pStart the entity the player
// looks at, else null. A name that reads as a non-zero number: without pStart
// the entity of that index, else null. Otherwise the next entity after pStart
// (in list order) whose name or class name matches.
CBaseEntity *FindEntityForCommand(CBasePlayer *pPlayer, const char *pszName, CBaseEntity *pStart = nullptr);

// For each entity FindEntityForCommand yields: clears all of bits when any is
// set, else sets them all.
void ToggleEntityDebugBitsByName(CBasePlayer *pPlayer, const char *pszName, int bits);

// Removes every entity whose name matches, with developer messages (level 2).
void KillTargets(const char *pszName);
// An empty name removes the entity the player looks at; any other KillTargets.
void KillTargetCommand(CBasePlayer *pPlayer, const char *pszName);
