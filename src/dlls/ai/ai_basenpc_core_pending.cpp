// Smallest forms of NPC operations whose full behaviour other parts of the
// NPC base build (the think body, conditions and schedules, vocabulary,
// activities); each does what the first form of the NPC already does, or
// nothing where it does nothing yet.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_navigator.h"
#include "dlls/entities/util/engineservices.h"

// The think body: the first form's think does all of one think.
void CAI_BaseNPC::NPCThinkBody()
{
	NPCThink();
}

void CAI_BaseNPC::CallNPCThink()
{
	NPCThink();
}

void CAI_BaseNPC::Wake(bool bFireOutput)
{
	if (m_SleepState == 0)
		return;
	m_SleepState = 0;
	RemoveEffects(0x20);
	if (bFireOutput)
		m_OnWake.FireOutput(this, this);
}

void CAI_BaseNPC::PostRunAI()
{
}

// The AI step of the first form runs inside NPCThink.
void CAI_BaseNPC::RunAI()
{
}

void CAI_BaseNPC::CollectConditions()
{
	GatherConditions();
}

void CAI_BaseNPC::PostscheduleThink()
{
}

void CAI_BaseNPC::OnStartSchedule(int)
{
}

int CAI_BaseNPC::SelectFailSchedule(int, int, int)
{
	return m_failSchedule != SCHED_NONE ? m_failSchedule : SCHED_FAIL;
}

bool CAI_BaseNPC::GatherConditionsOutsidePVS()
{
	return HasSpawnFlags(kNpcFlagAlwaysThink);
}

void CAI_BaseNPC::BuildScheduleInterrupts()
{
}

const CAI_Schedule *CAI_BaseNPC::GetNewSchedule()
{
	return GetSchedule(SelectSchedule());
}

const CAI_Schedule *CAI_BaseNPC::GetFailSchedule()
{
	return GetSchedule(SelectFailSchedule(GetCurSchedule(), 0, GetTaskFailCode()));
}

void CAI_BaseNPC::PlayFlinchGesture()
{
}

int CAI_BaseNPC::SelectDeadSchedule()
{
	return SCHED_DIE;
}

void CAI_BaseNPC::RememberConditions()
{
}

NPC_STATE CAI_BaseNPC::SelectIdealState()
{
	return m_IdealNPCState;
}

bool CAI_BaseNPC::ShouldGoToIdleState()
{
	return false;
}

void CAI_BaseNPC::OnStateChange(NPC_STATE, NPC_STATE)
{
}

void CAI_BaseNPC::StartTargetPath(CBaseEntity *pPathStart)
{
	ScheduledFollowPath(SCHED_IDLE_WALK, pPathStart, ACT_WALK);
}

void CAI_BaseNPC::PostConditionsHook()
{
}

bool CAI_BaseNPC::CanMoveAndShoot()
{
	return (GetCapabilities() & 0x40) != 0;
}

const CAI_Schedule *CAI_BaseNPC::GetSchedule(int scheduleType)
{
	return AI_FindSchedule(ScheduleLocalToGlobal(TranslateSchedule(scheduleType)));
}

int CAI_BaseNPC::GetLocalScheduleId(int globalScheduleId)
{
	const CAI_ClassIdSpaces *pSpaces = GetClassIdSpaces();
	return pSpaces ? pSpaces->m_Schedules.GlobalToLocal(globalScheduleId) : globalScheduleId;
}

int CAI_BaseNPC::GetGlobalScheduleId(int localScheduleId)
{
	return ScheduleLocalToGlobal(localScheduleId);
}

const char *CAI_BaseNPC::TaskName(int taskId)
{
	return AI_TaskIdTable().IdToName(taskId);
}

int CAI_BaseNPC::GetLocalTaskId(int globalTaskId)
{
	return TaskGlobalToLocal(globalTaskId);
}

const char *CAI_BaseNPC::ConditionName(int conditionId)
{
	return AI_ConditionIdTable().IdToName(conditionId);
}

const char *CAI_BaseNPC::GetSquadSlotName(int slot)
{
	return AI_SquadSlotIdTable().IdToName(slot);
}

void CAI_BaseNPC::OnFailedToStop()
{
	if (m_pNavigator)
		m_pNavigator->StopMoving();
}

bool CAI_BaseNPC::IsMovementActivity(Activity activity)
{
	return activity >= 6 && activity <= 14;
}

void CAI_BaseNPC::OnChangeActivity(Activity)
{
}

void CAI_BaseNPC::SetTurnActivity()
{
}
