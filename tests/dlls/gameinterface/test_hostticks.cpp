// End to end through the host: "-ticks N" runs the started level tick by tick
// and ends the host; the sample level's spinner thinks once every tick.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string GameDir()
{
	return std::string(VANTIRA_SOURCE_DIR) + "/game";
}
} // namespace

TEST(HostTicksTest, RunsTheLevelForTheGivenTicksAndEnds)
{
	testsupport::ProcessResult result = testsupport::RunProcess(
		{testsupport::BinDir() + "/vantira", "-game", GameDir(), "+sv_thinktimecheck", "1", "+map", "spine_demo",
		 "-ticks", "100", "-console"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("Ran 100 ticks\n"), std::string::npos) << out;
	// The spinner thinks in the start frame and in each of the 100 ticks; each
	// tick's report is printed when the next tick's first think is recorded.
	EXPECT_EQ(testsupport::CountOf(out, "test_traceline"), 100) << out;
	EXPECT_NE(out.find("Think report frame 101\nthinktime 1.500000, 1 entities\n"), std::string::npos) << out;
}

TEST(HostTicksTest, RefusesACountThatIsNotANumberOfTicks)
{
	for (const char *pszCount : {"-3", "many", ""})
	{
		testsupport::ProcessResult result = testsupport::RunProcess(
			{testsupport::BinDir() + "/vantira", "-game", GameDir(), "+map", "spine_demo", "-ticks", pszCount});
		EXPECT_EQ(result.m_nExitCode, 1) << pszCount;
		EXPECT_NE(result.m_Output.find("-ticks needs a number of ticks"), std::string::npos) << result.m_Output;
	}
}

TEST(HostTicksTest, NeedsARunningLevel)
{
	testsupport::ProcessResult result =
		testsupport::RunProcess({testsupport::BinDir() + "/vantira", "-game", GameDir(), "-ticks", "5"});
	EXPECT_EQ(result.m_nExitCode, 1);
	EXPECT_NE(result.m_Output.find("-ticks needs a running level (map NAME)\n"), std::string::npos)
		<< result.m_Output;
}
