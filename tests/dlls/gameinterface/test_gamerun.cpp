// End to end through the host: a timed run of the input/output sample level
// with a save and a load on the way, the game systems in their order, the
// statistics file and the host's summary; the limits of "-seconds".
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A copy of the sample game, so that saves and statistics stay out of the sources.
class GameRunTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::filesystem::copy(std::string(VANTIRA_SOURCE_DIR) + "/game", m_GameDir.Path(),
							  std::filesystem::copy_options::recursive);
		std::filesystem::remove(m_GameDir.Path() / "stats.txt");
	}

	testsupport::ProcessResult Run(const std::vector<std::string> &words)
	{
		std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game", m_GameDir.Path().string()};
		argv.insert(argv.end(), words.begin(), words.end());
		return testsupport::RunProcess(argv);
	}

	// The class names "report_gamesystems" printed after "==SYSTEMS", in its order.
	static std::vector<std::string> GameSystems(const std::string &output)
	{
		std::vector<std::string> names;
		const size_t start = output.find("==SYSTEMS\n");
		if (start == std::string::npos)
			return names;
		std::istringstream lines(output.substr(start));
		std::string line;
		std::getline(lines, line);
		int index = 0;
		char szName[256];
		// Rows "INDEX CLASS" until the closing "N game systems".
		while (std::getline(lines, line) && sscanf(line.c_str(), " %d %255[^\n]", &index, szName) == 2 &&
			   index == static_cast<int>(names.size()) && std::string(szName) != "game systems")
			names.push_back(szName);
		return names;
	}

	struct Summary
	{
		int m_nEntities = -1;
		int m_nInputs = -1;
		int m_nTicks = -1;
		double m_flMsPerTick = -1.0;
		double m_flServerMsPerTick = -1.0;
	};
	// The summary line's figures; false without one.
	static bool ReadSummary(const std::string &output, Summary &summary)
	{
		const size_t start = output.find("Run summary: ");
		return start != std::string::npos &&
			   sscanf(output.c_str() + start,
					  "Run summary: %d entities, %d inputs fired, %d ticks, %lf ms per tick (server %lf ms)",
					  &summary.m_nEntities, &summary.m_nInputs, &summary.m_nTicks, &summary.m_flMsPerTick,
					  &summary.m_flServerMsPerTick) == 5;
	}

	testsupport::CTempDir m_GameDir;
};
} // namespace

TEST_F(GameRunTest, TimedRunWithASaveAndALoadEndsWithTheSummary)
{
	const testsupport::ProcessResult result =
		Run({"+map", "io_demo", "+sv_cheats", "1", "+ent_fire", "starter", "FireUser1", "+echo", "==SYSTEMS",
			 "+report_gamesystems", "+run_ticks", "40", "+save", "e2e", "+load", "e2e", "-seconds", "2"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	EXPECT_NE(out.find("  ServerGameDLL003         found\n"), std::string::npos) << out;
	EXPECT_EQ(testsupport::CountOf(out, "Local client Player connected in slot 1\n"), 1)
		<< "the local client stays through the load\n"
		<< out;
	EXPECT_NE(out.find("  ServerGameClients003     found\n"), std::string::npos) << out;
	const std::vector<std::string> systems = GameSystems(out);
	ASSERT_GT(systems.size(), 5u) << out;
	EXPECT_EQ(std::vector<std::string>(systems.begin(), systems.begin() + 5),
			  (std::vector<std::string>{"CGameStringPool", "CPhysicsHook", "CEventLog", "CQDTVDirector",
										"CSoundEmitterSystem"}))
		<< "the explicitly added systems come first";

	EXPECT_NE(out.find("Saved save/e2e.sav"), std::string::npos) << out;
	EXPECT_NE(out.find("Loaded save/e2e.sav (level io_demo, tick 41)"), std::string::npos) << out;
	EXPECT_NE(out.find("Ran 133 ticks\n"), std::string::npos) << out;

	// The first frame, 40 ticks before the save and 133 after the load; three
	// inputs before the save and the three queued at it after the load, and the
	// player's spawn notice to the level's player managers, queued at its first
	// client update (the level has none: it is delivered and goes unhandled).
	Summary summary;
	ASSERT_TRUE(ReadSummary(out, summary)) << out;
	EXPECT_GT(summary.m_nEntities, 0);
	EXPECT_EQ(summary.m_nInputs, 7);
	EXPECT_EQ(summary.m_nTicks, 174);
	// The whole tick (server, snapshots, client) always takes some time; the
	// server's frame is a part of it.
	EXPECT_GT(summary.m_flMsPerTick, 0.0);
	EXPECT_GE(summary.m_flServerMsPerTick, 0.0);
	EXPECT_EQ(out.find("Run summary"), out.rfind("Run summary")) << "printed once";

	std::ifstream stats(m_GameDir.Path() / "stats.txt");
	std::stringstream text;
	text << stats.rdbuf();
	EXPECT_NE(text.str().find("inputs_fired 7\n"), std::string::npos) << text.str();
}

TEST_F(GameRunTest, QuitEndsTheLevelAndTheLibraryWithoutASummary)
{
	const testsupport::ProcessResult result = Run({"+map", "io_demo", "+quit"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_TRUE(std::filesystem::exists(m_GameDir.Path() / "stats.txt")) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("Run summary"), std::string::npos) << result.m_Output;
}

TEST_F(GameRunTest, SecondsMustBeATimeAndExcludeTicks)
{
	const struct
	{
		std::vector<std::string> m_Words;
		const char *m_pszMessage;
	} cases[] = {
		{{"+map", "io_demo", "-seconds", "soon"}, "vantira: -seconds needs a number of seconds, not \"soon\"\n"},
		{{"+map", "io_demo", "-seconds", "-1"}, "vantira: -seconds needs a number of seconds"},
		{{"+map", "io_demo", "-seconds", "1e30"}, "vantira: -seconds needs a number of seconds"},
		{{"+map", "io_demo", "-seconds", "nan"}, "vantira: -seconds needs a number of seconds"},
		{{"-seconds", "1"}, "vantira: -seconds needs a running level (map NAME)\n"},
		{{"+map", "io_demo", "-seconds", "1", "-ticks", "3"}, "vantira: give -ticks or -seconds, not both\n"},
	};
	for (const auto &c : cases)
	{
		const testsupport::ProcessResult result = Run(c.m_Words);
		EXPECT_EQ(result.m_nExitCode, 1) << result.m_Output;
		EXPECT_NE(result.m_Output.find(c.m_pszMessage), std::string::npos) << result.m_Output;
	}
}
