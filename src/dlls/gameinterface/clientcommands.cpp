#include "dlls/gameinterface/clientcommands.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int HUD_PRINTCONSOLE = 2;
constexpr size_t MAX_COMMAND_LENGTH = 128;
} // namespace

void HandleClientCommand(CBasePlayer *pPlayer)
{
	if (!pPlayer || !g_pEngineServer)
		return;
	const char *pszCommand = g_pEngineServer->CommandArg(0);
	if (g_pGameRules && g_pGameRules->ClientCommand(pszCommand, pPlayer))
		return;
	if (strlen(pszCommand) > MAX_COMMAND_LENGTH)
	{
		UTIL_ClientPrint(pPlayer, HUD_PRINTCONSOLE, "Console command too long.\n");
		return;
	}
	char text[MAX_COMMAND_LENGTH + 32];
	snprintf(text, sizeof(text), "Unknown command: %s\n", pszCommand);
	UTIL_ClientPrint(pPlayer, HUD_PRINTCONSOLE, text);
}
