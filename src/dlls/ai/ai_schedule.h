// The schedules NPCs run so far: standing idle, and the generic scene
// schedule that holds an NPC while a choreographed scene drives it. A
// schedule is a list of tasks and the conditions that may interrupt it.
#pragma once

#include <bitset>
#include <vector>

enum AI_ScheduleId
{
	SCHED_NONE = 0,
	SCHED_IDLE_STAND = 1,
	SCHED_SCENE_GENERIC = 60,
};

enum AI_TaskId
{
	TASK_INVALID = 0,
	// Stand and wait for something to interrupt.
	TASK_WAIT_INDEFINITE = 1,
	// Stay in the scene while its lock time lasts.
	TASK_PLAY_SCENE = 113,
	// Wait until the navigator's route is walked.
	TASK_WAIT_FOR_MOVEMENT = 121,
};

// Interrupt condition numbers of the schedules (a set of 256).
enum AI_InterruptCondition
{
	COND_IDLE_INTERRUPT = 2,
	COND_PROVOKED = 24,
};

constexpr int AI_MAX_INTERRUPT_CONDITIONS = 256;
using CAI_InterruptSet = std::bitset<AI_MAX_INTERRUPT_CONDITIONS>;

struct Task_t
{
	int m_iTask = TASK_INVALID;
	float m_flData = 0.0f;
};

struct CAI_Schedule
{
	int m_iScheduleId = SCHED_NONE;
	const char *m_pszName = "";
	std::vector<Task_t> m_Tasks;
	CAI_InterruptSet m_InterruptMask;
};

// The schedule of the id; null when none exists.
const CAI_Schedule *AI_FindSchedule(int scheduleId);
