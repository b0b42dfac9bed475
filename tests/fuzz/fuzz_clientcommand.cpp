// Client command lines: any text a connected client sends is run as an engine
// runs it, through the server library's console command of that name or the
// client interface "ServerGameClients003", in a single-player and a multiplayer
// game, with cheats on or off, without crashing, and without a server log line
// that holds a raw line break or a quote that closes its field early.
// Input: byte 0 chooses multiplayer (bit 0) and cheats (bit 1); the rest is one
// or more lines, each sent as one command of the client in slot 1 (bit 2 of
// byte 0: of the client in slot 2).
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/player/baseplayer.h"
#include "engine/console/hostconsole.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "interfaces/iservergameclients.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"

#include <cstdint>
#include <string>

namespace
{
CServerFrameState g_Globals;
std::string g_LogText;

SpewRetval_t LogOnlySpew(SpewType_t type, const char *pMsg)
{
	if (type == SPEW_LOG)
		g_LogText += pMsg;
	return SPEW_CONTINUE;
}

// Every server-library command and variable, as the library's accessor
// registers them.
CHostConsole &Console()
{
	static CHostConsole s_Console;
	static const bool s_bRegistered = [] {
		for (ConCommandBase *pEntry = ConCommandBase::GetCommands(); pEntry;)
		{
			ConCommandBase *pNext = pEntry->GetNextEntry();
			if (!s_Console.HasCommand(pEntry->GetName()) && !s_Console.Service().FindVar(pEntry->GetName()))
			{
				pEntry->AddFlags(FCVAR_SERVER_LIBRARY);
				s_Console.Service().RegisterConCommandBase(pEntry);
			}
			pEntry = pNext;
		}
		return true;
	}();
	(void)s_bRegistered;
	return s_Console;
}

// A log line: one line, and exactly four quotes that are not escaped, the
// ones around the player's field and around the chat text.
bool IsSafeLogLine(const std::string &line)
{
	if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1)
		return false;
	int quotes = 0;
	for (size_t i = 0; i < line.size(); ++i)
	{
		if (line[i] == '\\')
			++i;
		else if (line[i] == '"')
			++quotes;
	}
	return quotes == 4;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	if (size < 1)
		return 0;
	SpewOutputFunc(LogOnlySpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	auto *pClients = static_cast<IServerGameClients *>(CreateInterface(IFACE_NAME_SERVER_CLIENTS, nullptr));
	if (!pClients)
		__builtin_trap();
	const bool bMultiplayer = pBytes[0] & 1;
	const bool bCheats = pBytes[0] & 2;
	const int slot = (pBytes[0] & 4) ? 2 : 1;

	// The rules start before the console is there, so their configuration
	// scripts are not queued.
	EngineServer().SetConsole(nullptr);
	if (bMultiplayer)
		new CMultiplayRules();
	else
		new CSingleplayRules();
	g_Globals.m_nMaxClients = 2;
	EngineServer().SetMaxClients(2);
	for (const char *pszName : {"fuzzer", "other"})
	{
		entityslot_t *pEdict = EngineServer().CreateClient(pszName, false);
		pClients->ClientPutInServer(pEdict, pszName);
	}
	EngineServer().SetConsole(&Console());
	Console().Service().ExecuteCommand(bCheats ? "sv_cheats 1" : "sv_cheats 0");
	Console().Service().ExecuteCommand("developer 1");

	entityslot_t *pEdict = EngineServer().EdictOfIndex(slot);
	const std::string text(reinterpret_cast<const char *>(pBytes + 1), size - 1);
	size_t start = 0;
	while (start <= text.size())
	{
		const size_t end = std::min(text.find('\n', start), text.size());
		g_Globals.m_flCurTime += 1.0f;
		g_LogText.clear();
		pClients->SetCommandClient(slot - 1);
		Console().Service().ExecuteClientLine(text.substr(start, end - start),
											  [pClients, pEdict] { pClients->ClientCommand(pEdict); });
		pClients->SetCommandClient(-1);
		size_t lineStart = 0;
		while (lineStart < g_LogText.size())
		{
			const size_t lineEnd = g_LogText.find('\n', lineStart);
			const size_t length = lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart + 1;
			if (!IsSafeLogLine(g_LogText.substr(lineStart, length)))
				__builtin_trap();
			lineStart = lineEnd == std::string::npos ? g_LogText.size() : lineEnd + 1;
		}
		start = end + 1;
	}

	EngineServer().SetConsole(nullptr);
	delete g_pGameRules;
	g_pGameRules = nullptr;
	EngineServer().Messages().TakeQueue();
	EngineServer().SetMaxClients(1);
	gEntList.Clear();
	GameStringPool_LevelShutdown();
	return 0;
}
