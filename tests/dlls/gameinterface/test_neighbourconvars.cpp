// End to end through the host: the console variables the server library defines
// for code of neighbouring subsystems, with their defaults and cheat flags.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

TEST(NeighbourConVarsTest, ServerDefinesFlexTalkAndTheAirboatViewVariables)
{
	std::string gameDir = std::string(VANTIRA_SOURCE_DIR) + "/game";
	testsupport::ProcessResult result = testsupport::RunProcess(
		{testsupport::BinDir() + "/vantira", "-game", gameDir, "+flex_talk", "+r_AirboatViewDampenFreq",
		 "+r_AirboatViewDampenDamp", "+r_AirboatViewZHeight", "+r_AirboatViewZHeight 5", "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	for (const char *pszLine : {
			 "\"flex_talk\" = \"0\" (default \"0\")\n",
			 "\"r_AirboatViewDampenFreq\" = \"7.0\" (default \"7.0\") cheat\n",
			 "\"r_AirboatViewDampenDamp\" = \"1.0\" (default \"1.0\") cheat\n",
			 "\"r_AirboatViewZHeight\" = \"0.0\" (default \"0.0\") cheat\n",
			 "Can't use cheat \"r_AirboatViewZHeight\" while sv_cheats is 0\n",
		 })
		EXPECT_NE(out.find(pszLine), std::string::npos) << pszLine << out;
}
