// Rain end to end, on a level of the test's own: a func_precipitation over a
// box ahead of the player reaches the client, and the scene draws its drops
// as one batch of "particle/rain" streaks that lie inside the box; with
// r_DrawRain 0 none is drawn.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace precipitationhosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// The rain's box; the player stands 256 units short of it looking along +x.
constexpr float RAIN_BOX_MINS[3] = {0.0f, -256.0f, 0.0f};
constexpr float RAIN_BOX_MAXS[3] = {512.0f, 256.0f, 384.0f};

constexpr const char *RAIN_LEVEL = R"({
"classname" "worldspawn"
	{
		box ( -1024 -1024 -16 ) ( 1024 1024 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-256 0 1"
"angles" "0 0 0"
}
{
"classname" "func_precipitation"
"targetname" "rain"
"preciptype" "0"
	{
		box ( 0 -256 0 ) ( 512 256 384 )
		surface "nodraw"
	}
}
)";

// Streaks are at most a few units wide across the box's sides; their tails
// reach a fall's 0.1 s (60 units) below the drop, under the floor.
constexpr float RAIN_SIDE_SLACK = 8.0f;
constexpr float RAIN_TAIL_SLACK = 64.0f;

std::vector<const ListedDrawItem_t *> RainOnScreen(const ListedDrawFrame_t &frame)
{
	std::vector<const ListedDrawItem_t *> rain;
	for (const ListedDrawView_t *pView : frame.Views3D())
	{
		if (!pView->m_strTarget.empty())
			continue;
		for (const ListedDrawItem_t &item : pView->m_Items)
			if (item.m_strKind == "mesh" && item.m_strMaterial == "particle/rain" && item.m_nVertices > 0)
				rain.push_back(&item);
	}
	return rain;
}

class PrecipitationHostTest : public ::testing::Test
{
protected:
	// A second of the level with the options, then the newest frame's listing.
	ListedDrawFrame_t RunRain(std::vector<std::string> options, std::string &output)
	{
		if (!m_Probe.Failure().empty())
			return {};
		std::ofstream(m_Probe.GameDir() / "maps" / "rain_box.map") << RAIN_LEVEL;
		std::vector<std::string> args = {"-width", "640", "-height", "480", "+mat_bloom", "0", "+r_RainSideVel", "0"};
		args.insert(args.end(), options.begin(), options.end());
		args.insert(args.end(), {"+map", "rain_box", "+run_ticks", "70", "+draw_list", "+quit"});
		const testsupport::StreamsResult result = m_Probe.Run(args);
		output = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << output;
		EXPECT_EQ(output.find("not found"), std::string::npos) << output;
		return testsupport::ParseDrawList(output);
	}

	testsupport::CRenderProbe m_Probe{VANTIRA_GAME_DIR};
};

TEST_F(PrecipitationHostTest, TheVolumesDropsAreDrawnAsOneBatchOfStreaksInsideIt)
{
	ASSERT_EQ(m_Probe.Failure(), "");
	std::string output;
	const ListedDrawFrame_t frame = RunRain({}, output);
	ASSERT_TRUE(frame.m_bFound) << output;
	const std::vector<const ListedDrawItem_t *> rain = RainOnScreen(frame);
	ASSERT_EQ(rain.size(), 1u) << output;
	const ListedDrawItem_t &streaks = *rain[0];
	// Two triangles a streak.
	EXPECT_EQ(streaks.m_nVertices % 6, 0);
	EXPECT_GT(streaks.m_nVertices, 6 * 100) << "a second of 0.001 drops a square unit a second";
	for (int axis = 0; axis < 2; ++axis)
	{
		SCOPED_TRACE(axis);
		EXPECT_GE(streaks.m_flMins[axis], RAIN_BOX_MINS[axis] - RAIN_SIDE_SLACK);
		EXPECT_LE(streaks.m_flMaxs[axis], RAIN_BOX_MAXS[axis] + RAIN_SIDE_SLACK);
		EXPECT_GT(streaks.m_flMaxs[axis] - streaks.m_flMins[axis], 0.75f * (RAIN_BOX_MAXS[axis] - RAIN_BOX_MINS[axis]))
			<< "the drops fill the box";
	}
	EXPECT_GE(streaks.m_flMins[2], RAIN_BOX_MINS[2] - RAIN_TAIL_SLACK);
	EXPECT_LE(streaks.m_flMaxs[2], RAIN_BOX_MAXS[2] + RAIN_SIDE_SLACK);
}

TEST_F(PrecipitationHostTest, WithRainDrawingOffNoStreakIsDrawn)
{
	ASSERT_EQ(m_Probe.Failure(), "");
	std::string output;
	const ListedDrawFrame_t frame = RunRain({"+sv_cheats", "1", "+r_DrawRain", "0"}, output);
	ASSERT_TRUE(frame.m_bFound) << output;
	EXPECT_TRUE(RainOnScreen(frame).empty()) << output;
}
} // namespace precipitationhosttest
