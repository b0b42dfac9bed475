// The schedules NPCs run: a schedule is a list of tasks, each with a number
// argument, and the conditions that interrupt it. The shared schedules and
// tasks have fixed numbers; a class adds its own above the LAST_SHARED_ ids
// from schedule text (ai_schedulelibrary.h).
#pragma once

#include "dlls/ai/ai_condition.h"

#include <bitset>
#include <string>
#include <vector>

enum AI_ScheduleId
{
	SCHED_NONE = 0,
	SCHED_IDLE_STAND = 1,
	SCHED_ALERT_STAND,
	SCHED_ALERT_FACE,
	SCHED_COMBAT_FACE,
	SCHED_CHASE_ENEMY,
	SCHED_CHASE_ENEMY_FAILED,
	SCHED_RANGE_ATTACK1,
	SCHED_RANGE_ATTACK2,
	SCHED_FAIL,
	SCHED_SCENE_GENERIC = 60,
	LAST_SHARED_SCHEDULE = 100,
};

enum AI_TaskId
{
	TASK_INVALID = 0,
	// Stand and wait for something to interrupt.
	TASK_WAIT_INDEFINITE = 1,
	// Wait the argument's seconds.
	TASK_WAIT,
	// Wait until a player can see the NPC's place.
	TASK_WAIT_PVS,
	// Walk (run) the navigator's route.
	TASK_WALK_PATH,
	TASK_RUN_PATH,
	TASK_FACE_IDEAL,
	TASK_FACE_ENEMY,
	TASK_RANGE_ATTACK1,
	TASK_RANGE_ATTACK2,
	// Stay in the scene while its lock time lasts.
	TASK_PLAY_SCENE = 113,
	// Wait until the navigator's route is walked.
	TASK_WAIT_FOR_MOVEMENT = 121,
	LAST_SHARED_TASK = 200,
};

// Task failure codes.
enum AI_TaskFailure
{
	NO_TASK_FAILURE = 0,
	FAIL_NO_TARGET = 1,
	FAIL_NO_ENEMY = 6,
	FAIL_NO_ROUTE = 11,
};

using CAI_InterruptSet = std::bitset<AI_MAX_CONDITIONS>;

struct Task_t
{
	int m_iTask = TASK_INVALID;
	float m_flData = 0.0f;
};

struct CAI_Schedule
{
	int m_iScheduleId = SCHED_NONE;
	std::string m_Name;
	std::vector<Task_t> m_Tasks;
	CAI_InterruptSet m_InterruptMask;
};

// The schedule of the (global) id: a shared one or one loaded from schedule
// text; null when none exists.
const CAI_Schedule *AI_FindSchedule(int scheduleId);
