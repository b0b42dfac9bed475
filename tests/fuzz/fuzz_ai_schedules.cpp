// The NPC schedule text over any bytes, read on fresh tables with the base
// NPC's ids and a derived class's: it ends, refuses or loads, every schedule
// it loads names tasks the class knows, holds at most 50 of them with finite
// arguments, and the library is emptied after each input.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/ai_systemhook.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/services/engineserver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
CAI_ClassIdSpaces &FuzzIdSpaces()
{
	static CAI_ClassIdSpaces s_Spaces;
	return s_Spaces;
}

void StartFuzzLevel()
{
	AI_ClearIdTables();
	CAI_BaseNPC::InitDefaultIds();
	CAI_ClassIdSpaces &spaces = FuzzIdSpaces();
	spaces.Init("CFuzzNPC", &AI_ScheduleIdTable(), &AI_TaskIdTable(), &AI_ConditionIdTable(),
				&CAI_BaseNPC::BaseClassIdSpaces());
	spaces.m_ScheduleIds.AddSymbol("SCHED_FUZZ_ONE", LAST_SHARED_SCHEDULE, "schedule", "CFuzzNPC");
	spaces.m_ScheduleIds.AddSymbol("SCHED_FUZZ_TWO", LAST_SHARED_SCHEDULE + 1, "schedule", "CFuzzNPC");
	spaces.m_TaskIds.AddSymbol("TASK_FUZZ", LAST_SHARED_TASK, "task", "CFuzzNPC");
	spaces.m_ConditionIds.AddSymbol("COND_FUZZ", LAST_SHARED_CONDITION, "condition", "CFuzzNPC");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	g_pEngineServer = &EngineServer();
	std::string text(reinterpret_cast<const char *>(pData), size);
	text.resize(std::strlen(text.c_str()));
	StartFuzzLevel();
	CAI_ScheduleLibrary &library = AI_ScheduleLibrary();
	library.LoadSchd("CFuzzNPC", text.c_str(), &FuzzIdSpaces());
	for (const char *pszName : {"SCHED_FUZZ_ONE", "SCHED_FUZZ_TWO", "SCHED_IDLE_STAND", "SCHED_FAIL"})
	{
		const CAI_Schedule *pSchedule = library.GetScheduleByName(pszName);
		if (!pSchedule)
			continue;
		if (pSchedule->GetId() != ScheduleIdForName(pszName) || pSchedule->NumTasks() > CAI_ScheduleLibrary::MAX_TASKS)
			std::abort();
		for (int i = 0; i < pSchedule->NumTasks(); ++i)
		{
			const AI_ScheduleTask *pTask = pSchedule->GetTask(i);
			if (!TaskNameForId(FuzzIdSpaces().m_TaskIds.LocalToGlobal(pTask->m_iTask)) ||
				!std::isfinite(pTask->m_flData))
				std::abort();
		}
	}
	library.DeleteAllSchedules();
	AI_ReleaseIdTables();
	return 0;
}
