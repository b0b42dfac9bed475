// The state of the schedule an NPC runs: which task, its status, when it and
// the schedule started and how it failed; with the task failure codes and the
// NPC's memory bits that schedules and tasks set and test.
#pragma once

#include <cstdint>

// Task status: 0 new (not started), 1 running the movement and the task, 2
// running the movement only, 3 running the task only, 4 complete.
enum AI_TaskStatus : int
{
	TASKSTATUS_NEW = 0,
	TASKSTATUS_RUN_MOVE_AND_TASK = 1,
	TASKSTATUS_RUN_MOVE = 2,
	TASKSTATUS_RUN_TASK = 3,
	TASKSTATUS_COMPLETE = 4,
};

// A task failure: a code 0-27 of the failure table, or the address of a
// failure text of the caller's own (28 and above).
using AI_TaskFailureCode_t = std::intptr_t;

// Failure codes the standard tasks report beyond the shared ones of ai_schedule.h.
constexpr AI_TaskFailureCode_t FAIL_WEAPON_OWNED = 2;
constexpr AI_TaskFailureCode_t FAIL_ITEM_NO_FIND = 3;
constexpr AI_TaskFailureCode_t FAIL_NO_HINT_NODE = 4;
constexpr AI_TaskFailureCode_t FAIL_SCHEDULE_NOT_FOUND = 5;
constexpr AI_TaskFailureCode_t FAIL_HINT_NODE_LOCKED = 16;
constexpr AI_TaskFailureCode_t FAIL_NO_PLAYER = 21;
// The last code of the table; a larger value is a failure text.
constexpr AI_TaskFailureCode_t FAIL_LAST_CODE = 27;

// The code's text of the failure table, or the failure's own text.
const char *TaskFailureText(AI_TaskFailureCode_t code);

// The failure of a task given as a text.
inline AI_TaskFailureCode_t MakeFailCode(const char *pszText)
{
	return reinterpret_cast<AI_TaskFailureCode_t>(pszText);
}

struct AIScheduleState_t
{
	int iCurTask = 0;
	int fTaskStatus = TASKSTATUS_NEW;
	float timeStarted = 0.0f;
	float timeCurTaskStarted = 0.0f;
	AI_TaskFailureCode_t taskFailureCode = 0;
	int iTaskInterrupt = 0;
	bool bTaskRanAutomovement = false;
	bool bTaskUpdatedYaw = false;
};

// Memory bits of an NPC (m_afMemory), kept across AI steps.
constexpr int AI_MEMORY_PROVOKED = 0x1;
constexpr int AI_MEMORY_INCOVER = 0x2;
constexpr int AI_MEMORY_FLINCHED = 0x40;
constexpr int AI_MEMORY_TURNING = 0x2000;
// Set once a continuous movement task has run: the NPC has moved.
constexpr int AI_MEMORY_MOVED_FROM_SPAWN = 0x40000;
