// Smallest forms of what the schedule code calls of other areas of the base
// NPC: schedule lookup by local or global id, task and condition names,
// failure texts, activity upkeep, flinch activities, reasonable facing and
// the AI console variables the schedule step reads.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_motor.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

ConVar ai_debug_squads("ai_debug_squads", "0");
ConVar ai_debug_loners("ai_debug_loners", "0");

namespace
{
constexpr const char *AI_TASK_FAILURE_TEXTS[] = {
	"No failure",
	"No Target",
	"Weapon owned by someone else",
	"Weapon/Item doesn't exist",
	"No hint node",
	"Schedule not found",
	"Don't have an enemy",
	"Found no backaway node",
	"Couldn't find cover",
	"Couldn't find flank",
	"Couldn't find shoot position",
	"Don't have a route",
	"Don't have a route: no goal",
	"Don't have a route: blocked",
	"Don't have a route: illegal move",
	"Couldn't walk to target",
	"Node already locked",
	"No sound present",
	"No scent present",
	"Bad activity",
	"No goal entity",
	"No player",
	"Can't reach any nodes",
	"No AI Network to Use",
	"Bad position to Target",
	"Route Destination No Longer Valid",
	"Stuck on top of something",
	"Item has been taken",
};
} // namespace

const char *TaskFailureText(AI_TaskFailureCode_t code)
{
	if (code >= 0 && code <= FAIL_LAST_CODE)
		return AI_TASK_FAILURE_TEXTS[code];
	return reinterpret_cast<const char *>(code);
}

const CAI_Schedule *CAI_BaseNPC::GetSchedule(int localScheduleID)
{
	return AI_FindSchedule(ScheduleLocalToGlobal(localScheduleID));
}

const CAI_Schedule *CAI_BaseNPC::GetScheduleOfType(int scheduleType)
{
	const int translated = TranslateSchedule(scheduleType);
	if (const CAI_Schedule *pSchedule = GetSchedule(translated))
		return pSchedule;
	DevMsg("GetScheduleOfType(): No CASE for Schedule Type %d!\n", translated);
	return GetSchedule(SCHED_IDLE_STAND);
}

int CAI_BaseNPC::GetLocalScheduleId(int globalScheduleID)
{
	const CAI_ClassIdSpaces *pSpaces = GetClassIdSpaces();
	return pSpaces ? pSpaces->m_Schedules.GlobalToLocal(globalScheduleID) : globalScheduleID;
}

int CAI_BaseNPC::GetGlobalScheduleId(int localScheduleID)
{
	return ScheduleLocalToGlobal(localScheduleID);
}

int CAI_BaseNPC::GetLocalTaskId(int globalTaskID)
{
	return TaskGlobalToLocal(globalTaskID);
}

const char *CAI_BaseNPC::TaskName(int taskID)
{
	const char *pszName = AI_TaskIdTable().IdToName(taskID);
	return pszName ? pszName : "<<null>>";
}

const char *CAI_BaseNPC::ConditionName(int conditionID)
{
	return AI_ConditionIdTable().IdToName(conditionID - AI_CONDITION_GLOBAL_BASE);
}

Activity CAI_BaseNPC::GetFlinchActivity(bool bHeavy, bool bGesture)
{
	if (bGesture)
		return bHeavy ? ACT_GESTURE_BIG_FLINCH : ACT_GESTURE_SMALL_FLINCH;
	return bHeavy ? ACT_BIG_FLINCH : ACT_SMALL_FLINCH;
}

float CAI_BaseNPC::CalcReasonableFacing(bool)
{
	return GetMotor()->GetIdealYaw();
}
