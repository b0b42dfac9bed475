// Single-player, multiplayer and teamplay rules: fall damage, scoring, the
// frag limit and the level change through the map cycle.
#include "rulestestfixture.h"

#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/gameinterface/gamerules/teamplayrules.h"
#include "game_shared/usermessages.h"
#include "ostrum1/convar/convar.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>

namespace
{
// Runs the rules over a temporary game directory with "beta" as the current map, so that map files
// and the map cycle can be written by each test.
class MultiplayRulesTest : public RulesTest
{
protected:
	void SetUp() override
	{
		RulesTest::SetUp();
		// The global pointer and the engine server both get the fixture's file system. TearDown
		// takes it from both while the member still exists.
		g_pFileSystem = m_FileSystem.Get();
		EngineServer().SetFileSystem(m_FileSystem.Get());
		// Opening a file for writing creates no directories, so "maps" has to exist before a test
		// writes a map.
		std::filesystem::create_directories(m_FileSystem.GameDir() / "maps");
		m_Globals.m_pszMapName = "beta";
	}
	void TearDown() override
	{
		// Console variables outlive the test; these are the values the other tests start from.
		mp_falldamage.SetValue(0);
		mp_fraglimit.SetValue(0);
		mp_chattime.SetValue(10);
		EngineServer().SetFileSystem(nullptr);
		EngineServer().ClearLevel();
		g_pFileSystem = nullptr;
		RulesTest::TearDown();
	}

	void WriteFile(const std::string &name, const std::string &contents)
	{
		// Binary mode keeps the line ends as given. The temporary stream closes at the end of the
		// statement, so the file is complete when the call returns.
		std::ofstream(m_FileSystem.GameDir() / name, std::ios::binary) << contents;
	}

	// Makes multiplayer rules the current ones and returns them. The fixture deletes them through
	// g_pGameRules, and a later InitGameRules replaces them, so the pointer must not be kept past
	// that.
	CMultiplayRules *Multiplay()
	{
		InitGameRules("CMultiplayRules");
		return static_cast<CMultiplayRules *>(g_pGameRules);
	}

	testsupport::CTempGameFileSystem m_FileSystem{{"GAME", "MOD"}};
};
} // namespace

TEST_F(MultiplayRulesTest, ARealFallCostsItsSpeedAboveTheSafeOne)
{
	std::vector<CBasePlayer *> players = AddPlayers(1);
	InitGameRules("CSingleplayRules");
	players[0]->m_Local.m_flFallVelocity = 926.5f;
	// The call also cuts the stored velocity down to the part above the safe speed: 926.5 leaves
	// 400, so 526.5 is free, and 400 units cost 101.01, about 0.2525 each.
	EXPECT_NEAR(g_pGameRules->PlayerFallDamage(players[0]), 101.01f, 0.01f);
	EXPECT_FLOAT_EQ(players[0]->m_Local.m_flFallVelocity, 400.0f);

	Multiplay();
	// The velocity is set anew because the call before overwrote it. Without mp_falldamage the
	// cost is a flat 10, even at 2000.
	players[0]->m_Local.m_flFallVelocity = 2000.0f;
	EXPECT_EQ(g_pGameRules->PlayerFallDamage(players[0]), 10.0f) << "without realistic falls";
	mp_falldamage.SetValue(1);
	players[0]->m_Local.m_flFallVelocity = 926.5f;
	EXPECT_NEAR(g_pGameRules->PlayerFallDamage(players[0]), 101.01f, 0.01f);
}

TEST_F(MultiplayRulesTest, ASpawningPlayerPutsOnTheSuitOnlyInMultiplayer)
{
	std::vector<CBasePlayer *> players = AddPlayers(1);
	InitGameRules("CSingleplayRules");
	// Single-player goes first: the multiplayer spawn puts the suit on the same player, and the
	// first check would fail after it.
	g_pGameRules->PlayerSpawn(players[0]);
	EXPECT_FALSE(players[0]->m_Local.m_bWearingSuit);
	Multiplay()->PlayerSpawn(players[0]);
	EXPECT_TRUE(players[0]->m_Local.m_bWearingSuit);
}

TEST_F(MultiplayRulesTest, KillsScoreForTheKillerAndSuicidesCostAFrag)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CMultiplayRules *pRules = Multiplay();
	// The first argument is the victim; the damage names the killer as both inflictor and
	// attacker.
	pRules->PlayerKilled(players[1], CTakeDamageInfo(players[0], players[0], 100.0f, DMG_BULLET));
	EXPECT_EQ(players[0]->m_iFrags, 1);
	EXPECT_EQ(players[1]->m_iDeaths, 1);
	// Victim and attacker are the same player: the frag won above is taken back, 1 to 0, and the
	// death still counts.
	pRules->PlayerKilled(players[0], CTakeDamageInfo(players[0], players[0], 100.0f, DMG_BLAST));
	EXPECT_EQ(players[0]->m_iFrags, 0);
	EXPECT_EQ(players[0]->m_iDeaths, 1);
}

TEST_F(MultiplayRulesTest, AFragLimitEndsTheGameWhenAPlayerReachesIt)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CMultiplayRules *pRules = Multiplay();
	mp_fraglimit.SetValue(10);
	// One short of the limit the game goes on; reaching 10 exactly is enough to end it.
	players[1]->m_iFrags = 9;
	pRules->Think();
	EXPECT_FALSE(g_bIsGameOver);
	players[1]->m_iFrags = 10;
	pRules->Think();
	EXPECT_TRUE(g_bIsGameOver);
	pRules->PlayerThink(players[0]);
	EXPECT_EQ(players[0]->m_nButtons, 0);
}

TEST_F(MultiplayRulesTest, TheLevelChangesToTheNextMapOfTheCycleOnceTheChatTimeIsOver)
{
	for (const char *pszMap : {"alpha", "beta", "gamma"})
		WriteFile(std::string("maps/") + pszMap + ".map", "{ \"classname\" \"worldspawn\" }\n");
	// The current map is beta. The next name, "missing", got no map file above, so the walk passes
	// over it to gamma.
	WriteFile("mapcycle.txt", "alpha\nbeta\nmissing\ngamma\n");
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CMultiplayRules *pRules = Multiplay();
	// The intermission starts at 100 and mp_chattime is 10, so the change is due at 110 and not
	// before.
	m_Globals.m_flCurTime = 100.0f;
	pRules->GoToIntermission();
	EXPECT_TRUE(g_bIsGameOver);
	pRules->Think();
	EXPECT_EQ(EngineServer().PendingLevel(), "") << "players chat for 10 seconds first";
	// The very moment the chat time runs out already counts as over.
	m_Globals.m_flCurTime = 110.0f;
	testsupport::CSpewCapture capture;
	pRules->Think();
	EXPECT_EQ(EngineServer().PendingLevel(), "gamma");
	EXPECT_NE(capture.Text().find("CHANGE LEVEL: gamma\n"), std::string::npos) << capture.Text();
}

TEST_F(MultiplayRulesTest, TheIntermissionShowsTheScoresToEveryPlayerOnce)
{
	AddPlayers(2);
	CMultiplayRules *pRules = Multiplay();
	const int panelMessage = UserMessages().LookupUserMessage("QGUIMenu");
	// Empties the queue, so that messages from connecting the players and creating the rules are
	// not counted.
	EngineServer().Messages().TakeQueue();
	// The second call finds the intermission already begun and must send nothing more.
	for (int call = 0; call < 2; ++call)
		pRules->GoToIntermission();
	std::vector<int> shownTo;
	for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
	{
		if (message.m_nTarget != panelMessage)
			continue;
		// The panel goes out as a separate message for each player, not as one message to both.
		ASSERT_EQ(message.m_Recipients.size(), 1u);
		shownTo.push_back(message.m_Recipients.front());
		// The panel's name with its ending zero, then a 1 and a 0.
		const std::vector<uint8_t> expected = {'s', 'c', 'o', 'r', 'e', 's', 0, 1, 0};
		EXPECT_EQ(message.m_Data, expected);
	}
	EXPECT_EQ(shownTo, (std::vector<int>{1, 2}));
}

TEST_F(MultiplayRulesTest, WithoutAMapCycleTheCurrentMapStartsAgain)
{
	// No mapcycle.txt is written here, so the cycle has no text and the current map is taken.
	// ChangeLevel called directly does not wait for the chat time.
	CMultiplayRules *pRules = Multiplay();
	pRules->ChangeLevel();
	EXPECT_EQ(EngineServer().PendingLevel(), "beta");
	EXPECT_TRUE(g_bIsGameOver);
}

TEST_F(MultiplayRulesTest, KillingATeamMateScoresMinusOneInTeamplay)
{
	std::vector<CBasePlayer *> players = AddPlayers(3);
	// The teams are listed in the order of their numbers and before the players join them.
	auto *pRed = static_cast<CTeam *>(Create("team_manager"));
	pRed->Init("red", 0);
	AddGlobalTeam(pRed);
	auto *pBlue = static_cast<CTeam *>(Create("team_manager"));
	pBlue->Init("blue", 1);
	AddGlobalTeam(pBlue);
	players[0]->ChangeTeam(0);
	players[1]->ChangeTeam(0);
	players[2]->ChangeTeam(1);
	InitGameRules("CTeamplayRules");
	auto *pRules = static_cast<CTeamplayRules *>(g_pGameRules);
	EXPECT_EQ(pRules->PlayerRelationship(players[0], players[1]), 1);
	EXPECT_EQ(pRules->PlayerRelationship(players[0], players[2]), 0);
	// A team mate costs a frag, an opponent earns one, and a kill without a victim is worth
	// nothing.
	EXPECT_EQ(pRules->PointsForKill(players[0], players[1]), -1);
	EXPECT_EQ(pRules->PointsForKill(players[0], players[2]), 1);
	EXPECT_EQ(pRules->PointsForKill(players[0], nullptr), 0);
	EXPECT_FALSE(pRules->PlayerCanTakeDamage(players[1], players[0]));
	EXPECT_TRUE(pRules->PlayerCanTakeDamage(players[2], players[0]));

	pRules->PlayerKilled(players[1], CTakeDamageInfo(players[0], players[0], 100.0f, DMG_BULLET));
	pRules->PlayerKilled(players[2], CTakeDamageInfo(players[0], players[0], 100.0f, DMG_BULLET));
	// The team mate's death took one frag and the opponent's gave it back: -1 + 1.
	EXPECT_EQ(players[0]->m_iFrags, 0);
	// The rules' own table is not the list of team entities: there "red" follows the two listed
	// teams, at 2, and is found without regard to case.
	EXPECT_EQ(pRules->GetTeamIndex("RED"), 2) << "after the listed teams";
	EXPECT_STREQ(pRules->GetIndexedTeamName(0), "hgrunt");
	// The team's score is the sum of its members' frags, which is 0 here.
	EXPECT_EQ(TeamplayTeams().At(2).m_iScore, 0);
	EXPECT_STREQ(pRules->GetIndexedTeamName(9), "");
}

TEST_F(MultiplayRulesTest, OnlyTeamplayTakesAMenuSelection)
{
	std::vector<CBasePlayer *> players = AddPlayers(1);
	// Plain multiplayer rules leave the command unhandled. Teamplay takes the whole word in either
	// case, but neither a longer word nor a null command.
	EXPECT_FALSE(Multiplay()->ClientCommand("menuselect", players[0]));
	InitGameRules("CTeamplayRules");
	EXPECT_TRUE(g_pGameRules->ClientCommand("menuselect", players[0]));
	EXPECT_TRUE(g_pGameRules->ClientCommand("MenuSelect", players[0]));
	EXPECT_FALSE(g_pGameRules->ClientCommand("menuselectx", players[0]));
	EXPECT_FALSE(g_pGameRules->ClientCommand(nullptr, players[0]));
}
