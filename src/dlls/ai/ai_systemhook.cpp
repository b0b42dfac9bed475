#include "dlls/ai/ai_systemhook.h"

#include "dlls/ai/ai_activityspace.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_schedulelibrary.h"

namespace
{
CAI_SystemHook g_AISystemHook;

void ClearGlobalIdTables()
{
	AI_ScheduleIdTable().Clear();
	AI_TaskIdTable().Clear();
	AI_ConditionIdTable().Clear();
	AI_SquadSlotIdTable().Clear();
}
} // namespace

void AI_ClearIdTables()
{
	ClearGlobalIdTables();
	AI_CreateActivitySpace();
}

void AI_ReleaseIdTables()
{
	ClearGlobalIdTables();
	AI_DestroyActivitySpace();
}

void CAI_SystemHook::LevelInitPreEntity()
{
	// Schedules left from a level that never ended name ids of tables about
	// to be cleared: they go too, so that the world's precache builds the
	// base NPC's afresh and every class loads its own again.
	CAI_ScheduleLibrary &library = AI_ScheduleLibrary();
	if (library.NumSchedules() > 0)
		library.DeleteAllSchedules();
	AI_ClearIdTables();
}

void CAI_SystemHook::LevelShutdownPostEntity()
{
	AI_ScheduleLibrary().DeleteAllSchedules();
	AI_ReleaseIdTables();
}
