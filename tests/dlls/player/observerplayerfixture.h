// ObserverPlayerTest: players of the game's own class over a floor, with teams
// 0 (unassigned), 1 (spectators) and 2, the host's recorded user messages, and
// a console whose player commands reach the commanding player's ClientCommand.
#pragma once

#include "playerentitytestfixture.h"

#include "dlls/gameinterface/gamerules/team.h"
#include "game_shared/player/observermodes.h"
#include "engine/console/hostconsole.h"
#include "engine/services/servermessages.h"

#include <deque>
#include <string>

class ObserverPlayerTest : public PlayerEntityTest
{
protected:
	static constexpr int MAX_TEST_PLAYERS = 4;

	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		LoadLevel("observe", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } }\n");
		m_Globals.m_flCurTime = 20.0f;
		EngineServer().SetConsole(&Console());
		EngineServer().Messages().TakeQueue();
		// The teams' edicts come after every client slot a test may fill.
		EngineServer().SetMaxClients(MAX_TEST_PLAYERS);
		for (int number = 0; number < 3; ++number)
		{
			auto *pTeam = static_cast<CTeam *>(Create("team_manager"));
			pTeam->Init(number == 1 ? "Spectator" : "Team", number);
			AddGlobalTeam(pTeam);
		}
	}
	void TearDown() override
	{
		ClearGlobalTeams();
		EngineServer().SetConsole(nullptr);
		EngineServer().Messages().TakeQueue();
		PlayerEntityTest::TearDown();
	}

	// Runs the line as the player's console command; whether the player handled it.
	bool Command(CBasePlayer *pPlayer, const std::string &line)
	{
		s_pCommander = pPlayer;
		s_bHandled = false;
		Console().Service().ExecuteCommand(line);
		return s_bHandled;
	}

	std::deque<ServerMessage_t> TakeMessages() { return EngineServer().Messages().TakeQueue(); }

private:
	static CHostConsole &Console()
	{
		static CHostConsole s_Console;
		static const bool s_bRegistered = [] {
			for (const char *pszName : {"spectate", "spec_mode", "spec_next", "spec_prev", "spec_player",
										"spec_goto", "vehicleRole", "jointeam"})
				s_Console.RegisterCommand(pszName, "", [](const CCommandArgs &args) {
					s_bHandled = s_pCommander->ClientCommand(args.Arg(0));
				});
			return true;
		}();
		(void)s_bRegistered;
		return s_Console;
	}
	static inline CBasePlayer *s_pCommander = nullptr;
	static inline bool s_bHandled = false;
};
