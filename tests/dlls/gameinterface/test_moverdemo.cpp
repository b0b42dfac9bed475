// End to end through the host: the movers sample level passes "map_check",
// and run as the running level it creates every entity it names and its
// logic_auto sends the lift "Open".
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
testsupport::ProcessResult RunHost(const std::vector<std::string> &commands)
{
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game"};
	argv.insert(argv.end(), commands.begin(), commands.end());
	return testsupport::RunProcess(argv);
}
} // namespace

TEST(MoverDemoTest, LevelPassesMapCheck)
{
	const testsupport::ProcessResult result = RunHost({"+map_check", "mover_demo"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("maps/mover_demo.map: 1 world brushes, 3 brush models, 8 entities"), std::string::npos) << out;
	for (const char *pszLine : {" *1: func_rotating \"spinner\"", " *2: func_movelinear \"lift\"",
								" *3: func_wall \"ceiling\"", "  7: item_sodacan \"falling_can\""})
		EXPECT_NE(out.find(pszLine), std::string::npos) << pszLine << "\n" << out;
}

TEST(MoverDemoTest, LevelRunsWithEveryClassKnownAndTheLiftIsOpened)
{
	const testsupport::ProcessResult result = RunHost(
		{"+map", "mover_demo", "+sv_cheats", "1", "+developer", "2", "+ent_messages", "lift", "-ticks", "600"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_EQ(out.find("Can't init"), std::string::npos) << out;
	EXPECT_NE(out.find("output: (logic_auto,) -> (lift,Open,1.0)"), std::string::npos) << out;
	EXPECT_NE(out.find("input: (Open) -> (func_movelinear,lift), from (logic_auto)"), std::string::npos) << out;
	EXPECT_NE(out.find("Ran 600 ticks"), std::string::npos) << out;
}
