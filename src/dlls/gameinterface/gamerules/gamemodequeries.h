// What the running rules make of the game, asked from anywhere: before the
// rules exist the game is neither multiplayer nor deathmatch.
#pragma once

#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"

inline bool IsMultiplayer()
{
	return g_pGameRules && g_pGameRules->IsMultiplayer();
}

inline bool IsDeathmatch()
{
	return g_pGameRules && g_pGameRules->IsDeathmatch();
}

// Whether the server allows cheats: the whole number of "sv_cheats" is not 0,
// as the engine reads it for cheat-flagged commands.
inline bool CheatsOn()
{
	return ConVarIntOrZero("sv_cheats") != 0;
}
