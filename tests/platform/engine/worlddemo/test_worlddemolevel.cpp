// The world sample level plays through: every world entity of it stands, the
// input script runs to its end and the player looks from its own eyes.
#include "worlddemorun.h"

#include "support/outputlines.h"

#include <gtest/gtest.h>

namespace
{
TEST(WorldDemoLevelTest, LevelPlaysItsScriptWithEveryEntity)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	EXPECT_NE(run.m_strAll.find("input_play: 314 ticks played"), std::string::npos) << run.m_strAll;
	for (const char *pszClass : {"env_soundscape", "func_breakable_surf", "keyframe_rope", "move_rope",
								 "func_useableladder", "info_ladder_dismount", "light_dynamic", "func_conveyor",
								 "qgui_screen"})
		EXPECT_NE(run.m_Result.m_Output.find(pszClass), std::string::npos) << pszClass;
	EXPECT_TRUE(std::filesystem::exists(run.m_Picture)) << run.m_strAll;
}

// The sample game plays in first person: the last frame's view draws the
// local player's body nowhere (its shadow is still rendered).
TEST(WorldDemoLevelTest, ThePlayerLooksFromItsOwnEyes)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	const std::string &output = run.m_Result.m_Output;
	const size_t at = output.rfind("draw_list: frame ");
	ASSERT_NE(at, std::string::npos) << run.m_strAll;
	const std::string lastFrame = output.substr(at);
	// The body is there to be drawn: its shadow is.
	EXPECT_FALSE(testsupport::LinesWith(lastFrame, "\"models/player/vt_tamsel.mdl\"").empty()) << lastFrame;
	for (const std::string &line : testsupport::LinesWith(lastFrame, "scope \"C_BaseAnimating::InternalDrawModel\""))
		EXPECT_EQ(line.find(" entity 1 "), std::string::npos) << line;
}
}
