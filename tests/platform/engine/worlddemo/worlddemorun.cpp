/*
 * The first call to WorldDemoRun() plays the level, and later calls return the same stored result.
 */
#include "worlddemorun.h"

#include <memory>

namespace worlddemo
{
const WorldDemoRun_t &WorldDemoRun()
{
	// Declared before s_Run, whose initialiser uses the probe; being static, it lives on after the
	// run.
	static const std::unique_ptr<testsupport::CRenderProbe> s_pProbe =
		std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
	static const WorldDemoRun_t s_Run = []
	{
		WorldDemoRun_t run;
		run.m_Result = s_pProbe->Run({"-seed", "1", "-width", "640", "-height", "480", "+mat_bloom", "0", "+map",
									  "world_demo", "+input_play", "world_demo", "-ticks", "600", "+sound_log",
									  "+screenshot", "world", "+draw_list", "+entities"});
		run.m_strAll = s_pProbe->Failure() + run.m_Result.m_Output + run.m_Result.m_Errors;
		run.m_Picture = s_pProbe->GameDir() / "screenshots" / "world.png";
		return run;
	}();
	return s_Run;
}
}
