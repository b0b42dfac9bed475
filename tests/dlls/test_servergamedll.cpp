// The server interface's start-up asks the engine for its services in order and
// fails on the first one missing.
#include "support/fakefactory.h"
#include "support/testsupport.h"

#include "interfaces/iservergamedll.h"

#include <gtest/gtest.h>

namespace
{
// The order is part of the check: the requests are compared with this list one by one.
const std::vector<std::string> ENGINE_SERVICES = {
	"QEngineServer021",		"VoiceServer001",	  "QEngineCvar002",		 "QEngineServerStringTable001",
	"StaticPropMgrServer002", "QEngineRandom001",	  "IEngineSoundServer003", "SpatialPartition001",
	"QModelInfoServer001",	"EngineTraceServer003", "GAMEEVENTSMANAGER001", "QEngineCache001",
	"QSoundEmitter001",
};

class ServerGameDLLTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Fetched anew for each test from the library, which was loaded when the fixture was
		// constructed.
		m_pServer = m_Library.Get<IServerGameDLL>(INTERFACEVERSION_SERVERGAMEDLL);
		ASSERT_NE(m_pServer, nullptr);
	}

	testsupport::CLoadedLibrary m_Library{"server.so"};
	IServerGameDLL *m_pServer = nullptr;
};

TEST_F(ServerGameDLLTest, StartsWhenEveryServiceIsOffered)
{
	// One fake answers for the engine and the file system, so the order of all
	// requests shows in one list.
	testsupport::CFakeFactory engine({ENGINE_SERVICES.begin(), ENGINE_SERVICES.end()});
	engine.Offer("QFileSystem012");
	InterfaceFactory factory = engine.Install();
	EXPECT_TRUE(m_pServer->DLLInit(factory, nullptr, factory, nullptr));

	std::vector<std::string> expected = ENGINE_SERVICES;
	// The file system is asked for eleventh, between the trace server and the game events manager,
	// so it goes in at index 10.
	expected.insert(expected.begin() + 10, "QFileSystem012");
	EXPECT_EQ(engine.Requests(), expected);
	EXPECT_FLOAT_EQ(m_pServer->GetTickInterval(), 0.015f);
}

TEST_F(ServerGameDLLTest, FailsOnTheFirstMissingService)
{
	// Each service is withdrawn in turn from an otherwise full offer.
	for (const std::string &missing : ENGINE_SERVICES)
	{
		testsupport::CFakeFactory engine({ENGINE_SERVICES.begin(), ENGINE_SERVICES.end()});
		engine.Offer("QFileSystem012");
		engine.Withdraw(missing);
		InterfaceFactory factory = engine.Install();

		// Must exist before the start-up runs, or the message naming the service would not be
		// caught.
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(m_pServer->DLLInit(factory, nullptr, factory, nullptr)) << missing;
		// The missing service is the last one asked for, so the start-up stops there and requests
		// nothing further.
		EXPECT_EQ(engine.Requests().back(), missing);
		EXPECT_NE(capture.Text().find(missing), std::string::npos);
	}
}

TEST_F(ServerGameDLLTest, FailsWithoutFileSystemFactory)
{
	testsupport::CFakeFactory engine({ENGINE_SERVICES.begin(), ENGINE_SERVICES.end()});
	testsupport::CSpewCapture capture;
	// The third argument is the file system's factory. With it null the start-up fails even though
	// every engine service is on offer, and the message names the file system.
	EXPECT_FALSE(m_pServer->DLLInit(engine.Install(), nullptr, nullptr, nullptr));
	EXPECT_NE(capture.Text().find("QFileSystem012"), std::string::npos);
}
} // namespace
