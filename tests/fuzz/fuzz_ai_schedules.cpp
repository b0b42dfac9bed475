// The NPC schedule text over any bytes: it ends, refuses or loads, and every
// schedule it loads names known tasks with finite arguments.
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_schedulelibrary.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const CAI_ClassIdSpaces &FuzzScheduleIdSpaces()
{
	static const CAI_ClassIdSpaces spaces = [] {
		CAI_ClassIdSpaces s;
		s.Init();
		s.m_Schedules.AddSymbol("SCHED_FUZZ_ONE", LAST_SHARED_SCHEDULE);
		s.m_Schedules.AddSymbol("SCHED_FUZZ_TWO", LAST_SHARED_SCHEDULE + 1);
		s.m_Tasks.AddSymbol("TASK_FUZZ", LAST_SHARED_TASK);
		s.m_Conditions.AddSymbol("COND_FUZZ", LAST_SHARED_CONDITION);
		return s;
	}();
	return spaces;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	std::string text(reinterpret_cast<const char *>(pData), size);
	text.resize(std::strlen(text.c_str()));
	const CAI_ClassIdSpaces &spaces = FuzzScheduleIdSpaces();
	CAI_ScheduleLibrary library;
	library.LoadSchd("CFuzzNPC", text.c_str(), spaces);
	for (const char *pszName : {"SCHED_FUZZ_ONE", "SCHED_FUZZ_TWO", "SCHED_IDLE_STAND"})
	{
		const CAI_Schedule *pSchedule = library.Find(spaces.m_Schedules.FindGlobal(pszName));
		if (!pSchedule)
			continue;
		if (pSchedule->m_Name != pszName)
			std::abort();
		for (const Task_t &task : pSchedule->m_Tasks)
		{
			if (!spaces.m_Tasks.IdToName(task.m_iTask) || !std::isfinite(task.m_flData))
				std::abort();
		}
	}
	return 0;
}
