// The driver's view end to end: the vehicle sample level run by its config
// (cfg/vehicle_demo.cfg) in first person, with "view_log" printing the main
// view of every client frame. Getting in, the view starts where the standing
// player looked and eases into the car's eyes, turning to the way the car
// faces; driving, the level car's eyes reach the view without pitch or roll;
// getting out, the view eases from the eyes toward the exit point before the
// player stands there. On the slope of the ramp level the parked car stands
// rolled, and the seated driver still sees a level view.
#include "hostprocessfixture.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One "main_view" line, or the place of a "mark" (a "player_state" line).
struct DriverViewLine_t
{
	bool m_bMark = false;
	float m_Origin[3] = {};
	float m_Angles[3] = {};
};

std::vector<DriverViewLine_t> DriverViewLines(const std::string &output)
{
	std::vector<DriverViewLine_t> lines;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		DriverViewLine_t view;
		if (line.rfind("player_state 1:", 0) == 0)
		{
			view.m_bMark = true;
			lines.push_back(view);
		}
		else if (std::sscanf(line.c_str(), "main_view origin (%f %f %f) angles (%f %f %f)", &view.m_Origin[0],
							 &view.m_Origin[1], &view.m_Origin[2], &view.m_Angles[0], &view.m_Angles[1],
							 &view.m_Angles[2]) == 6)
			lines.push_back(view);
	}
	return lines;
}

// The views between two marks (mark -1: the start of the output).
std::vector<DriverViewLine_t> ViewsBetweenMarks(const std::vector<DriverViewLine_t> &lines, int nAfter, int nBefore)
{
	std::vector<DriverViewLine_t> views;
	int nMark = -1;
	for (const DriverViewLine_t &line : lines)
	{
		if (line.m_bMark)
			++nMark;
		else if (nMark >= nAfter && nMark < nBefore)
			views.push_back(line);
	}
	return views;
}

float DriverViewDistance(const DriverViewLine_t &a, const DriverViewLine_t &b)
{
	const float dx = a.m_Origin[0] - b.m_Origin[0];
	const float dy = a.m_Origin[1] - b.m_Origin[1];
	const float dz = a.m_Origin[2] - b.m_Origin[2];
	return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The index of the first view that moved from the one before it; -1 for none.
int FirstMovedView(const std::vector<DriverViewLine_t> &views)
{
	for (size_t i = 1; i < views.size(); ++i)
	{
		if (DriverViewDistance(views[i], views[i - 1]) > 0.05f ||
			std::fabs(views[i].m_Angles[1] - views[i - 1].m_Angles[1]) > 0.05f)
			return static_cast<int>(i);
	}
	return -1;
}

using VehicleDriverViewTest = HostProcessTest;

TEST_F(VehicleDriverViewTest, TheViewEasesIntoTheEyesAndOutToTheExitPoint)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+developer", "2", "+map", "vehicle_demo", "+firstperson", "+view_log", "1",
			  "+exec", "vehicle_demo.cfg"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	const std::vector<DriverViewLine_t> lines = DriverViewLines(out);

	// Getting in: the frames before the first mark (100 ticks after "use").
	const std::vector<DriverViewLine_t> entering = ViewsBetweenMarks(lines, -1, 0);
	const int nEnterStart = FirstMovedView(entering);
	ASSERT_GT(nEnterStart, 0) << out;
	const DriverViewLine_t &standing = entering[nEnterStart - 1];
	const DriverViewLine_t &seated = entering.back();
	const float flEnterDistance = DriverViewDistance(standing, seated);
	ASSERT_GT(flEnterDistance, 30.0f) << "the eyes lie inside the car\n" << out;
	// The first frame of the animation is the last standing view, eased out of.
	EXPECT_LT(DriverViewDistance(entering[nEnterStart], standing), 0.02f * flEnterDistance) << out;
	EXPECT_LT(std::fabs(entering[nEnterStart].m_Angles[1] - standing.m_Angles[1]), 1.0f) << out;
	// Then a blend over many frames, never moving away from the eyes, and
	// turning to the car's heading (+y) as it ends.
	int nBlendFrames = 0;
	for (size_t i = nEnterStart + 1; i < entering.size(); ++i)
	{
		EXPECT_LE(DriverViewDistance(entering[i], seated), DriverViewDistance(entering[i - 1], seated) + 0.01f)
			<< "frame " << i << "\n" << out;
		if (DriverViewDistance(entering[i], seated) > 0.05f)
			++nBlendFrames;
	}
	EXPECT_GT(nBlendFrames, 20) << out;
	EXPECT_NEAR(seated.m_Angles[1], 90.0f, 0.5f) << out;

	// Driving on the level ground: the car's small sway stays in the dead zones.
	const std::vector<DriverViewLine_t> driving = ViewsBetweenMarks(lines, 0, 4);
	ASSERT_GT(driving.size(), 100u) << out;
	for (const DriverViewLine_t &view : driving)
	{
		EXPECT_NEAR(view.m_Angles[0], 0.0f, 0.05f) << out;
		EXPECT_NEAR(view.m_Angles[2], 0.0f, 0.05f) << out;
	}
	EXPECT_GT(driving.back().m_Origin[1] - driving.front().m_Origin[1], 500.0f) << "the view rode with the car";

	// Getting out: from the eyes the view eases toward the exit point, then the
	// player stands there.
	const std::vector<DriverViewLine_t> leaving = ViewsBetweenMarks(lines, 4, 5);
	const int nExitStart = FirstMovedView(leaving);
	ASSERT_GT(nExitStart, 0) << out;
	const DriverViewLine_t &eyes = leaving[nExitStart - 1];
	const DriverViewLine_t &outside = leaving.back();
	const float flExitDistance = DriverViewDistance(eyes, outside);
	ASSERT_GT(flExitDistance, 30.0f) << out;
	EXPECT_LT(DriverViewDistance(leaving[nExitStart], eyes), 0.02f * flExitDistance) << out;
	int nLastBlend = nExitStart;
	for (size_t i = nExitStart + 1; i < leaving.size(); ++i)
	{
		if (DriverViewDistance(leaving[i], leaving[i - 1]) > 0.05f && DriverViewDistance(leaving[i], outside) > 0.05f)
			nLastBlend = static_cast<int>(i);
	}
	EXPECT_GT(nLastBlend - nExitStart, 20) << out;
	for (int i = nExitStart + 1; i <= nLastBlend; ++i)
		EXPECT_LT(DriverViewDistance(leaving[i], outside), DriverViewDistance(leaving[i - 1], outside)) << i;
	EXPECT_LT(DriverViewDistance(leaving[nLastBlend], outside), 0.25f * flExitDistance) << out;
}

// The angles "dump_entity" prints of the car (edict 4 of the ramp level);
// false when the dump is not the car's or has no angles.
bool RampCarAngles(const std::string &output, float angles[3])
{
	const size_t dump = output.find("Entity 4 prop_vehicle_driveable ");
	const size_t at = dump == std::string::npos ? dump : output.find(".m_angRotation = (", dump);
	return at != std::string::npos &&
		   std::sscanf(output.c_str() + at, ".m_angRotation = (%f %f %f)", &angles[0], &angles[1], &angles[2]) == 3;
}

float RampSignedAngle(float flAngle)
{
	return flAngle > 180.0f ? flAngle - 360.0f : flAngle;
}

TEST_F(VehicleDriverViewTest, OnASlopeTheSeatedViewStaysLevel)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+developer", "2", "+map", "vehicle_ramp", "+firstperson", "+view_log", "1",
			  "+input_play", "vehicle_ramp", "+dump_entity", "4"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	// The car faces +y across the 12-degree slope: its pitch about the level's
	// y axis is the driver's roll, past half the slope and under the roll's
	// 20-degree dead zone.
	float car[3] = {};
	ASSERT_TRUE(RampCarAngles(out, car)) << out;
	const float flTilt = RampSignedAngle(car[0]);
	EXPECT_GT(std::fabs(flTilt), 6.0f) << out;
	EXPECT_LT(std::fabs(flTilt), 20.0f) << out;
	EXPECT_NEAR(RampSignedAngle(car[2]), 0.0f, 2.0f) << out;

	// Seated (the 2 seconds between the first two marks) the view looks ahead
	// of the car (+y) without the car's tilt.
	const std::vector<DriverViewLine_t> seated = ViewsBetweenMarks(DriverViewLines(out), 0, 1);
	ASSERT_GT(seated.size(), 100u) << out;
	for (const DriverViewLine_t &view : seated)
	{
		EXPECT_NEAR(view.m_Angles[0], 0.0f, 0.05f) << out;
		EXPECT_NEAR(view.m_Angles[1], 90.0f, 0.5f) << out;
		EXPECT_NEAR(view.m_Angles[2], 0.0f, 0.05f) << out;
	}
}
} // namespace
