// The node editor's commands in the server library the host loads: registered
// with their flags and help, refused as cheats, and without effect where the
// engine runs no level for the level editor, as the host never does.
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NodeEditorHostTest, TheCommandsAreCheatsThatDoNothingOutsideTheLevelEditor)
{
	const std::vector<std::string> argv = {
		testsupport::BinDir() + "/vantira", "-game", std::string(VANTIRA_SOURCE_DIR) + "/game", "+find", "bz_",
		"+map", "spine_demo", "+bz_link_edit", "+sv_cheats", "1", "+developer", "1", "+bz_link_edit",
		"+bz_air_node_edit", "+bz_air_edit_further", "+bz_create", "+bz_destroy", "+bz_destroy_undo",
		"+bz_update_entity", "info_player_start", "-ticks", "2"};
	const testsupport::ProcessResult result = testsupport::RunProcess(argv);
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	for (const char *pszEntry : {"\"bz_create\" (command) cheat\n", "\"bz_destroy\" (command) cheat\n",
								 "\"bz_destroy_undo\" (command) cheat\n", "\"bz_air_node_edit\" (command) cheat\n",
								 "\"bz_air_edit_further\" (command) cheat\n", "\"bz_air_edit_nearer\" (command) cheat\n",
								 "\"bz_link_edit\" (command) cheat\n",
								 "\"bz_update_entity\" (command)\n - Updates the entity's position/angles when in edit "
								 "mode\n"})
		EXPECT_NE(out.find(pszEntry), std::string::npos) << pszEntry << out;
	EXPECT_NE(out.find("Can't use cheat \"bz_link_edit\" while sv_cheats is 0\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("Brimvane"), std::string::npos) << "nothing is sent to the editor\n" << out;
	EXPECT_EQ(out.find("origin "), std::string::npos) << "no entity update outside edit mode\n" << out;
	EXPECT_NE(out.find("Run summary: 10 entities"), std::string::npos) << "no test hull was made\n" << out;
}
