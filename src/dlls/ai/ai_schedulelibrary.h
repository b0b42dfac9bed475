// CAI_ScheduleLibrary: the schedules classes define in schedule text. The
// text is a list of blocks, words separated by white space:
//
//   Schedule SCHED_NAME
//   Tasks
//       TASK_NAME argument
//       ...
//   Interrupts
//       COND_NAME
//       ...
//
// Names are looked up in the loading class's id spaces (shared names or names
// the class has added); a schedule replaces any earlier one of the same id.
#pragma once

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_schedule.h"

#include <map>
#include <memory>

class CAI_ScheduleLibrary
{
public:
	// Loads the class's schedule text; false (with a one-line message naming
	// the class) at the first fault, keeping the schedules read before it.
	bool LoadSchd(const char *pszClassName, const char *pszText, const CAI_ClassIdSpaces &idSpaces);
	// The loaded schedule of the global id, or null.
	const CAI_Schedule *Find(int scheduleId) const;
	// Marks every class's schedules for loading again; classes compare the
	// generation they loaded under.
	void Reload() { ++m_iGeneration; }
	int Generation() const { return m_iGeneration; }

private:
	std::map<int, std::unique_ptr<CAI_Schedule>> m_Schedules;
	int m_iGeneration = 1;
};

CAI_ScheduleLibrary &AI_ScheduleLibrary();
