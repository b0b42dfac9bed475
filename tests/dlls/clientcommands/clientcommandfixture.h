// ClientCommandTest: the entity framework with the game rules, players in client
// slots and the host's console, whose client lines run as an engine runs what a
// client sends: the server library's command of that name, else the server's
// client-command entry. What a client's console and chat receive is read back.
#pragma once

#include "../entities/leveltracefixture.h"

#include "dlls/player/baseplayer.h"

#include <string>
#include <utility>
#include <vector>

class CHostConsole;
class IServerGameClients;

class ClientCommandTest : public LevelTraceTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	// The single-player or the multiplayer rules, with room for count clients.
	void StartGame(bool bMultiplayer, int nMaxClients = 1);
	// Connects a client of that name and puts its player in the game.
	CBasePlayer *AddPlayer(const char *pszName);
	// The line as the player's client sends it; null sends it from the server's console.
	void Send(CBasePlayer *pPlayer, const std::string &line);
	// Runs a line on the server's console.
	void Run(const std::string &line);

	// The lines the player's client console received, and forgets them.
	std::vector<std::string> TakeConsole(CBasePlayer *pPlayer);
	// The "SayText" lines sent since the last call: recipient index and text.
	std::vector<std::pair<int, std::string>> TakeChat();

	static CHostConsole &Console();
	static IServerGameClients *GameClients();
};
