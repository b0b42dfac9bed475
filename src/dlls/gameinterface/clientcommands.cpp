/*
 * Routes a client's console command through a chain of handlers, the first that accepts it ending
 * the search. HandleClientCommand reads the command name from the engine's current arguments, and
 * the helpers read further arguments from the same place, so all of this must run while that
 * command is current. What remains unhandled is answered with a console message.
 */
#include "dlls/gameinterface/clientcommands.h"

#include "dlls/effects/tempents/tempenttester.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/commandargs.h"
#include "dlls/gameinterface/commandtarget.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/text/controlcharacters.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>

namespace
{
// "fade": a blue-grey screen that fades in, holds and stays (FADE_TO_COLOR).
constexpr float FADE_SECONDS = 3.0f;
constexpr float FADE_HOLD_SECONDS = 3.0f;
constexpr int FADE_FLAGS = 0x2;
const Color FADE_COLOR(32, 63, 100, 200);

bool IsCommand(const char *pszCommand, const char *pszName)
{
	return Q_stricmp(pszCommand, pszName) == 0;
}

// "te stop" removes every running temporary-entity tester; "te <lifetime>
// <name>" starts one at the player, looking the player's way.
void TempEntityTesterCommand(CBasePlayer *pPlayer)
{
	// "stop" is tested first because the same argument otherwise holds the lifetime.
	if (IsCommand(Arg(1), "stop"))
	{
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "te_tester"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "te_tester"))
			UTIL_Remove(pEntity);
		return;
	}
	CTempEntTester::Create(pPlayer->WorldSpaceCenter(), pPlayer->EyeAngles(), Arg(1), Arg(2));
}

// The debugging commands of the dispatcher itself; true when the command was one.
bool RunDebugCommand(CBasePlayer *pPlayer, const char *pszCommand)
{
	if (IsCommand(pszCommand, "killtarget"))
	{
		if (ConVarIntOrZero("developer") != 0)
			KillTargetCommand(pPlayer, Arg(1));
		// The command counts as handled even with developer off, so it is neither passed on to the
		// later handlers nor reported as unknown.
		return true;
	}
	if (IsCommand(pszCommand, "demorestart"))
	{
		pPlayer->ForceClientDllUpdate();
		return true;
	}
	if (IsCommand(pszCommand, "fade"))
	{
		UTIL_ScreenFade(pPlayer, FADE_COLOR, FADE_SECONDS, FADE_HOLD_SECONDS, FADE_FLAGS);
		return true;
	}
	if (IsCommand(pszCommand, "te"))
	{
		TempEntityTesterCommand(pPlayer);
		return true;
	}
	return false;
}
} // namespace

void HandleClientCommand(CBasePlayer *pPlayer)
{
	if (!pPlayer || !g_pEngineServer)
		return;
	const char *pszCommand = Arg(0);
	if (RunDebugCommand(pPlayer, pszCommand))
		return;
	// The debugging names are already taken at this point, so neither the player nor the game
	// rules can redefine "fade" or "te". The rules see only what the player declined.
	if (pPlayer->ClientCommand(pszCommand))
		return;
	if (g_pGameRules && g_pGameRules->ClientCommand(pszCommand, pPlayer))
		return;
	// The length matters only for the reply: a long command that a handler accepted has already
	// run. Exactly 128 characters still pass.
	if (strlen(pszCommand) > MAX_CLIENT_COMMAND_LENGTH)
	{
		UTIL_ClientPrint(pPlayer, PRINT_TO_CONSOLE, "Console command too long.\n");
		return;
	}
	// The 32 extra bytes hold the fixed text: 17 characters before the name, the newline and the
	// terminator, so a 128-character name needs 147 of the 160 bytes.
	char text[MAX_CLIENT_COMMAND_LENGTH + 32];
	snprintf(text, sizeof(text), "Unknown command: %s\n", StripControlCharacters(pszCommand).c_str());
	UTIL_ClientPrint(pPlayer, PRINT_TO_CONSOLE, text);
}

void ClientKill(entityslot_t *pEdict)
{
	// A null edict, or one whose entity is not a player, ends in a null pointer and nothing
	// happens.
	CBasePlayer *pPlayer = pEdict ? ToBasePlayer(EntityFromEdict(pEdict)) : nullptr;
	if (pPlayer)
		pPlayer->CommitSuicide();
}

int GetPlayerUserID(CBasePlayer *pPlayer)
{
	return pPlayer ? pPlayer->GetUserID() : -1;
}
