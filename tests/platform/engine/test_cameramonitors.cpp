// The monitors end to end on maps/camera_demo.map: the camera its visible
// monitor shows is drawn into "_rt_Camera" from its own eye with its own
// field of view before the main view of each frame; switching the second
// camera on puts both cameras' views into the texture; with "cl_drawmonitors"
// 0 no view goes into it.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawView_t;

struct CameraEye_t
{
	float m_flOrigin[3];
	float m_flYaw;
};

// "cam" and "offcam" of the level.
constexpr CameraEye_t kCam{{-128.0f, -128.0f, 64.0f}, 45.0f};
constexpr CameraEye_t kOffCam{{128.0f, -128.0f, 64.0f}, 135.0f};

struct MonitorRun_t
{
	testsupport::StreamsResult m_Result;
	ListedDrawFrame_t m_Frame;
};

MonitorRun_t RunCameraDemo(const std::vector<std::string> &commands)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	EXPECT_EQ(probe.Failure(), "");
	std::vector<std::string> args = {"-width", "640", "-height", "480", "+mat_bloom", "0",
									 "+map", "camera_demo", "+sv_cheats", "1", "+run_ticks", "2"};
	args.insert(args.end(), commands.begin(), commands.end());
	for (const char *pszArg : {"+run_ticks", "3", "+draw_list", "+quit"})
		args.emplace_back(pszArg);
	MonitorRun_t run;
	run.m_Result = probe.Run(args);
	run.m_Frame = testsupport::ParseDrawList(run.m_Result.m_Output);
	return run;
}

// The positions of the frame's 3-D views into the target, in order.
std::vector<int> ViewsInto(const ListedDrawFrame_t &frame, const std::string &target)
{
	std::vector<int> positions;
	for (size_t i = 0; i < frame.m_Views.size(); ++i)
	{
		if (!frame.m_Views[i].m_b2D && frame.m_Views[i].m_strTarget == target)
			positions.push_back(static_cast<int>(i));
	}
	return positions;
}

bool IsFromEye(const ListedDrawView_t &view, const CameraEye_t &eye)
{
	// Angles travel quantised.
	constexpr float kOriginTolerance = 0.01f;
	constexpr float kAngleTolerance = 0.1f;
	for (int i = 0; i < 3; ++i)
	{
		if (std::abs(view.m_flOrigin[i] - eye.m_flOrigin[i]) > kOriginTolerance)
			return false;
	}
	return std::abs(view.m_flAngles[1] - eye.m_flYaw) <= kAngleTolerance;
}

int CountFromEye(const ListedDrawFrame_t &frame, const std::vector<int> &views, const CameraEye_t &eye)
{
	int count = 0;
	for (const int i : views)
		count += IsFromEye(frame.m_Views[i], eye);
	return count;
}
} // namespace

TEST(CameraMonitorsTest, TheShownCameraIsDrawnIntoTheCameraTextureBeforeTheMainView)
{
	const MonitorRun_t run = RunCameraDemo({});
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_Result.m_Output;
	ASSERT_TRUE(run.m_Frame.m_bFound) << run.m_Result.m_Output;
	const std::vector<int> cameraViews = ViewsInto(run.m_Frame, "_rt_Camera");
	ASSERT_FALSE(cameraViews.empty()) << run.m_Result.m_Output;
	EXPECT_EQ(CountFromEye(run.m_Frame, cameraViews, kCam), static_cast<int>(cameraViews.size()))
		<< run.m_Result.m_Output;
	for (const int i : cameraViews)
		EXPECT_FLOAT_EQ(run.m_Frame.m_Views[i].m_flFov, 75.0f) << run.m_Frame.m_Views[i].m_strLine;
	const std::vector<int> screenViews = ViewsInto(run.m_Frame, "");
	ASSERT_FALSE(screenViews.empty()) << run.m_Result.m_Output;
	// The main view is the last 3-D view onto the screen.
	EXPECT_LT(cameraViews.back(), screenViews.back()) << "the monitors come before the main view";
}

TEST(CameraMonitorsTest, BothCamerasAreDrawnOnceTheSecondIsOn)
{
	const MonitorRun_t run = RunCameraDemo({"+ent_fire", "offcam", "SetOn"});
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_Result.m_Output;
	ASSERT_TRUE(run.m_Frame.m_bFound) << run.m_Result.m_Output;
	const std::vector<int> cameraViews = ViewsInto(run.m_Frame, "_rt_Camera");
	EXPECT_GT(CountFromEye(run.m_Frame, cameraViews, kCam), 0) << run.m_Result.m_Output;
	EXPECT_GT(CountFromEye(run.m_Frame, cameraViews, kOffCam), 0) << run.m_Result.m_Output;
}

TEST(CameraMonitorsTest, NoViewGoesIntoTheCameraTextureWithoutMonitors)
{
	const MonitorRun_t run = RunCameraDemo({"+cl_drawmonitors", "0"});
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_Result.m_Output;
	ASSERT_TRUE(run.m_Frame.m_bFound) << run.m_Result.m_Output;
	EXPECT_TRUE(ViewsInto(run.m_Frame, "_rt_Camera").empty()) << run.m_Result.m_Output;
	EXPECT_FALSE(ViewsInto(run.m_Frame, "").empty()) << run.m_Result.m_Output;
}
