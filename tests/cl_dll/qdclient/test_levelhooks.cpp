// The client interface's level start and end: each reaches the client's game
// systems once, a second call without the other in between does nothing.
#include "cl_dll/clientframework/qdclient.h"
#include "game_shared/gamesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Asks for the map name during the call, so the record also shows that the name is set before the
// systems are told.
class CLevelRecorder final : public CBaseGameSystem
{
public:
	void LevelInitPreEntity() override { m_Calls.push_back(std::string("pre ") + GameSystems_MapName()); }
	void LevelInitPostEntity() override { m_Calls.push_back("post"); }
	void LevelShutdownPreEntity() override { m_Calls.push_back("shutdown pre"); }
	void LevelShutdownPostEntity() override { m_Calls.push_back("shutdown post"); }

	std::vector<std::string> m_Calls;
};

// The recorder is a member whose address the system list holds, so TearDown must remove it before
// the fixture is destroyed.
class LevelHooksTest : public ::testing::Test
{
protected:
	void SetUp() override { GameSystems_Add(&m_Recorder); }
	void TearDown() override { GameSystems_Remove(&m_Recorder); }

	CQDClient m_Client;
	CLevelRecorder m_Recorder;
};

TEST_F(LevelHooksTest, EachLevelStartsAndEndsOnce)
{
	// No level is running yet, so this leaves no record.
	m_Client.LevelShutdown();
	m_Client.LevelInitPreEntity("first");
	// Ignored while "first" runs; "pre second" is recorded only for the start after the shutdown.
	m_Client.LevelInitPreEntity("second");
	m_Client.LevelInitPostEntity();
	m_Client.LevelShutdown();
	m_Client.LevelShutdown();
	m_Client.LevelInitPreEntity("second");
	// This level never got its post-entity start, yet both shutdown calls still arrive.
	m_Client.LevelShutdown();
	const std::vector<std::string> expected = {
		"pre first", "post", "shutdown pre", "shutdown post", "pre second", "shutdown pre", "shutdown post",
	};
	EXPECT_EQ(m_Recorder.m_Calls, expected);
}
} // namespace
