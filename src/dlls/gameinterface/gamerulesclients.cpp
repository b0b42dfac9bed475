// The rules' part in clients joining, leaving and changing their settings.
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/gameinterface/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int HUD_PRINTTALK = 3;
} // namespace

bool CGameRules::ClientConnected(edict_t *, const char *, const char *, char *, int)
{
	return true;
}

void CGameRules::ClientSettingsChanged(CBasePlayer *pPlayer)
{
	if (!pPlayer || !g_pEngineServer)
		return;
	const char *pszOldName = pPlayer->GetPlayerName();
	const char *pszNewName = g_pEngineServer->GetClientConVarValue(pPlayer->entindex(), "name");
	// An empty setting is no name: the client keeps its own.
	if (!pszNewName || pszNewName[0] == '\0' || pszOldName[0] == '\0' || strcmp(pszOldName, pszNewName) == 0)
		return;
	char text[256];
	snprintf(text, sizeof(text), "%s changed name to %s\n", pszOldName, pszNewName);
	UTIL_ClientPrintAll(HUD_PRINTTALK, text);
	pPlayer->SetPlayerName(pszNewName);
}
