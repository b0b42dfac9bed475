// The world sample level's screen: its panel is drawn on the screen's
// rectangle in the world, the click made while looking at it reaches the
// panel as a left mouse press inside the panel, and the pistol in hand does
// not fire on that click.
#include "worlddemorun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
// The screen of world_demo.map: 64 x 32 units, its bottom-left corner at
// (-40 60 48), its width along +x and its height up +z; its panel is the
// definition's default 240 x 160 pixels.
constexpr float SCREEN_MINS[3] = {-40.0f, 60.0f, 48.0f};
constexpr float SCREEN_MAXS[3] = {24.0f, 60.0f, 80.0f};
constexpr int PANEL_WIDE = 240;
constexpr int PANEL_HIGH = 160;
constexpr float BOUNDS_TOLERANCE = 0.1f;

TEST(WorldDemoScreenTest, ThePanelIsDrawnOnTheScreenAndTheClickReachesItNotTheGun)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	const std::string &out = run.m_Result.m_Output;

	const std::regex drawn(
		R"re(item \d+: mesh .* bounds (\S+) (\S+) (\S+) (\S+) (\S+) (\S+) text "qgui panel (\d+)")re");
	std::smatch panel;
	ASSERT_TRUE(std::regex_search(out, panel, drawn)) << out;
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_NEAR(std::stof(panel[1 + i]), SCREEN_MINS[i], BOUNDS_TOLERANCE) << panel[0];
		EXPECT_NEAR(std::stof(panel[4 + i]), SCREEN_MAXS[i], BOUNDS_TOLERANCE) << panel[0];
	}

	const std::regex pressed(R"re(qgui input: panel (\d+): mouse 0 pressed at (\d+) (\d+))re");
	std::smatch press;
	ASSERT_TRUE(std::regex_search(out, press, pressed)) << out;
	EXPECT_EQ(press[1], panel[7]) << "the press goes to the panel drawn";
	EXPECT_LE(std::stoi(press[2]), PANEL_WIDE);
	EXPECT_LE(std::stoi(press[3]), PANEL_HIGH);

	const std::regex shot(R"re(emit "[^"]*" \(Weapon_Pistol\.Single\))re");
	const auto shots = std::distance(std::sregex_iterator(out.begin(), out.end(), shot), std::sregex_iterator());
	EXPECT_EQ(shots, 2) << "the two shots at the pane, none at the click\n" << out;
}
}
