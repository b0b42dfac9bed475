// The state of the schedule an NPC runs: which task, its status, when it and
// the schedule started and how it failed; with the NPC's memory bits that
// schedules and tasks set and test.
#pragma once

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

// Memory bits of an NPC (m_afMemory), kept across AI steps.
constexpr int AI_MEMORY_PROVOKED = 0x1;
constexpr int AI_MEMORY_INCOVER = 0x2;
// A route could not be built; the navigator retries it on its timers while set.
constexpr int AI_MEMORY_PATH_FAILED = 0x20;
constexpr int AI_MEMORY_FLINCHED = 0x40;
constexpr int AI_MEMORY_TURNING = 0x2000;
// Set once a continuous movement task has run: the NPC has moved.
constexpr int AI_MEMORY_MOVED_FROM_SPAWN = 0x40000;
