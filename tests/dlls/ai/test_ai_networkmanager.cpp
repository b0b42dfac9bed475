// The level's node graph manager over a game directory of the test's own: the
// graph file loaded when it is newer than the level file, the full build one
// second after the first think when it is not, the file written after the
// build, the user's override of the rebuild, and damaged files.
#include "dlls/entities/entitytestfixture.h"
#include "dlls/world/worldsave.h"

#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_graphfile.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_networkmanager.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/convar/convar.h"
#include "scopeddeveloper.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
class CGraphTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CGraphTestNPC, CAI_BaseNPC);
};

const char *const LEVEL = "graph_level";
const char *const TWO_NODES = "Version\t27\nNumNodes:         2\n"
							  "10.00,0.00,0.00 0.000000 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 2 0 4 1 "
							  "20.00,0.00,0.00 90.000000 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 2 0 4 1 "
							  "TotalNumLinks      1\n0 1 1 1 1 1 1 1 1 1 1 7 8 ";

class AINetworkManagerTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_pSavedFiles = g_pFileSystem;
		g_pFileSystem = m_Files.Get();
		m_Globals.m_pszMapName = LEVEL;
		SetTick(300);
		std::filesystem::create_directories(m_Files.GameDir() / "maps" / "graphs");
	}
	void TearDown() override
	{
		ai_norebuildgraph.Revert();
		EntityTest::TearDown();
		g_pFileSystem = m_pSavedFiles;
	}

	std::filesystem::path GraphPath() const { return m_Files.GameDir() / "maps" / "graphs" / "graph_level.ain"; }
	std::filesystem::path LevelPath() const { return m_Files.GameDir() / "maps" / "graph_level.map"; }

	// Writes the file, dated that many seconds before now.
	static void WriteFile(const std::filesystem::path &path, const std::string &text, int ageSeconds)
	{
		std::ofstream(path, std::ios::binary) << text;
		std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
												   std::chrono::seconds(ageSeconds));
	}
	static std::string ReadFile(const std::filesystem::path &path)
	{
		std::ifstream file(path, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	CAI_NetworkManager *Start()
	{
		CAI_NetworkManager::InitForLevel();
		return g_pNetworkManager;
	}
	void SetTick(int tick)
	{
		m_Globals.m_nTickCount = tick;
		m_Globals.m_flCurTime = static_cast<float>(tick) * m_Globals.m_flIntervalPerTick;
	}
	// Runs the manager's think once its time has come.
	void Think(CAI_NetworkManager *pManager)
	{
		const float flDue = pManager->GetNextThink();
		while (m_Globals.m_flCurTime < flDue - 0.001f)
			SetTick(m_Globals.m_nTickCount + 1);
		pManager->PhysicsRunThink();
	}
	// Ends the level as the server does: entities first, then the graph's globals.
	void EndLevel()
	{
		gEntList.Clear();
		CAI_NetworkManager::ResetLevelState();
	}

	CScopedDeveloper m_Developer;
	testsupport::CTempGameFileSystem m_Files{{"GAME"}};
	IQFileSystem *m_pSavedFiles = nullptr;
};
} // namespace

ENTITY_FACTORY(test_graph_npc, CGraphTestNPC);

TEST_F(AINetworkManagerTest, ACurrentGraphFileIsLoadedAtTheLevelsStartAndTheFirstThinkFinishesTheSetUp)
{
	WriteFile(LevelPath(), "level", 100);
	WriteFile(GraphPath(), TWO_NODES, 10);
	testsupport::CSpewCapture spew;
	CAI_NetworkManager *pManager = Start();
	ASSERT_NE(pManager, nullptr);
	EXPECT_STREQ(pManager->GetClassname(), "ai_network");
	EXPECT_STREQ(STRING(pManager->GetEntityName()), "BigNet");
	ASSERT_EQ(g_pBigNet, pManager->GetNetwork());
	ASSERT_EQ(g_pBigNet->NumNodes(), 2);
	EXPECT_EQ(g_pBigNet->GetNode(1)->GetYaw(), 90.0f);
	EXPECT_EQ(g_pBigNet->GetNode(0)->GetLink(1)->m_MoveTypes[8], 1);
	EXPECT_EQ(pManager->GetEditState()->GetEditorIdFromNodeId(1), 8);
	EXPECT_TRUE(g_bGraphReady);
	EXPECT_FALSE(g_bDynamicLinksReady);

	Think(pManager);
	EXPECT_TRUE(pManager->IsInitialized());
	EXPECT_FALSE(pManager->NeedsRebuild());
	EXPECT_TRUE(g_bDynamicLinksReady);
	EXPECT_FALSE(pManager->GetEditState()->HasEditorIdTable()) << "freed after the set-up outside edit mode";
	EXPECT_EQ(spew.Text().find("Rebuilding"), std::string::npos) << spew.Text();
	EXPECT_EQ(ReadFile(GraphPath()), TWO_NODES) << "a loaded graph is not written again";

	CAI_NetworkManager::InitForLevel();
	EXPECT_EQ(g_pNetworkManager, pManager) << "one manager a level";
}

// Without a file the graph is built from the node entities one second after the
// first think, and written; the next start of the level loads what was written.
TEST_F(AINetworkManagerTest, WithoutAFileTheGraphIsBuiltASecondAfterTheFirstThinkWrittenAndLoadedNextTime)
{
	WriteFile(LevelPath(), "level", 100);
	testsupport::CSpewCapture spew;
	CAI_NetworkManager *pManager = Start();
	ASSERT_NE(pManager, nullptr);
	// The level's node entities add their nodes.
	g_pBigNet->AddNode(Vector(0, 0, 0), 0.0f);
	g_pBigNet->AddNode(Vector(50, 0, 0), 180.0f);
	Think(pManager);
	EXPECT_NE(spew.Text().find("Node Graph out of Date. Rebuilding...\n"), std::string::npos);
	EXPECT_TRUE(pManager->NeedsRebuild());
	EXPECT_FALSE(g_bGraphReady);
	EXPECT_NEAR(pManager->GetNextThink(), m_Globals.m_flCurTime + 1.0f, 0.02f);
	EXPECT_FALSE(std::filesystem::exists(GraphPath()));

	Think(pManager);
	EXPECT_TRUE(g_bGraphReady);
	EXPECT_TRUE(pManager->IsInitialized());
	EXPECT_NE(g_pBigNet->GetNode(0)->GetZone(), CAI_Network::ZONE_UNKNOWN) << "the builder ran";
	const std::string written = ReadFile(GraphPath());
	EXPECT_EQ(written.rfind("Version\t27\nNumNodes:         2\n0.00,0.00,0.00 ", 0), 0u) << written;
	EXPECT_EQ(written, AI_WriteGraphText(*g_pBigNet, pManager->GetEditState()));

	EndLevel();
	EXPECT_EQ(g_pBigNet, nullptr);
	EXPECT_EQ(g_pNetworkManager, nullptr);
	pManager = Start();
	ASSERT_NE(pManager, nullptr);
	EXPECT_TRUE(g_bGraphReady) << "the written file is newer than the level";
	ASSERT_EQ(g_pBigNet->NumNodes(), 2);
	EXPECT_EQ(g_pBigNet->GetNode(1)->GetYaw(), 180.0f);
}

TEST_F(AINetworkManagerTest, AGraphFileOlderThanTheLevelIsRebuiltUnlessTheUserOverridesIt)
{
	WriteFile(GraphPath(), TWO_NODES, 100);
	WriteFile(LevelPath(), "level", 10);
	{
		testsupport::CSpewCapture spew;
		CAI_NetworkManager *pManager = Start();
		EXPECT_EQ(g_pBigNet->NumNodes(), 0);
		EXPECT_NE(spew.Text().find(".AIN File will be updated\n\n"), std::string::npos);
		Think(pManager);
		EXPECT_TRUE(pManager->NeedsRebuild());
	}
	EndLevel();

	ai_norebuildgraph.SetValue(1);
	testsupport::CSpewCapture spew;
	CAI_NetworkManager *pManager = Start();
	EXPECT_NE(spew.Text().find(".AIN File will *NOT* be updated. User Override.\n\n"), std::string::npos);
	EXPECT_NE(spew.Text().find("\n*****Node Graph Rebuild OVERRIDDEN by user*****\n\n"), std::string::npos);
	EXPECT_EQ(g_pBigNet->NumNodes(), 2) << "the stale file is loaded";
	EXPECT_TRUE(g_bGraphReady);
	Think(pManager);
	EXPECT_FALSE(pManager->NeedsRebuild());
	EXPECT_TRUE(pManager->IsInitialized());
	EXPECT_FALSE(g_bDynamicLinksReady) << "links and hint targets stay unresolved";
	EXPECT_EQ(spew.Text().find("Rebuilding"), std::string::npos);
	EXPECT_EQ(ReadFile(GraphPath()), TWO_NODES);
}

// A file that is not a graph of this version, or is damaged, is out of date:
// the graph starts empty and is built, as without a file.
TEST_F(AINetworkManagerTest, AnOldOrDamagedFileIsOutOfDateAndTheGraphIsBuiltInstead)
{
	const std::string truncated = std::string(TWO_NODES).substr(0, 120);
	for (const std::string &text : {std::string("Version\t26\nNumNodes:         0\nTotalNumLinks      0\n"),
									std::string("Version\t27\nNumNodes:         1501\n"),
									std::string("Version\t27\nNumNodes:         -3\n"), truncated})
	{
		WriteFile(LevelPath(), "level", 100);
		WriteFile(GraphPath(), text, 10);
		testsupport::CSpewCapture spew;
		CAI_NetworkManager *pManager = Start();
		ASSERT_NE(pManager, nullptr);
		EXPECT_EQ(g_pBigNet->NumNodes(), 0) << text;
		EXPECT_FALSE(g_bGraphReady) << text;
		EXPECT_TRUE(pManager->GetEditState()->HasEditorIdTable());
		EXPECT_NE(spew.Text().find("AI node graph maps/graphs/graph_level.ain is "), std::string::npos) << text;
		Think(pManager);
		EXPECT_TRUE(pManager->NeedsRebuild()) << text;
		EndLevel();
	}
}

TEST_F(AINetworkManagerTest, ALevelWithNPCsAndNoNodesWritesNoFileAndSaysSo)
{
	WriteFile(LevelPath(), "level", 100);
	CreateEntityByName("test_graph_npc");
	testsupport::CSpewCapture spew;
	CAI_NetworkManager *pManager = Start();
	Think(pManager);
	Think(pManager);
	EXPECT_TRUE(g_bGraphReady);
	EXPECT_FALSE(std::filesystem::exists(GraphPath()));
	EXPECT_NE(spew.Text().find("WARNING: Level contains NPCs but has no path nodes\n"), std::string::npos);
	EndLevel();

	Start();
	EXPECT_FALSE(g_bGraphReady) << "the next start builds again";
}

TEST_F(AINetworkManagerTest, ALevelWithoutNPCsOrNodesWritesAnEmptyGraph)
{
	WriteFile(LevelPath(), "level", 100);
	CAI_NetworkManager *pManager = Start();
	Think(pManager);
	Think(pManager);
	EXPECT_EQ(ReadFile(GraphPath()), "Version\t27\nNumNodes:         0\nTotalNumLinks      0\n");
}

// The manager and its graph are made afresh at every level start, a loaded game
// included: the manager never enters a save, and whatever removes it takes the
// level's graph globals with it.
TEST_F(AINetworkManagerTest, TheManagerIsNeverSavedAndItsRemovalLeavesNoGraphBehind)
{
	CAI_NetworkManager *pManager = Start();
	ASSERT_NE(pManager, nullptr);
	EXPECT_NE(pManager->ObjectCaps() & FCAP_NOT_SAVED, 0);
	EXPECT_EQ(pManager->ObjectCaps() & FCAP_CROSSES_LEVELS, 0);
	g_bGraphReady = true;
	UTIL_RemoveImmediate(pManager);
	EXPECT_EQ(g_pNetworkManager, nullptr);
	EXPECT_EQ(g_pBigNet, nullptr);
	EXPECT_FALSE(g_bGraphReady);
}

// Older saves hold the manager: restored beside the one the level made, its
// first think removes it and leaves the level's graph alone.
TEST_F(AINetworkManagerTest, AManagerRestoredFromAnOldSaveLeavesTheLevelsOwnInCharge)
{
	WriteFile(LevelPath(), "level", 100);
	WriteFile(GraphPath(), TWO_NODES, 10);
	CAI_NetworkManager *pManager = Start();
	auto *pStray = static_cast<CAI_NetworkManager *>(CreateEntityByName("ai_network"));
	ASSERT_NE(pStray, nullptr);
	const EHANDLE hStray(pStray);
	pStray->DelayedInit();
	gEntList.CleanupDeleteList();
	EXPECT_EQ(hStray.Get(), nullptr);
	EXPECT_EQ(g_pNetworkManager, pManager);
	EXPECT_EQ(g_pBigNet, pManager->GetNetwork());
	EXPECT_EQ(g_pBigNet->NumNodes(), 2);
	EXPECT_TRUE(g_bGraphReady);
	EXPECT_EQ(ReadFile(GraphPath()), TWO_NODES);
}

// A loaded game has no manager in its save: the restored world's precache makes
// the level's manager again, which loads the graph file, so that the restored
// NPCs find the graph ready.
TEST_F(AINetworkManagerTest, ALoadedGameGetsItsManagerAndGraphBackFromTheWorldsPrecache)
{
	WriteFile(LevelPath(), "level", 100);
	WriteFile(GraphPath(), TWO_NODES, 10);
	CWorldSave save;
	CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
	ASSERT_NE(pWorld, nullptr);
	DispatchSpawn(pWorld);
	CAI_NetworkManager *pManager = g_pNetworkManager;
	ASSERT_NE(pManager, nullptr) << "made by the world's precache";
	Think(pManager);
	ASSERT_TRUE(pManager->IsInitialized());

	save.SaveLoadAndActivate();
	int managers = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "ai_network"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "ai_network"))
		++managers;
	EXPECT_EQ(managers, 1);
	ASSERT_NE(g_pNetworkManager, nullptr);
	EXPECT_FALSE(g_pNetworkManager->IsInitialized()) << "a new manager, not a restored one";
	ASSERT_EQ(g_pBigNet, g_pNetworkManager->GetNetwork());
	EXPECT_EQ(g_pBigNet->NumNodes(), 2);
	EXPECT_TRUE(g_bGraphReady);
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	GameSystems_LevelShutdownPostEntity();
	EXPECT_EQ(g_pBigNet, nullptr);
}
