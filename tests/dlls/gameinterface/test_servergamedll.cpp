// The server interface's start-up: it asks the engine for its services in order,
// fails on the first one missing, and installs its console entries with the
// host's console service.
#include "support/fakefactory.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/cvarservice.h"
#include "engine/services/soundemitter.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/iservergamedll.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

namespace
{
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
	void RegisterConCommandBase(ConCommandBase *pEntry) override
	{
		pEntry->SetNextEntry(m_pCommands);
		m_pCommands = pEntry;
	}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	ConVar *FindVar(const char *) const override { return nullptr; }

private:
	ConCommandBase *m_pCommands = nullptr;
};

class ServerGameDLLTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pServer = m_Library.Get<IServerGameDLL>(INTERFACEVERSION_SERVERGAMEDLL);
		ASSERT_NE(m_pServer, nullptr);
		// Start-up loads the model sound cache through the file system and the sound emitter.
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		m_Engine.Provide("QFileSystem012", m_FileSystem.Get());
		m_Engine.Provide("QSoundEmitter001", static_cast<IQSoundEmitter *>(&m_SoundEmitter));
		m_Engine.Provide("QEngineCvar002", static_cast<IQEngineCvar *>(&m_Console));
		// The server's game systems attach to the partition when they start.
		m_Engine.Provide("SpatialPartition001", static_cast<ISpatialPartition *>(&m_Partition));
	}

	bool StartServer()
	{
		InterfaceFactory factory = m_Engine.Install();
		return m_pServer->DLLInit(factory, nullptr, factory, nullptr);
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
};

TEST_F(ServerGameDLLTest, StartsWhenEveryServiceIsOffered)
{
	EXPECT_TRUE(StartServer());
	std::vector<std::string> expected = ENGINE_SERVICES;
	expected.insert(expected.begin() + 10, "QFileSystem012");
	// The optional debug overlay comes last.
	expected.push_back("QDebugOverlay003");
	EXPECT_EQ(m_Engine.Requests(), expected);
	EXPECT_FLOAT_EQ(m_pServer->GetTickInterval(), 0.015f);
}

TEST_F(ServerGameDLLTest, FailsOnTheFirstMissingService)
{
	for (const std::string &missing : ENGINE_SERVICES)
	{
		testsupport::CFakeFactory engine({ENGINE_SERVICES.begin(), ENGINE_SERVICES.end()});
		engine.Offer("QFileSystem012");
		engine.Withdraw(missing);
		InterfaceFactory factory = engine.Install();

		testsupport::CSpewCapture capture;
		EXPECT_FALSE(m_pServer->DLLInit(factory, nullptr, factory, nullptr)) << missing;
		EXPECT_EQ(engine.Requests().back(), missing);
		EXPECT_NE(capture.Text().find(missing), std::string::npos);
	}
}

TEST_F(ServerGameDLLTest, FailsWithoutFileSystemFactory)
{
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(m_pServer->DLLInit(m_Engine.Install(), nullptr, nullptr, nullptr));
	EXPECT_NE(capture.Text().find("QFileSystem012"), std::string::npos);
}

TEST_F(ServerGameDLLTest, ConsoleEntriesJoinTheEngineConsoleMarkedAsTheServers)
{
	ASSERT_TRUE(StartServer());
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
	EXPECT_EQ(m_Console.FindVar("sv_autosave"), nullptr);
	EXPECT_NE(m_Console.FindVar("sv_cheats"), nullptr);
}

TEST_F(ServerGameDLLTest, HeldValuesApplyWhenTheVariablesRegister)
{
	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("sv_autosave 0");
	m_Console.ExecuteCommand("g_language 2");
	ASSERT_TRUE(StartServer());
	EXPECT_EQ(m_Console.FindVar("sv_autosave")->GetInt(), 0);
	EXPECT_STREQ(m_Console.FindVar("g_Language")->GetString(), "2");
	EXPECT_STREQ(m_Console.FindVar("trace_report")->GetString(), "0");
}

TEST_F(ServerGameDLLTest, CheatVariableNeedsSvCheats)
{
	ASSERT_TRUE(StartServer());
	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("sv_showhitboxes 3");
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
} // namespace
