/*
 * Answers whether the current schedule is one of four script or scene movement schedules, checking
 * their ids one by one.
 */
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/ai/navigation/ai_navigator.h"

bool CAI_BaseNPC::IsInScriptedMoveSchedule()
{
	// A renumbered schedule id stops the build here.
	static_assert(SCHED_SCRIPTED_WALK == 55 && SCHED_SCRIPTED_RUN == 56 && SCHED_SCRIPTED_CUSTOM_MOVE == 57 &&
				  SCHED_SCENE_GENERIC == 60);
	return IsCurSchedule(SCHED_SCRIPTED_WALK, false) || IsCurSchedule(SCHED_SCRIPTED_RUN, false) ||
		   IsCurSchedule(SCHED_SCRIPTED_CUSTOM_MOVE, false) || IsCurSchedule(SCHED_SCENE_GENERIC, false);
}
