// The developer entity commands through the host, on the sample level.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Runs the given words between loading the level with cheats on and quitting. Each command's
// arguments follow it as separate words, and order matters, since later commands see what earlier
// ones changed.
testsupport::ProcessResult RunHost(const std::vector<std::string> &commands)
{
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game", "+map", "spine_demo", "+sv_cheats",
									 "1"};
	argv.insert(argv.end(), commands.begin(), commands.end());
	// Comes last so that the process ends by itself after the commands.
	argv.push_back("+quit");
	return testsupport::RunProcess(argv);
}
} // namespace

TEST(EntityCommandsTest, RemoveAllRenameDumpInfoAndCriteria)
{
	// The renaming precedes the dump and the criteria, which find the player start by its new
	// name.
	const testsupport::ProcessResult result =
		RunHost({"+ent_remove_all", "info_landmark", "+ent_remove_all", "info_landmark", "+ent_remove_all",
				 "nothing_here", "+ent_setname", "renamed", "info_player_start", "+ent_dump", "renamed", "+ent_info",
				 "info_landmark", "+ent_info", "no_class", "+developer", "1", "+ent_show_response_criteria",
				 "renamed"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	const std::string removed = "Removed 4 info_landmark's\n";
	// Asserted because the next search starts from this position. Starting one past the first hit
	// demands a second, separate line: the repeated removal, with no ticks requested in between,
	// reports the same 4 entities.
	ASSERT_NE(out.find(removed), std::string::npos) << out;
	EXPECT_NE(out.find(removed, out.find(removed) + 1), std::string::npos) << out;
	EXPECT_NE(out.find("No nothing_here found.\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Set the name of info_player_start to renamed\n"), std::string::npos) << out;
	EXPECT_NE(out.find("  classname: info_player_start\n"), std::string::npos) << out;
	// One string over two lines, so an input must directly follow the output OnUser4.
	EXPECT_NE(out.find("  output: OnUser4\n  input: TeamNum\n"), std::string::npos) << out;
	EXPECT_NE(out.find("  input: FireUser4\n"), std::string::npos) << out;
	EXPECT_NE(out.find("no such entity no_class\n"), std::string::npos) << out;
	EXPECT_NE(out.find("RESPONSE CRITERIA FOR: info_player_start (renamed)\n"), std::string::npos) << out;
	EXPECT_NE(out.find("                 map = 'spine_demo'\n"), std::string::npos) << out;
	EXPECT_NE(out.find("                name = 'renamed'\n"), std::string::npos) << out;
}

TEST(EntityCommandsTest, CheatCommandsNeedCheats)
{
	// Built by hand because RunHost would switch "sv_cheats" on.
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game", "+map", "spine_demo",
									 "+ent_remove_all", "info_landmark", "+quit"};
	const testsupport::ProcessResult result = testsupport::RunProcess(argv);
	EXPECT_EQ(result.m_Output.find("Removed"), std::string::npos) << result.m_Output;
}
