// CAI_ScheduleLibrary: the schedules every NPC class defines in schedule text,
// parsed once per level and shared by all NPCs. The text is a list of
// definitions; tokens are separated by white space and a colon is a token of
// its own:
//
//   Schedule SCHED_NAME
//   Tasks
//       TASK_NAME 0
//       TASK_NAME ACTIVITY:ACT_IDLE
//   Interrupts
//       COND_NAME
//
// A task argument is a number or a typed value ("Activity", "Task",
// "Schedule", "State", "Memory", "Path", "Goal", "HintFlags", then ":" and the
// value). Schedule names and interrupt conditions are global ids; task ids and
// "Task"/"Schedule" arguments are local to the class whose id spaces the text
// is read with. Keywords compare without regard to case.
#pragma once

#include "dlls/ai/ai_schedule.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CAI_ClassIdSpaces;

class CAI_ScheduleLibrary
{
public:
	// The most tasks one definition holds, the longest token and the global
	// condition ids an interrupt mask can hold.
	static constexpr int MAX_TASKS = 50;
	static constexpr int TOKEN_SIZE = 1024;

	CAI_ScheduleLibrary() = default;
	CAI_ScheduleLibrary(const CAI_ScheduleLibrary &) = delete;
	CAI_ScheduleLibrary &operator=(const CAI_ScheduleLibrary &) = delete;

	// Parses every definition of the text into the library; true on success or
	// for a text without a definition, false after an "ERROR:" message. The
	// definitions read before a fault stay; a definition refused for a limit or
	// an unknown name is dropped and reading goes on with the next one.
	bool LoadSchd(const char *pszClassName, const char *pszText, CAI_ClassIdSpaces *pIdSpaces);
	// Loads "scripts/<class name>.sch" through the engine's file system.
	bool LoadSchdFile(const char *pszClassName, CAI_ClassIdSpaces *pIdSpaces);
	// The schedule of the name (without regard to case), or null.
	const CAI_Schedule *GetScheduleByName(const char *pszName) const;
	// The schedule of the global id, or null with a developer message.
	const CAI_Schedule *GetScheduleByGlobalId(int globalId) const;
	// Frees every schedule and changes the generation, so that each class
	// loads its texts again.
	void DeleteAllSchedules();
	int GetGeneration() const { return m_nGeneration; }
	int NumSchedules() const { return static_cast<int>(m_Schedules.size()); }

private:
	class CParser;

	CAI_Schedule *AddSchedule(const char *pszName, int globalId);
	void RemoveLastSchedule();

	// Oldest first; lookups take the newest match, as the newest definition is
	// the library list's head.
	std::vector<std::unique_ptr<CAI_Schedule>> m_Schedules;
	std::unordered_map<int, CAI_Schedule *> m_ById;
	int m_nGeneration = 0;
};

CAI_ScheduleLibrary &AI_ScheduleLibrary();
