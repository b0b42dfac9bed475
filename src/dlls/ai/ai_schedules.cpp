// The schedule table.
#include "dlls/ai/ai_schedule.h"

namespace
{
CAI_Schedule MakeAISchedule(int id, const char *pszName, std::vector<Task_t> tasks, std::vector<int> interrupts)
{
	CAI_Schedule schedule;
	schedule.m_iScheduleId = id;
	schedule.m_pszName = pszName;
	schedule.m_Tasks = std::move(tasks);
	for (int condition : interrupts)
		schedule.m_InterruptMask.set(static_cast<size_t>(condition));
	return schedule;
}

const std::vector<CAI_Schedule> &AIScheduleTable()
{
	static const std::vector<CAI_Schedule> schedules = {
		MakeAISchedule(SCHED_IDLE_STAND, "SCHED_IDLE_STAND", {{TASK_WAIT_INDEFINITE, 0.0f}},
					   {COND_IDLE_INTERRUPT, COND_PROVOKED}),
		MakeAISchedule(SCHED_SCENE_GENERIC, "SCHED_SCENE_GENERIC", {{TASK_PLAY_SCENE, 0.0f}},
					   {COND_IDLE_INTERRUPT, COND_PROVOKED}),
	};
	return schedules;
}
} // namespace

const CAI_Schedule *AI_FindSchedule(int scheduleId)
{
	for (const CAI_Schedule &schedule : AIScheduleTable())
	{
		if (schedule.m_iScheduleId == scheduleId)
			return &schedule;
	}
	return nullptr;
}
