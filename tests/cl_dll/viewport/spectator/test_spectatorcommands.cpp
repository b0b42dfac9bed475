// The spectator commands: nothing without a local player or for one who does
// not observe; the command line as typed goes to the server (a one-argument
// name of several words quoted), but not during demo playback; a relay-TV
// viewer's commands drive the relay-TV camera, "spec_mode" without an
// argument selecting mode 0.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientworld/c_playerresource.h"
#include "cl_dll/hud/qdtvcamera.h"
#include "game_shared/player/observermodes.h"
#include "ostrum1/convar/convar.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace clientsimtest;

class SpectatorCommandsTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_Globals.m_nMaxClients = 4;
		m_pPlayer = MakeLocalPlayer();
		m_pPlayer->m_iObserverMode = SPECTATE_FOLLOW;
		m_pSavedEvents = g_pGameEventManager;
		g_pGameEventManager = nullptr;
		// The camera is reached through a global accessor and outlasts a test, so it is reset here
		// and again in TearDown. Otherwise one test's mode or target would show up in the next.
		// Both resets run while there is no event manager.
		GetQDTVCamera().Init();
	}
	void TearDown() override
	{
		GetQDTVCamera().Init();
		g_pGameEventManager = m_pSavedEvents;
		ClientSimTest::TearDown();
	}

	// Runs a console command with its words, as the engine does.
	void Run(std::vector<std::string> words)
	{
		// A failed ASSERT leaves only this helper, not the test that called it.
		ConCommandBase *pEntry = ConCommandBase::FindCommand(words.front().c_str());
		ASSERT_NE(pEntry, nullptr) << words.front();
		ASSERT_TRUE(pEntry->IsCommand()) << words.front();
		// The command reads its words from the engine client, so they must be there before
		// Dispatch. The list is moved from here on, which is why the name is used only above.
		m_EngineClient.m_Args = std::move(words);
		static_cast<ConCommand *>(pEntry)->Dispatch();
		m_EngineClient.m_Args.clear();
	}
	std::vector<std::string> SentToServer()
	{
		// Takes the lines and clears the record, so each call returns only what was sent since the
		// last one. Each line must also have been sent as reliable.
		std::vector<std::string> lines;
		for (const auto &[line, bReliable] : m_EngineClient.m_ServerCommands)
		{
			EXPECT_TRUE(bReliable) << line;
			lines.push_back(line);
		}
		m_EngineClient.m_ServerCommands.clear();
		return lines;
	}
	// Living players at the indices, named through the player resource.
	void NamedPlayers(std::initializer_list<std::pair<int, const char *>> players)
	{
		// The resource sits at entity 30, clear of the player indices the tests use.
		auto *pResource = Networked<C_PlayerResource>(30);
		for (const auto &[nIndex, pszName] : players)
		{
			Networked<C_BasePlayer>(nIndex);
			pResource->m_bConnected[nIndex] = true;
			// The name is kept in the engine's player info and the connected flag in the player
			// resource, so a player to be found by name needs both.
			std::strcpy(m_EngineClient.m_PlayerInfo[nIndex].m_szName, pszName);
		}
	}

	C_BasePlayer *m_pPlayer = nullptr;
	IGameEventManager *m_pSavedEvents = nullptr;
};

TEST_F(SpectatorCommandsTest, TheCommandLineAsTypedGoesToTheServer)
{
	// An empty right side means that nothing is sent. spec_player takes exactly one argument and
	// spec_mode at most one. The quotes are added only round a name with a space, so that the
	// server again reads one argument.
	const struct
	{
		std::vector<std::string> m_Words;
		std::vector<std::string> m_Sent;
	} cases[] = {
		{{"spec_next"}, {"spec_next"}},
		{{"spec_prev"}, {"spec_prev"}},
		{{"spec_mode"}, {"spec_mode"}},
		{{"spec_mode", "4"}, {"spec_mode 4"}},
		{{"spec_player", "Bram"}, {"spec_player Bram"}},
		{{"spec_player", "Big Bram"}, {"spec_player \"Big Bram\""}},
		{{"spec_player"}, {}},
		{{"spec_player", "Bram", "Mira"}, {}},
		{{"spec_mode", "4", "5"}, {}},
	};
	for (const auto &test : cases)
	{
		// The first word is the command's name, so it is not counted as an argument.
		SCOPED_TRACE(test.m_Words.front() + " with " + std::to_string(test.m_Words.size() - 1) + " arguments");
		Run(test.m_Words);
		EXPECT_EQ(SentToServer(), test.m_Sent);
	}
}

TEST_F(SpectatorCommandsTest, NothingHappensWithoutAnObservingLocalPlayerOrDuringDemoPlayback)
{
	const std::vector<std::vector<std::string>> commands = {
		{"spec_next"}, {"spec_prev"}, {"spec_mode", "3"}, {"spec_player", "Bram"}};
	m_pPlayer->m_iObserverMode = SPECTATE_OFF;
	for (const auto &words : commands)
		Run(words);
	EXPECT_TRUE(SentToServer().empty()) << "observer mode 0";

	m_pPlayer->m_iObserverMode = SPECTATE_FOLLOW;
	// The player observes again, so the demo alone has to keep the commands back.
	m_EngineClient.m_bPlayingDemo = true;
	for (const auto &words : commands)
		Run(words);
	EXPECT_TRUE(SentToServer().empty()) << "a demo playing back";
	// Reset so that the last part is not silent merely because of the demo.
	m_EngineClient.m_bPlayingDemo = false;

	m_pPlayer->Release();
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), nullptr);
	m_EngineClient.m_bWatchingRelayTV = true;
	// A mode is set beforehand so that a camera wrongly driven by "spec_mode 3" would show a
	// change.
	GetQDTVCamera().SetMode(SPECTATE_FOLLOW);
	for (const auto &words : commands)
		Run(words);
	EXPECT_TRUE(SentToServer().empty()) << "no local player";
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FOLLOW) << "nor is the camera driven";
}

TEST_F(SpectatorCommandsTest, ARelayTVViewersCommandsDriveTheCamera)
{
	m_EngineClient.m_bWatchingRelayTV = true;
	NamedPlayers({{2, "Bram"}, {3, "Mira"}});

	Run({"spec_mode", "3"});
	EXPECT_EQ(GetQDTVCamera().GetMode(), SPECTATE_FIRST_PERSON);
	Run({"spec_mode"});
	EXPECT_EQ(GetQDTVCamera().GetMode(), 0) << "without an argument, mode 0";
	Run({"spec_mode", "4"});
	Run({"spec_mode", "4", "5"});
	EXPECT_EQ(GetQDTVCamera().GetMode(), 0) << "nor with two";

	// The name is matched without regard to case: "mira" finds Mira in slot 3.
	Run({"spec_player", "mira"});
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 3);
	Run({"spec_next"});
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 2) << "over the end, past the observing local player";
	// Backwards from 2 the search passes the start and comes round to 3 again.
	Run({"spec_prev"});
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 3);
	Run({"spec_player"});
	// Bram is slot 2, so a command that ignored the extra word would move the target away from 3.
	Run({"spec_player", "Bram", "Mira"});
	EXPECT_EQ(GetQDTVCamera().GetPrimaryTarget(), 3) << "spec_player needs exactly one argument";
	EXPECT_TRUE(SentToServer().empty());
}

TEST_F(SpectatorCommandsTest, TheVariablesAndCommandsAreRegisteredAsDocumented)
{
	const struct
	{
		const char *m_pszName;
		const char *m_pszDefault;
		int m_nFlags;
		const char *m_pszHelp;
	} variables[] = {
		{"cl_spec_mode", "1", FCVAR_SAVED | FCVAR_CLIENT_SETTING, "spectator mode"},
		{"qdtv_cam_distance", "96", FCVAR_NONE, "Default QDTV chase camera distance"},
		{"qdtv_cam_offset", "64", FCVAR_NONE, "Default QDTV chase camera offset"},
		{"qdtv_cam_theta", "0", FCVAR_NONE, "Default QDTV chase camera theta angle"},
		{"qdtv_cam_phi", "0", FCVAR_NONE, "Default QDTV chase camera phi angle"},
		{"qdtv_cam_fov", "90", FCVAR_NONE, "Default QDTV chase camera FOV"},
		{"qdtv_cam_inertia", "100", FCVAR_NONE, "Default QDTV chase camera inertia"},
	};
	// The flags the table speaks of; others (such as the library's own mark) are not compared.
	constexpr int TABLE_FLAGS = FCVAR_SAVED | FCVAR_CLIENT_SETTING | FCVAR_CHEAT | FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE;
	for (const auto &variable : variables)
	{
		SCOPED_TRACE(variable.m_pszName);
		ConCommandBase *pEntry = ConCommandBase::FindCommand(variable.m_pszName);
		ASSERT_NE(pEntry, nullptr);
		ASSERT_FALSE(pEntry->IsCommand());
		// The cast holds only because the entry was just found not to be a command.
		auto *pVar = static_cast<ConVar *>(pEntry);
		EXPECT_STREQ(pVar->GetDefault(), variable.m_pszDefault);
		// Tries one bit at a time. The mask is never smaller than its highest bit, so the loop
		// reaches each flag in it: a mask of binary 101 would try 1, 2 and 4 and pass over 2.
		for (int nBit = 1; nBit <= TABLE_FLAGS; nBit <<= 1)
		{
			if (nBit & TABLE_FLAGS)
			{
				// Compared both ways, so a flag the table does not list fails as much as a missing
				// one.
				EXPECT_EQ(pVar->IsFlagSet(nBit), (variable.m_nFlags & nBit) != 0) << "flag " << nBit;
			}
		}
		EXPECT_STREQ(pVar->GetHelpText(), variable.m_pszHelp);
	}
	const std::pair<const char *, const char *> commands[] = {{"spec_next", "Spectate next player"},
															   {"spec_prev", "Spectate previous player"},
															   {"spec_mode", "Set spectator mode"},
															   {"spec_player", "Spectate player by name"}};
	for (const auto &[pszName, pszHelp] : commands)
	{
		ConCommandBase *pEntry = ConCommandBase::FindCommand(pszName);
		ASSERT_NE(pEntry, nullptr) << pszName;
		EXPECT_TRUE(pEntry->IsCommand()) << pszName;
		EXPECT_STREQ(pEntry->GetHelpText(), pszHelp);
	}
}
} // namespace
