// End to end through the host on maps/camera_demo.map: the player's visibility
// set-up of each snapshot activates the camera its visible monitor shows, a
// camera that starts off waits for "SetOn", switching the monitor's camera
// drops its old link, and killing the monitor turns its cameras off and removes
// their links.
#include "samplegamehost.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Each dump of a point camera, in order: its origin line and whether it was active.
struct CameraDump
{
	std::string m_Origin;
	bool m_bActive = false;
};

std::vector<CameraDump> CameraDumps(const std::string &out)
{
	std::vector<CameraDump> dumps;
	std::istringstream lines(out);
	for (std::string line; std::getline(lines, line);)
	{
		if (line.rfind("Entity ", 0) == 0 && line.find(" point_camera (CPointCamera") != std::string::npos)
			dumps.emplace_back();
		else if (!dumps.empty() && line.rfind("  baseclass.m_vecOrigin = ", 0) == 0)
			dumps.back().m_Origin = line.substr(line.find('('));
		else if (!dumps.empty() && line.rfind("  m_bActive = ", 0) == 0)
			dumps.back().m_bActive = line.back() == '1';
	}
	return dumps;
}
} // namespace

TEST(CameraDemoTest, AVisibleMonitorActivatesItsCamerasUntilItIsKilled)
{
	// Entities 5 and 6 are "cam" and "offcam", the level's two cameras.
	const testsupport::ProcessResult result = RunSampleGameHost(
		{"+map", "camera_demo", "+sv_cheats", "1", "+run_ticks", "2", "+dump_entity", "5", "+dump_entity", "6",
		 "+ent_fire", "offcam", "SetOn", "+run_ticks", "2", "+dump_entity", "6", "+ent_fire", "monitor", "Kill",
		 "+run_ticks", "2", "+dump_entity", "5", "+entities", "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::vector<CameraDump> dumps = CameraDumps(result.m_Output);
	ASSERT_EQ(dumps.size(), 4u) << result.m_Output;
	const std::string cam = "(-128 -128 64)";
	const std::string offcam = "(128 -128 64)";
	EXPECT_EQ(dumps[0].m_Origin, cam);
	EXPECT_TRUE(dumps[0].m_bActive) << "its monitor is in sight";
	EXPECT_EQ(dumps[1].m_Origin, offcam);
	EXPECT_FALSE(dumps[1].m_bActive) << "spawn flag 1: off";
	EXPECT_EQ(dumps[2].m_Origin, offcam);
	EXPECT_TRUE(dumps[2].m_bActive) << "on, and its monitor is in sight";
	EXPECT_EQ(dumps[3].m_Origin, cam);
	EXPECT_FALSE(dumps[3].m_bActive) << "no monitor shows it any more";
	EXPECT_EQ(result.m_Output.find(" info_camera_link "), std::string::npos) << "the monitor's links went with it";
}

TEST(CameraDemoTest, AMonitorSwitchedToAnotherCameraStopsShowingItsFirst)
{
	const testsupport::ProcessResult result = RunSampleGameHost(
		{"+map", "camera_demo", "+sv_cheats", "1", "+ent_fire", "offcam", "SetOn", "+ent_fire", "monitor", "SetCamera",
		 "offcam", "+run_ticks", "2", "+dump_entity", "5", "+dump_entity", "6", "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::vector<CameraDump> dumps = CameraDumps(result.m_Output);
	ASSERT_EQ(dumps.size(), 2u) << result.m_Output;
	EXPECT_FALSE(dumps[0].m_bActive) << "the monitor's link to \"cam\" is gone";
	EXPECT_TRUE(dumps[1].m_bActive) << "\"offcam\" is shown";
}
