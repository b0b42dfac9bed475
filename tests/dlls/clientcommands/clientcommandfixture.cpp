/*
 * Gives the client-command tests a server with players and a console to type into. A line goes
 * through the console service: a registered command of that name runs, and otherwise the callback
 * hands the line to the server's client-command entry. Output piles up in the test engine's
 * console lines and message queue, where the Take methods read and empty it. StartGame has to come
 * before AddPlayer, since it sets the number of client slots and creates the rules.
 */
#include "clientcommandfixture.h"

#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "engine/console/hostconsole.h"
#include "game_shared/usermessages.h"
#include "interfaces/iservergameclients.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/interface/interface.h"

extern ConCommand say;
extern ConCommand say_team;
extern ConCommand kill_player;
extern ConCommand give;
extern ConCommand noclip;
extern ConCommand god;
extern ConCommand notarget;
extern ConCommand setpos;
extern ConCommand setang;
extern ConCommand fov;
extern ConCommand buddha;
extern ConCommand hurtme;
extern ConCommand drawline;

// The console is made once and shared by the tests of the process, so its commands are registered
// only on the first call.
CHostConsole &ClientCommandTest::Console()
{
	static CHostConsole s_Console;
	static const bool s_bRegistered = [] {
		for (ConCommand *pCommand :
			 {&say, &say_team, &kill_player, &give, &noclip, &god, &notarget, &setpos, &setang, &fov, &buddha, &hurtme,
			  &drawline})
		{
			pCommand->AddFlags(FCVAR_SERVER_LIBRARY);
			s_Console.Service().RegisterConCommandBase(pCommand);
		}
		return true;
	}();
	(void)s_bRegistered;
	return s_Console;
}

IServerGameClients *ClientCommandTest::GameClients()
{
	return static_cast<IServerGameClients *>(CreateInterface(IFACE_NAME_SERVER_CLIENTS, nullptr));
}

void ClientCommandTest::SetUp()
{
	LevelTraceTest::SetUp();
	EngineServer().SetConsole(&Console());
	EngineServer().Messages().TakeQueue();
	// Console variables keep their values from one test to the next, so each test starts with both
	// switches off.
	Run("sv_cheats 0");
	Run("developer 0");
}

void ClientCommandTest::TearDown()
{
	delete g_pGameRules;
	g_pGameRules = nullptr;
	EngineServer().Messages().TakeQueue();
	EngineServer().SetMaxClients(1);
	EngineServer().SetConsole(nullptr);
	LevelTraceTest::TearDown();
}

void ClientCommandTest::StartGame(bool bMultiplayer, int nMaxClients)
{
	m_Globals.m_nMaxClients = nMaxClients;
	EngineServer().SetMaxClients(nMaxClients);
	// The new rules are not stored here: their constructor enters them in g_pGameRules, and
	// TearDown deletes them through that pointer.
	if (bMultiplayer)
		new CMultiplayRules();
	else
		new CSingleplayRules();
}

CBasePlayer *ClientCommandTest::AddPlayer(const char *pszName)
{
	entityslot_t *pEdict = EngineServer().CreateClient(pszName, false);
	if (!pEdict)
		return nullptr;
	GameClients()->ClientPutInServer(pEdict, pszName);
	return ToBasePlayer(EntityFromEdict(pEdict));
}

void ClientCommandTest::Send(CBasePlayer *pPlayer, const std::string &line)
{
	entityslot_t *pEdict = pPlayer ? pPlayer->edict() : nullptr;
	// The command client counts from 0 while entity indexes of players count from 1. The value -1
	// stands for the server's console, and it is set again afterwards so that later lines are not
	// taken for this player's.
	GameClients()->SetCommandClient(pPlayer ? pPlayer->entindex() - 1 : -1);
	Console().Service().ExecuteClientLine(line, [pEdict] { GameClients()->ClientCommand(pEdict); });
	GameClients()->SetCommandClient(-1);
}

void ClientCommandTest::Run(const std::string &line)
{
	Console().Service().ExecuteCommand(line);
}

std::vector<std::string> ClientCommandTest::TakeConsole(CBasePlayer *pPlayer)
{
	const auto *pLines = EngineServer().Clients().ConsoleLines(pPlayer->entindex());
	std::vector<std::string> lines;
	if (pLines)
		lines.assign(pLines->begin(), pLines->end());
	EngineServer().Clients().ClearConsoleLines(pPlayer->entindex());
	return lines;
}

std::vector<std::pair<int, std::string>> ClientCommandTest::TakeChat()
{
	std::vector<std::pair<int, std::string>> chat;
	const int sayText = UserMessages().LookupUserMessage("SayText");
	for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
	{
		// Three bytes are the least that the slice below can take: with fewer, its begin would lie
		// behind its end.
		if (message.m_bEntityMessage || message.m_nTarget != sayText || message.m_Data.size() < 3)
			continue;
		// Speaker byte, the text and its zero, the chat byte.
		const std::string text(message.m_Data.begin() + 1, message.m_Data.end() - 2);
		// Each recipient gets an entry of its own, so one line to three players counts as 3.
		for (int recipient : message.m_Recipients)
			chat.emplace_back(recipient, text);
	}
	return chat;
}
