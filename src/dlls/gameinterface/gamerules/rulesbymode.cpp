/*
 * Maps the client count and mp_teamplay to a registered class name; a missing frame state counts
 * as single-player, and later variable changes wait for the next install.
 */
#include "dlls/gameinterface/gamerules/rulesbymode.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "ostrum1/convar/convar.h"

const char *GameRulesClassForMode()
{
	bool multiplayer = g_pFrameState && g_pFrameState->m_nMaxClients > 1;
	if (!multiplayer)
		return "CSingleplayRules";
	return mp_teamplay.GetInt() > 0 ? "CTeamplayRules" : "CMultiplayRules";
}

void InstallGameRulesByMode()
{
	InitGameRules(GameRulesClassForMode());
}
