// The host executable run as a player would run it.
#include "hostprocessfixture.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using HostRunTest = HostProcessTest;

// The order checked is the startup script, then the "+" commands, then the -exec script, although
// an unknown command stands in the middle of that script.
TEST_F(HostRunTest, LoadsBothLibrariesRunsTheStartupScriptAndExitsZero)
{
	// The bad line sits between two good ones, so "still going" shows that an unknown command does
	// not end the script, and the exit code stays 0.
	std::ofstream(m_Dir.Path() / "game" / "commands.txt") << "echo from script\nnot_a_command\necho still going\n";
	testsupport::ProcessResult result = Host({"-game", "game", "+echo", "plus command", "-exec", "commands.txt"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("Loaded server.so"), std::string::npos) << out;
	EXPECT_NE(out.find("Loaded client.so"), std::string::npos) << out;
	EXPECT_NE(out.find("ServerGameDLL003         found"), std::string::npos) << out;
	EXPECT_NE(out.find("QClient011               found"), std::string::npos) << out;

	size_t startup = out.find("startup ran");
	size_t plus = out.find("plus command");
	size_t script = out.find("from script");
	size_t unknown = out.find("Unknown command \"not_a_command\"");
	size_t going = out.find("still going");
	// Checking the last position is enough: find gives npos, the largest size_t, for a missing
	// text, so the rising chain below fails if any earlier one is absent.
	ASSERT_NE(going, std::string::npos) << out;
	EXPECT_TRUE(startup < plus && plus < script && script < unknown && unknown < going) << out;
}

// Wherever -ticks stands, the ticks run once a level runs: the "+" commands
// keep their order, those after the option up to the level's start run first.
TEST_F(HostRunTest, TheTicksWaitForARunningLevelWhereverTheOptionStands)
{
	// The option stands after the level's start, before everything, and between the commands. In
	// each line "==before" has to print ahead of the ticks and "==after" behind them.
	const std::vector<std::vector<std::string>> lines = {
		{"+echo", "==before", "+map", "spine_demo", "-ticks", "3", "+echo", "==after"},
		{"-ticks", "3", "+echo", "==before", "+map", "spine_demo", "+echo", "==after"},
		// A dash option among the "+" commands holds from the start: a second slot.
		{"+echo", "==before", "-ticks", "3", "+map", "spine_demo", "-maxplayers", "2", "+fakeclient", "bot1", "+echo",
		 "==after"},
	};
	for (const std::vector<std::string> &line : lines)
	{
		// These levels are in the real game directory, not in the small one the fixture makes.
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR};
		args.insert(args.end(), line.begin(), line.end());
		testsupport::ProcessResult result = Host(args);
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const std::string &out = result.m_Output;
		const size_t before = out.find("==before");
		const size_t ran = out.find("Ran 3 ticks");
		const size_t after = out.find("==after");
		ASSERT_NE(after, std::string::npos) << out;
		EXPECT_TRUE(before < ran && ran < after) << out;
		const bool bFakeClient = std::find(line.begin(), line.end(), "+fakeclient") != line.end();
		// For a line without +fakeclient the text is missing, and npos is not less than the
		// position of "==after", so the comparison is false, as expected. In the third line slot 2
		// needs "-maxplayers 2" to hold already, though it stands after "+map".
		EXPECT_EQ(out.find("Fake client bot1 connected in slot 2") < after, bFakeClient) << out;
	}
}

// A player runs level after level in one process: what the engine kept for a
// level (here the area portals' states) ends with it and does not pile up.
TEST_F(HostRunTest, ALevelsEngineStateEndsWithTheLevel)
{
	// The second line puts another level between the two, so the state must be gone after one
	// change of level and after two.
	const std::vector<std::vector<std::string>> lines = {
		{"+map", "door_demo", "+echo", "==first", "+areaportals", "+map", "demo", "+echo", "==next", "+areaportals"},
		{"+map", "door_demo", "+echo", "==first", "+areaportals", "+map", "spine_demo", "+map", "demo", "+echo",
		 "==next", "+areaportals"},
	};
	for (const std::vector<std::string> &line : lines)
	{
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR};
		args.insert(args.end(), line.begin(), line.end());
		testsupport::ProcessResult result = Host(args);
		const std::string &out = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << out;
		const size_t first = out.find("==first");
		const size_t next = out.find("==next");
		ASSERT_NE(next, std::string::npos) << out;
		// Only the part between the two marks is searched: the first level must really have had a
		// portal state, or its absence later would prove nothing.
		EXPECT_NE(out.substr(first, next - first).find("portal 1: closed"), std::string::npos) << out;
		// The search starts at the second mark, since the first level's "portal 1:" is still in
		// the output before it.
		EXPECT_EQ(out.find("portal 1:", next), std::string::npos) << out;
		EXPECT_NE(out.find("No area portal has a state", next), std::string::npos) << out;
	}
}

// Runs the game's own "test.cfg": it sets variables, shows two that differ from their defaults,
// and meets one unknown command without stopping.
TEST_F(HostRunTest, SampleTestScriptSetsVariablesAndRunsCommands)
{
	testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "+exec", "test.cfg"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	size_t set = out.find("test.cfg: variables set\n");
	size_t developer = out.find("\"developer\" = \"1\" (default \"0\")\n");
	size_t decals = out.find("\"r_decals\" = \"512\" (default \"2048\")\n");
	size_t unknown = out.find("Unknown command \"not_a_command\"\n");
	size_t done = out.find("test.cfg: done\n");
	ASSERT_NE(done, std::string::npos) << out;
	EXPECT_TRUE(set < developer && developer < decals && decals < unknown && unknown < done) << out;
	// A second unknown command would mean that a line of the sample script names something the
	// host lacks; only the deliberate one may appear.
	EXPECT_EQ(out.find("Unknown command", unknown + 1), std::string::npos) << out;
}

// With a value after it the name sets the variable; alone it prints value, default and help. The
// second use is in capitals yet finds the same variable, printed under its own spelling.
TEST_F(HostRunTest, PlusArgumentsSetAndShowVariables)
{
	testsupport::ProcessResult result = Host({"-game", "game", "+sv_cheats", "1", "+SV_CHEATS"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_NE(result.m_Output.find("\"sv_cheats\" = \"1\" (default \"0\")\n - Allow cheat commands and variables.\n"),
			  std::string::npos)
		<< result.m_Output;
}

TEST_F(HostRunTest, MissingGameDirectoryIsOneLineAndExitOne)
{
	testsupport::ProcessResult result = Host({"-game", "nowhere"});
	EXPECT_EQ(result.m_nExitCode, 1);
	// The whole output is compared, so nothing may be printed before or after the one line.
	EXPECT_EQ(result.m_Output, "vantira: game directory \"nowhere\" not found\n");
}

// The copy gets just the two support libraries, so the host starts but finds no "server.so" beside
// itself; the message names the full path it tried.
TEST_F(HostRunTest, MissingLibraryIsOneLineAndExitOne)
{
	// A copy of the host in a directory without the game libraries.
	testsupport::ProcessResult result = Host({"-game", "game"}, CopyHostWith({"libostrum0.so", "libqstdlib.so"}));
	EXPECT_EQ(result.m_nExitCode, 1);
	EXPECT_NE(result.m_Output.find("vantira: cannot load " + (m_Dir.Path() / "bin" / "server.so").string() + ": no such file\n"),
			  std::string::npos)
		<< result.m_Output;
	// No library may be reported as loaded when the run ends this way.
	EXPECT_EQ(result.m_Output.find("Loaded"), std::string::npos);
}

// +quit drops the commands behind it and counts as success, while a missing -exec script ends with
// 1.
TEST_F(HostRunTest, QuitStopsEarlyAndMissingExecScriptFails)
{
	testsupport::ProcessResult quit = Host({"-game", "game", "+quit", "+echo", "never"});
	EXPECT_EQ(quit.m_nExitCode, 0);
	EXPECT_EQ(quit.m_Output.find("never"), std::string::npos);

	testsupport::ProcessResult missing = Host({"-game", "game", "-exec", "absent.txt"});
	EXPECT_EQ(missing.m_nExitCode, 1);
	EXPECT_NE(missing.m_Output.find("vantira: cannot read script \"absent.txt\""), std::string::npos);
}
} // namespace
