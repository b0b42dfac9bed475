// The server interface in the test's process: its start-up asks the engine for
// its services in order and fails cleanly on the first one missing; it installs
// its console entries with the host's console service; its string tables, user
// message information, save comment, chapter unlocking and message of the day.
#include "support/fakefactory.h"
#include "support/qsoundemitterstub.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/cvarservice.h"
#include "engine/services/enginecache.h"
#include "engine/services/engineserver.h"
#include "engine/services/gameeventmanager.h"
#include "engine/services/stringtableset.h"
#include "engine/services/soundemitter.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/globalvars.h"
#include "interfaces/iservergamedll.h"
#include "ostrum1/convar/convar.h"
#include "qphysics/qphysicsfactory.h"
#include "qstdlib/commandline.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
// The order is the order start-up asks for them, since StartsWhenEveryServiceIsOffered compares
// the whole list with the recorded requests. "QFileSystem012" is left out because it comes through
// a separate factory argument of DLLInit; tests that need it add it themselves.
const std::vector<std::string> ENGINE_SERVICES = {
	"QEngineServer021",		"VoiceServer001",	  "QEngineCvar002",		 "QEngineServerStringTable001",
	"StaticPropMgrServer002", "QEngineRandom001",	  "IEngineSoundServer003", "SpatialPartition001",
	"QModelInfoServer001",	"EngineTraceServer003", "GAMEEVENTSMANAGER001", "QEngineCache001",
	"QSoundEmitter001",
};

// An engine console that takes entries but has none of its own, so no "sv_cheats".
class CBareConsole final : public IQEngineCvar
{
public:
	// Pushes the entry on the front of a singly linked list. Registration therefore works, and a
	// start-up with this console fails at the lookup of "sv_cheats", not earlier.
	void RegisterConCommandBase(ConCommandBase *pEntry) override
	{
		pEntry->SetNextEntry(m_pCommands);
		m_pCommands = pEntry;
	}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	// Finds nothing, not even an entry registered above, which is what makes the "sv_cheats"
	// lookup fail.
	ConVar *FindVar(const char *) const override { return nullptr; }

private:
	ConCommandBase *m_pCommands = nullptr;
};

// Loads the server library and offers it a mix of real services and names that are merely offered.
// SetUp only prepares; each test starts the server itself, so it can first swap a service, hold a
// console value or write a file. Members are destroyed in reverse order, so the library object
// goes before the console, partition, file system and sound emitter declared ahead of it.
class ServerGameDLLTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A failed assertion here ends SetUp and skips the test body, but TearDown still runs;
		// m_bStarted is then false, so the null pointer is not used.
		m_pServer = m_Library.Get<IServerGameDLL>(IFACE_NAME_SERVER_GAME);
		ASSERT_NE(m_pServer, nullptr);
		// Start-up loads the model sound cache through the file system and the sound emitter.
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		// Provide puts a real object behind a name, for services that start-up or a test really
		// calls. The casts below pass the address of the interface part of each object, which need
		// not be the address of the object itself.
		m_Engine.Provide("QFileSystem012", m_FileSystem.Get());
		m_Engine.Provide("QSoundEmitter001", static_cast<IQSoundEmitter *>(&m_SoundEmitter));
		m_Engine.Provide("QEngineCvar002", static_cast<IQEngineCvar *>(&m_Console));
		// The server's game systems attach to the partition when they start.
		m_Engine.Provide("SpatialPartition001", static_cast<ISpatialPartition *>(&m_Partition));
		// Start-up loads game events and broadcasts to the game systems under the cache lock.
		m_Engine.Provide("GAMEEVENTSMANAGER001", static_cast<IGameEventManager *>(&GameEventManager()));
		m_Engine.Provide("QEngineCache001", static_cast<IQEngineCache *>(&EngineCache()));
		m_Engine.Provide("QEngineServer021", static_cast<IQEngineServer *>(&EngineServer()));
		m_Engine.Provide("QEngineServerStringTable001",
						 static_cast<IQEngineServerStringTable *>(&NetworkStringTables()));
		// The string tables are shared by the whole process, so tables left by an earlier test
		// would otherwise be found by this one. TearDown clears them again.
		NetworkStringTables().RemoveAllTables();
		// A level's physics world comes from the model table's world model.
		m_Engine.Provide("QModelInfoServer001", CreateInterface("QModelInfoServer001", nullptr));
		// ... and the static props' physics from the static-prop manager.
		m_Engine.Provide("StaticPropMgrServer002", CreateInterface("StaticPropMgrServer002", nullptr));
		// The physics game system loads the surface manifest at start-up.
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		WriteGameFile("scripts/surfaceproperties_manifest.txt", "\"surfaceproperties_manifest\" { }\n");
	}
	void TearDown() override
	{
		// After a failed start there is nothing for TearDown to shut down. The level goes before
		// the library, and LevelShutdown comes here even when a test has already called it or
		// never began a level.
		if (m_bStarted)
		{
			m_pServer->LevelShutdown();
			m_pServer->DLLShutdown();
		}
		NetworkStringTables().RemoveAllTables();
	}

	// The same fake factory serves as engine factory (first argument) and file system factory
	// (third). The result is kept in m_bStarted because TearDown decides by it whether to shut
	// down, so a test that calls DLLInit directly must clean up for itself.
	bool StartServer(CServerFrameState *pGlobals = nullptr)
	{
		InterfaceFactory factory = m_Engine.Install();
		m_bStarted = m_pServer->DLLInit(factory, QPhysicsFactory(), factory, pGlobals);
		return m_bStarted;
	}

	// Starts the server with a level clock and its string tables, as the host does.
	void StartWithTables()
	{
		ASSERT_TRUE(StartServer(&m_Globals));
		m_pServer->CreateNetworkStringTables();
	}

	// Replaces any earlier file of that name. Binary mode keeps the byte count exact, which the
	// message of the day test depends on at its limit of 2046 bytes.
	void WriteGameFile(const char *pszName, const std::string &text)
	{
		std::ofstream file(m_FileSystem.GameDir() / pszName, std::ios::binary);
		file << text;
	}

	// The buffer starts full of 'x', so text the server does not terminate would show up as extra
	// characters. Returning through c_str() cuts the result at the first null byte.
	std::string SaveComment(int capacity = 128)
	{
		std::string comment(static_cast<size_t>(capacity), 'x');
		m_pServer->GetSaveComment(comment.data(), capacity);
		return comment.c_str();
	}

	// One fake answers for the engine and the file system, so the order of all
	// requests shows in one list.
	testsupport::CFakeFactory m_Engine{{ENGINE_SERVICES.begin(), ENGINE_SERVICES.end()}};
	CCvarService m_Console;
	CSpatialPartition m_Partition;
	testsupport::CTempGameFileSystem m_FileSystem{"MOD", "GAME"};
	CSoundEmitter m_SoundEmitter;
	testsupport::CLoadedLibrary m_Library{"server.so"};
	IServerGameDLL *m_pServer = nullptr;
	// The server works on this object through the pointer given to DLLInit: tests change the map
	// name and time here after the start, and read back what a frame wrote.
	CServerFrameState m_Globals;
	bool m_bStarted = false;
};

TEST_F(ServerGameDLLTest, StartsWhenEveryServiceIsOffered)
{
	EXPECT_TRUE(StartServer());
	std::vector<std::string> expected = ENGINE_SERVICES;
	// Position 10 lies between "EngineTraceServer003" and "GAMEEVENTSMANAGER001", so the file
	// system is asked for after the trace service and before the game events.
	expected.insert(expected.begin() + 10, "QFileSystem012");
	// The optional debug overlay comes last.
	expected.push_back("QDebugOverlay003");
	EXPECT_EQ(m_Engine.Requests(), expected);
	EXPECT_FLOAT_EQ(m_pServer->GetTickInterval(), 0.015f);
}

// One row per required interface: start-up stops at it with one message naming it.
class MissingInterfaceTest : public ServerGameDLLTest, public ::testing::WithParamInterface<const char *>
{
};

// Uses a factory of its own with names only, without the fixture's real objects, and passes no
// physics factory. The single message must still name the withdrawn interface, so the failure has
// to come before anything else missing is reported.
TEST_P(MissingInterfaceTest, StartUpFailsWithOneMessage)
{
	const std::string missing = GetParam();
	testsupport::CFakeFactory engine({ENGINE_SERVICES.begin(), ENGINE_SERVICES.end()});
	engine.Offer("QFileSystem012");
	engine.Withdraw(missing);
	InterfaceFactory factory = engine.Install();

	testsupport::CSpewCapture capture;
	EXPECT_FALSE(m_pServer->DLLInit(factory, nullptr, factory, nullptr));
	// The missing name being the last request shows that start-up asks for nothing more after the
	// failure.
	EXPECT_EQ(engine.Requests().back(), missing);
	const std::string text = capture.Text();
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
	EXPECT_NE(text.find(missing), std::string::npos) << text;
}

// Holds every name in ENGINE_SERVICES plus the file system. A newly required interface needs a row
// here as well as a place in that list; "QDebugOverlay003" has no row because start-up succeeds
// without it.
INSTANTIATE_TEST_SUITE_P(EachInterface, MissingInterfaceTest,
						 ::testing::Values("QEngineServer021", "VoiceServer001", "QEngineCvar002",
										   "QEngineServerStringTable001", "StaticPropMgrServer002", "QEngineRandom001",
										   "IEngineSoundServer003", "SpatialPartition001", "QModelInfoServer001",
										   "EngineTraceServer003", "QFileSystem012", "GAMEEVENTSMANAGER001",
										   "QEngineCache001", "QSoundEmitter001"));

// A sound emitter that will not start.
class CStubbornSoundEmitter final : public testsupport::CQSoundEmitterStub
{
public:
	// The refusal the test is about. The overrides below give neutral answers: index -1, no waves,
	// null names.
	bool Init(InterfaceFactory) override { return false; }
	void Shutdown() override {}
	unsigned int GetSoundScriptsChecksum() override { return 0; }
	int GetSoundIndex(const char *) override { return -1; }
	bool IsValidIndex(int) override { return false; }
	const char *GetSoundName(int) override { return nullptr; }
	bool GetParametersForSound(const char *, SoundScriptParameters_t &) override { return false; }
	int GetWaveCount(int) override { return 0; }
	const char *GetWaveName(int, int) override { return nullptr; }
};

TEST_F(ServerGameDLLTest, FailsWhenTheSoundEmitterDoesNotStart)
{
	CStubbornSoundEmitter emitter;
	// Takes the place of the emitter SetUp provided under the same name, so it must come before
	// StartServer. The local object is gone by the time TearDown runs, which is harmless to the
	// fixture because a failed start leaves nothing to shut down.
	m_Engine.Provide("QSoundEmitter001", static_cast<IQSoundEmitter *>(&emitter));
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(StartServer());
	EXPECT_NE(capture.Text().find("sound emitter"), std::string::npos) << capture.Text();
}

// The physics library's factory with one interface withheld.
const char *g_pszWithheldPhysicsInterface = "";
// A plain function carries no state of its own, so the name to withhold is read from the global
// above at each request.
void *PhysicsFactoryWithout(const char *pszName, int *pReturnCode)
{
	// strcmp gives 0 only for equal names: with "QPhysics030" withheld, that request gets null
	// while "QPhysicsCollision007" goes on to the real factory.
	return strcmp(pszName, g_pszWithheldPhysicsInterface) ? QPhysicsFactory()(pszName, pReturnCode) : nullptr;
}

// One row per physics interface: start-up fails naming the one the physics library lacks.
TEST_F(ServerGameDLLTest, FailsWithoutAnyOfThePhysicsInterfaces)
{
	for (const char *pszMissing : {"QPhysics030", "QPhysicsCollision007", "QPhysicsSurfaceProps001"})
	{
		// Must be set before DLLInit, which makes the requests.
		g_pszWithheldPhysicsInterface = pszMissing;
		InterfaceFactory factory = m_Engine.Install();
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(m_pServer->DLLInit(factory, PhysicsFactoryWithout, factory, nullptr)) << pszMissing;
		EXPECT_NE(capture.Text().find(pszMissing), std::string::npos) << capture.Text();
		// DLLInit was called directly and m_bStarted is still false, so TearDown will not do this;
		// each round shuts down the partial start before the next begins.
		m_pServer->DLLShutdown();
	}
}

TEST_F(ServerGameDLLTest, FailsWithoutFileSystemFactory)
{
	testsupport::CSpewCapture capture;
	// The engine factory does offer "QFileSystem012" here, yet start-up fails, so the file system
	// is taken from the third argument and not looked up in the first.
	EXPECT_FALSE(m_pServer->DLLInit(m_Engine.Install(), nullptr, nullptr, nullptr));
	EXPECT_NE(capture.Text().find("QFileSystem012"), std::string::npos);
}

TEST_F(ServerGameDLLTest, ConsoleEntriesJoinTheEngineConsoleMarkedAsTheServers)
{
	ASSERT_TRUE(StartServer());
	// Upper case on purpose: console names are found regardless of case.
	ConVar *pAutosave = m_Console.FindVar("SV_AUTOSAVE");
	ASSERT_NE(pAutosave, nullptr);
	EXPECT_TRUE(pAutosave->IsFlagSet(FCVAR_SERVER_LIBRARY));
	EXPECT_TRUE(pAutosave->IsRegistered());
	EXPECT_STREQ(pAutosave->GetHelpText(),
				 "Set to 1 to save game on level transition. Does not affect autosave triggers.");

	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("motdfile news.txt");
	EXPECT_STREQ(m_Console.FindVar("motdfile")->GetString(), "news.txt");

	// The engine's own entries stay reachable behind the library's.
	m_Console.UnlinkFlagged(FCVAR_SERVER_LIBRARY);
	// Unlinking by flag removes the server's entries alone; "sv_cheats" belongs to the console
	// service and stays.
	EXPECT_EQ(m_Console.FindVar("sv_autosave"), nullptr);
	EXPECT_NE(m_Console.FindVar("sv_cheats"), nullptr);
}

TEST_F(ServerGameDLLTest, HeldValuesApplyWhenTheVariablesRegister)
{
	testsupport::CSpewCapture capture;
	// Neither variable exists yet, so the console holds the typed values until start-up registers
	// them. "g_language" also reaches "g_Language" despite the different case, and "trace_report",
	// for which nothing was typed, keeps its "0".
	m_Console.ExecuteCommand("sv_autosave 0");
	m_Console.ExecuteCommand("g_language 2");
	ASSERT_TRUE(StartServer());
	EXPECT_EQ(m_Console.FindVar("sv_autosave")->GetInt(), 0);
	EXPECT_STREQ(m_Console.FindVar("g_Language")->GetString(), "2");
	EXPECT_STREQ(m_Console.FindVar("trace_report")->GetString(), "0");
}

TEST_F(ServerGameDLLTest, TheServerFindsItsOwnVariablesByNameOnceTheEngineHoldsThem)
{
	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("mp_teamplay 1");
	ASSERT_TRUE(StartServer(&m_Globals));
	// The frame start reads "mp_teamplay" by name into the frame state.
	m_pServer->GameFrame(true);
	EXPECT_TRUE(m_Globals.m_bTeamplay);
}

TEST_F(ServerGameDLLTest, CheatVariableNeedsSvCheats)
{
	ASSERT_TRUE(StartServer());
	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("sv_showhitboxes 3");
	// The refused command leaves the variable at -1; the same command succeeds below once
	// "sv_cheats" is 1.
	EXPECT_EQ(m_Console.FindVar("sv_showhitboxes")->GetInt(), -1);
	EXPECT_EQ(capture.Text(), "Can't use cheat \"sv_showhitboxes\" while sv_cheats is 0\n");

	m_Console.ExecuteCommand("sv_cheats 1");
	m_Console.ExecuteCommand("sv_showhitboxes 3");
	EXPECT_EQ(m_Console.FindVar("sv_showhitboxes")->GetInt(), 3);
}

TEST_F(ServerGameDLLTest, FailsWhenTheEngineConsoleHasNoSvCheats)
{
	CBareConsole console;
	m_Engine.Provide("QEngineCvar002", static_cast<IQEngineCvar *>(&console));
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(StartServer());
	EXPECT_NE(capture.Text().find("sv_cheats"), std::string::npos);
}

TEST_F(ServerGameDLLTest, StringTablesAreCreatedWithTheirSizesAndMaterialZeroIsTheEmptyMaterial)
{
	StartWithTables();
	const struct
	{
		const char *m_pszName;
		int m_nMax;
	} tables[] = {{"EffectDispatch", 1024}, {"QguiScreen", 256}, {"Materials", 1024}, {"InfoPanel", 128},
				  {"GameRulesCreation", 1}};
	for (const auto &table : tables)
	{
		// SetUp removed all tables, so one found here was made by this start.
		IQStringTable *pTable = NetworkStringTables().FindTable(table.m_pszName);
		ASSERT_NE(pTable, nullptr) << table.m_pszName;
		EXPECT_EQ(pTable->GetMaxStrings(), table.m_nMax) << table.m_pszName;
	}
	EXPECT_STREQ(NetworkStringTables().FindTable("Materials")->GetString(0), "debug/debugempty");
}

TEST_F(ServerGameDLLTest, UserMessageInfoCutsTheNameToTheCapacity)
{
	ASSERT_TRUE(StartServer());
	char szName[4] = "";
	int size = 0;
	// Four bytes hold three letters and the terminator, hence "Gei". The size returned is the
	// message's own, 1 byte, and not the length of the name.
	ASSERT_TRUE(m_pServer->GetUserMessageInfo(0, szName, sizeof(szName), size));
	EXPECT_STREQ(szName, "Gei");
	EXPECT_EQ(size, 1);
	// Indexes below and beyond the message list are refused with false.
	EXPECT_FALSE(m_pServer->GetUserMessageInfo(-1, szName, sizeof(szName), size));
	EXPECT_FALSE(m_pServer->GetUserMessageInfo(1000, szName, sizeof(szName), size));
}

TEST_F(ServerGameDLLTest, SaveCommentShowsTheChapterOrTheMapAndTheLevelTime)
{
	ASSERT_TRUE(StartServer(&m_Globals));
	// The chapter follows from how the map name begins, regardless of case: "VANTIRA_02b" gives
	// chapter 2, while "vantira_0" matches none and is shown as it is. Times are whole minutes and
	// seconds, 75.5 s being 001:15; 60000 s would be 1000 minutes and stops at 999:59.
	const struct
	{
		const char *m_pszMap;
		float m_flTime;
		const char *m_pszName;
		const char *m_pszTime;
	} cases[] = {
		{"VANTIRA_02b", 75.5f, "#Vantira_Chapter2_Title", "001:15"},
		{"vantira_0", 59.0f, "vantira_0", "000:59"},
		{"", 0.0f, "", "000:00"},
		{"vantira_survival_arena", 60000.0f, "#Vantira_Chapter4_Title", "999:59"},
	};
	for (const auto &c : cases)
	{
		m_Globals.m_pszMapName = c.m_pszMap;
		m_Globals.m_flCurTime = c.m_flTime;
		char szExpected[128];
		// The name is padded to 64 columns, so the time starts at the same column whatever the
		// name.
		snprintf(szExpected, sizeof(szExpected), "%-64s %s", c.m_pszName, c.m_pszTime);
		EXPECT_EQ(SaveComment(), szExpected) << c.m_pszMap;
	}
	// The globals still hold the last case, whose title is cut to nine characters and the
	// terminator.
	EXPECT_EQ(SaveComment(10), "#Vantira_") << "cut to the capacity";
}

TEST_F(ServerGameDLLTest, EnteringAChapterUnlocksItButNeverLocksOneAgain)
{
	// The command line is shared by the process, so it is set before the start and replaced by one
	// without "-game" at the end.
	CommandLine()->CreateCmdLine("vantira -game vantira");
	StartWithTables();
	ConVar *pUnlocked = m_Console.FindVar("sv_unlockedchapters");
	ASSERT_NE(pUnlocked, nullptr);
	pUnlocked->SetValue("1");
	// The steps build on each other: chapter 2 raises the value from 1, going back to chapter 1
	// leaves 2, the survival map raises it to 4, and a map of no chapter changes nothing.
	const struct
	{
		const char *m_pszMap;
		const char *m_pszUnlocked;
	} steps[] = {{"vantira_02_woods", "2"}, {"vantira_01", "2"}, {"vantira_survival", "4"}, {"other", "4"}};
	for (const auto &step : steps)
	{
		m_pServer->LevelInit(step.m_pszMap, "", nullptr, nullptr, false, false);
		m_pServer->LevelShutdown();
		EXPECT_STREQ(pUnlocked->GetString(), step.m_pszUnlocked) << step.m_pszMap;
	}
	CommandLine()->CreateCmdLine("vantira");
}

TEST_F(ServerGameDLLTest, MessageOfTheDayUpTo2046BytesGoesIntoTheInfoPanel)
{
	StartWithTables();
	IQStringTable *pInfoPanel = NetworkStringTables().FindTable("InfoPanel");
	ASSERT_NE(pInfoPanel, nullptr);

	// The oversized file comes first, while the panel has no "motd" entry; after an accepted one,
	// a missing entry could no longer prove the refusal.
	WriteGameFile("motd.txt", std::string(2047, 'm'));
	m_pServer->LevelInit("motd_level", "", nullptr, nullptr, false, false);
	m_pServer->LevelShutdown();
	EXPECT_EQ(pInfoPanel->FindStringIndex("motd"), INVALID_STRING_INDEX) << "2047 bytes are refused";

	WriteGameFile("motd.txt", std::string(2046, 'm'));
	// This level is left running so the entry is read during it; TearDown shuts it down.
	m_pServer->LevelInit("motd_level", "", nullptr, nullptr, false, false);
	const int index = pInfoPanel->FindStringIndex("motd");
	ASSERT_NE(index, INVALID_STRING_INDEX);
	int length = 0;
	const char *pData = static_cast<const char *>(pInfoPanel->GetStringUserData(index, &length));
	// The stored length counts the terminator: 2046 bytes of text and one null, which also lets
	// the data be read as a C string below.
	EXPECT_EQ(length, 2047);
	EXPECT_EQ(std::string(pData), std::string(2046, 'm'));
}
} // namespace
