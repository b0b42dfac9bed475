// The first player's measure overlay through the host: its switch turns it on
// for the frame's debug drawing, on the movement course.
#include "samplegamehost.h"

#include <gtest/gtest.h>

TEST(PlayerDrawingsTest, TheMeasureSwitchRulesTheGroundInFrontOfThePlayer)
{
	const std::vector<std::string> level = {"+sv_cheats", "1", "+map", "move_demo", "-ticks", "1", "+overlay_list"};
	testsupport::ProcessResult result = RunSampleGameHost(level);
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_NE(result.m_Output.find("0 debug overlays"), std::string::npos) << result.m_Output;

	std::vector<std::string> measured = level;
	measured.insert(measured.begin() + 2, {"+debug_measure", "1"});
	result = RunSampleGameHost(measured);
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	// The point 300 units ahead lies on the 18-unit step; the course's walls
	// stop the lines 256 units to either side.
	EXPECT_NE(out.find("box (300 0 18.0312) (-2 -2 -2) (2 2 2) colour 255 255 255 255"), std::string::npos) << out;
	EXPECT_NE(out.find("line (300 0 18.0312) (300 -255.969 18.0312) colour 255 0 0 255"), std::string::npos) << out;
	EXPECT_NE(out.find("line (300 0 18.0312) (300 255.969 18.0312) colour 255 0 0 255"), std::string::npos) << out;
	EXPECT_NE(out.find("text (304 -240 18.0312) \"10\""), std::string::npos) << out;
}
