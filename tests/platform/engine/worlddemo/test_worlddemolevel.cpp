// The world sample level plays through: every world entity of it stands and
// the input script runs to its end.
#include "worlddemorun.h"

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
}
