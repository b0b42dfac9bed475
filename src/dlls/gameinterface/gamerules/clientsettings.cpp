// A client's settings changed: a player whose "name" setting differs from its
// name is renamed, and every player hears of it.
#include "dlls/gameinterface/gamerules/gamerules.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/gameinterface/gamerules/rulesevents.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <cstring>
#include <string>

void CGameRules::ClientSettingsChanged(CBasePlayer *pPlayer)
{
	if (!pPlayer || !g_pEngineServer)
		return;
	const std::string oldName = pPlayer->GetPlayerName();
	const std::string newName = g_pEngineServer->GetClientConVarValue(pPlayer->entindex(), "name");
	// An empty setting is no name: the client keeps its own.
	if (oldName.empty() || newName.empty() || oldName == newName)
		return;

	char text[256];
	Q_snprintf(text, sizeof(text), "%s changed name to %s\n", oldName.c_str(), newName.c_str());
	UTIL_ClientPrintAll(PRINT_TO_CHAT, text);
	if (IGameEvent *pEvent = CreateGameRulesEvent("player_changename"))
	{
		pEvent->SetInt("userid", pPlayer->GetUserID());
		pEvent->SetString("oldname", oldName.c_str());
		pEvent->SetString("newname", newName.c_str());
		FireGameRulesEvent(pEvent);
	}
	pPlayer->SetPlayerName(newName.c_str());
}
