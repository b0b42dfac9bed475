// The shared schedule table; schedules loaded from class schedule text after it.
#include "dlls/ai/ai_schedule.h"

#include "dlls/ai/ai_schedulelibrary.h"

namespace
{
// Builds one table entry. The condition numbers are used directly as bit positions, without the
// global id offset that schedule text needs; a number at or above AI_MAX_CONDITIONS makes
// std::bitset::set throw.
CAI_Schedule MakeAISchedule(int id, const char *pszName, std::vector<Task_t> tasks, std::vector<int> interrupts)
{
	CAI_Schedule schedule;
	schedule.m_iScheduleId = id;
	schedule.m_Name = pszName;
	schedule.m_Tasks = std::move(tasks);
	for (int condition : interrupts)
		schedule.m_InterruptMask.set(static_cast<size_t>(condition));
	return schedule;
}

const std::vector<CAI_Schedule> &AIScheduleTable()
{
	// Built once, on first use, and constant afterwards, so a pointer to an entry stays valid for
	// the rest of the program.
	static const std::vector<CAI_Schedule> schedules = {
		MakeAISchedule(SCHED_IDLE_STAND, "SCHED_IDLE_STAND", {{TASK_WAIT_INDEFINITE, 0.0f}},
					   {COND_IDLE_INTERRUPT, COND_PROVOKED}),
		MakeAISchedule(SCHED_ALERT_STAND, "SCHED_ALERT_STAND", {{TASK_WAIT, 5.0f}},
					   {COND_PROVOKED, COND_NEW_ENEMY, COND_LIGHT_DAMAGE, COND_HEAVY_DAMAGE}),
		MakeAISchedule(SCHED_RANGE_ATTACK1, "SCHED_RANGE_ATTACK1", {{TASK_FACE_ENEMY, 0.0f}, {TASK_RANGE_ATTACK1, 0.0f}},
					   {COND_NEW_ENEMY, COND_ENEMY_DEAD, COND_HEAVY_DAMAGE}),
		MakeAISchedule(SCHED_RANGE_ATTACK2, "SCHED_RANGE_ATTACK2", {{TASK_FACE_ENEMY, 0.0f}, {TASK_RANGE_ATTACK2, 0.0f}},
					   {COND_NEW_ENEMY, COND_ENEMY_DEAD, COND_HEAVY_DAMAGE}),
		MakeAISchedule(SCHED_FAIL, "SCHED_FAIL", {{TASK_WAIT, 1.0f}}, {COND_PROVOKED, COND_NEW_ENEMY}),
		MakeAISchedule(SCHED_SCENE_GENERIC, "SCHED_SCENE_GENERIC", {{TASK_PLAY_SCENE, 0.0f}},
					   {COND_IDLE_INTERRUPT, COND_PROVOKED}),
	};
	return schedules;
}
} // namespace

const CAI_Schedule *AI_FindSchedule(int scheduleId)
{
	// The shared table is searched first, so a loaded schedule with the same id would be hidden by
	// the shared one. Only an id the table lacks goes on to the library.
	for (const CAI_Schedule &schedule : AIScheduleTable())
	{
		if (schedule.m_iScheduleId == scheduleId)
			return &schedule;
	}
	return AI_ScheduleLibrary().Find(scheduleId);
}
