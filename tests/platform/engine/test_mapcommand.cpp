// "map" through the console: the level it loads is the one the trace service and
// model information answer about, a broken level leaves the running one, and a
// "map" given while a level starts leaves that level starting.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/console/hostconsole.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelcommands.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/interface/interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class MapCommandTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		m_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(m_pTrace && m_pModelInfo);
		LevelCommandHooks hooks;
		hooks.m_OnBrokenCheck = [this] { ++m_nBrokenChecks; };
		RegisterLevelCommands(m_Console, hooks);
		ASSERT_TRUE(m_FileSystem.Get()->SetGameDirectory(VANTIRA_GAME_DIR));
		// Each test starts without a level, whatever an earlier test left running.
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(m_FileSystem.Get());
	}
	void TearDown() override
	{
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
	}

	// Where a line straight down from above the demo room's floor stops.
	float FloorHitFraction()
	{
		raydesc_t ray;
		ray.Init(Vector(0, 0, 100), Vector(0, 0, -100));
		traceresult_t trace;
		m_pTrace->TraceRay(ray, MASK_MOVE_SOLID, nullptr, &trace);
		return trace.m_flFraction;
	}

	void ExpectDemoRunning()
	{
		ASSERT_NE(HostLevel().Level(), nullptr);
		EXPECT_EQ(HostLevel().Level()->Name(), "demo");
		EXPECT_LT(FloorHitFraction(), 0.51f) << "the floor's top is at height 0";
		EXPECT_EQ(m_pTrace->GetPointContents(Vector(300, 300, 16)) & CONTENTS_WATER, CONTENTS_WATER);
		int door = m_pModelInfo->GetModelIndex("*1");
		ASSERT_EQ(door, 2);
		EXPECT_EQ(m_pModelInfo->GetModelType(m_pModelInfo->GetModel(door)), MODELKIND_BRUSH);
		EXPECT_STREQ(m_pModelInfo->GetModelName(m_pModelInfo->GetModel(1)), "maps/demo.map");
		EXPECT_NE(HostLevel().EntityText().find("\"model\" \"*1\""), std::string::npos);
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CHostConsole m_Console;
	IEngineTraceServer *m_pTrace = nullptr;
	IQModelInfoServer *m_pModelInfo = nullptr;
	int m_nBrokenChecks = 0;
};

TEST_F(MapCommandTest, TheLoadedLevelIsTheOneTheServicesAnswerAbout)
{
	EXPECT_EQ(FloorHitFraction(), 1.0f) << "no level yet";
	EXPECT_EQ(m_pModelInfo->GetModelIndex("*1"), -1);
	EXPECT_EQ(HostLevel().EntityText(), "");

	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("map demo");
	EXPECT_EQ(capture.Text(), "Level maps/demo.map is running\n");
	ExpectDemoRunning();
}

TEST_F(MapCommandTest, ABrokenLevelLeavesTheRunningOne)
{
	{
		testsupport::CSpewCapture capture;
		m_Console.ExecuteCommand("map demo");
	}
	ASSERT_TRUE(m_FileSystem.Get()->SetGameDirectory(VANTIRA_ENGINE_TEST_GAME_DIR));
	struct Case
	{
		const char *m_pszLevel;
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{"broken_number", "maps/broken_number.map:5: expected a number, found \"1O\"\n"},
		{"missing", "maps/missing.map: cannot read the file: not found inside the game directory\n"},
		{"../cfg/autoexec", "\"../cfg/autoexec\": level names must stay inside maps/\n"},
	};
	for (const Case &c : cases)
	{
		testsupport::CSpewCapture capture;
		m_Console.ExecuteCommand(std::string("map ") + c.m_pszLevel);
		EXPECT_EQ(capture.Text(), c.m_pszMessage);
		ExpectDemoRunning();
	}
	EXPECT_EQ(m_nBrokenChecks, 0) << "only map_check reports a broken level as a fault";
}

TEST_F(MapCommandTest, TheLevelRunsUnderTheNameItWasReadBy)
{
	std::vector<std::string> running;
	LevelCommandHooks hooks;
	hooks.m_OnLevelRunning = [&running](const std::string &name) { running.push_back(name); };
	RegisterLevelCommands(m_Console, hooks);
	for (const char *pszLine : {"map demo", "map demo.map"})
	{
		testsupport::CSpewCapture capture;
		m_Console.ExecuteCommand(pszLine);
		ExpectDemoRunning();
	}
	EXPECT_EQ(running, (std::vector<std::string>{"demo", "demo"}));
}

// A level's start runs the game's scripts, which may give "map" again: as the
// old level ends or as the new one begins running, that level goes on being
// started and the nested "map" is refused; once it runs, "map" works again.
TEST_F(MapCommandTest, AMapGivenWhileALevelStartsIsRefused)
{
	std::vector<std::string> running;
	int nEndings = 0;
	LevelCommandHooks hooks;
	hooks.m_OnLevelEnding = [this, &nEndings] {
		if (nEndings++ == 0)
			m_Console.ExecuteCommand("map demo");
	};
	hooks.m_OnLevelRunning = [this, &running](const std::string &name) {
		running.push_back(name);
		if (running.size() == 1)
			m_Console.ExecuteCommand("map demo");
	};
	RegisterLevelCommands(m_Console, hooks);
	{
		testsupport::CSpewCapture capture;
		m_Console.ExecuteCommand("map transit_a");
		EXPECT_EQ(testsupport::CountOf(capture.Text(), "map: refused while a level is starting"), 2) << capture.Text();
	}
	EXPECT_EQ(running, (std::vector<std::string>{"transit_a"}));
	ASSERT_NE(HostLevel().Level(), nullptr);
	EXPECT_EQ(HostLevel().Level()->Name(), "transit_a");

	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("map demo");
	ExpectDemoRunning();
	EXPECT_EQ(running, (std::vector<std::string>{"transit_a", "demo"}));
}

TEST_F(MapCommandTest, WithoutAGameDirectoryNoLevelLoads)
{
	HostLevel().SetFileSystem(nullptr);
	testsupport::CSpewCapture capture;
	m_Console.ExecuteCommand("map demo");
	EXPECT_EQ(capture.Text(), "\"demo\": no game directory to load levels from\n");
	EXPECT_EQ(HostLevel().Level(), nullptr);
}
} // namespace
