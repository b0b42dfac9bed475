#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/ai/navigation/ai_navigator.h"

Vector CAI_BaseNPC::GetEnemyLKP() const
{
	CBaseEntity *pEnemy = GetEnemy();
	if (!pEnemy)
		return GetAbsOrigin();
	if (const AI_EnemyInfo_t *pInfo = m_pEnemies ? m_pEnemies->Find(pEnemy) : nullptr)
		return pInfo->vLastKnownLocation;
	return pEnemy->GetAbsOrigin();
}

CBaseEntity *CAI_BaseNPC::GetNavTargetEntity()
{
	switch (m_pNavigator ? m_pNavigator->GetGoalType() : GOALTYPE_NONE)
	{
	case GOALTYPE_ENEMY:
		return GetEnemy();
	case GOALTYPE_TARGETENT:
		return GetTarget();
	default:
		return nullptr;
	}
}

bool CAI_BaseNPC::IsInScriptedMoveSchedule()
{
	static_assert(SCHED_SCRIPTED_WALK == 55 && SCHED_SCRIPTED_RUN == 56 && SCHED_SCRIPTED_CUSTOM_MOVE == 57 &&
				  SCHED_SCENE_GENERIC == 60);
	return IsCurSchedule(SCHED_SCRIPTED_WALK, false) || IsCurSchedule(SCHED_SCRIPTED_RUN, false) ||
		   IsCurSchedule(SCHED_SCRIPTED_CUSTOM_MOVE, false) || IsCurSchedule(SCHED_SCENE_GENERIC, false);
}

void CAI_BaseNPC::HandleMovementComplete()
{
	if (m_ScheduleState.fTaskStatus == TASKSTATUS_NEW || m_ScheduleState.fTaskStatus == TASKSTATUS_RUN_MOVE_AND_TASK)
		m_ScheduleState.fTaskStatus = TASKSTATUS_RUN_TASK;
	else if (m_ScheduleState.fTaskStatus == TASKSTATUS_RUN_MOVE)
		CompleteTask();
	if (m_NPCState != NPC_STATE_PRONE)
	{
		const Activity arrival = m_pNavigator->IsGoalActive() ? m_pNavigator->GetArrivalActivity() : ACT_INVALID;
		SetIdealActivity(arrival > ACT_RESET ? arrival : ACT_IDLE);
	}
	if (m_pNavigator->IsGoalActive())
		m_pNavigator->AdvancePath();
	m_pNavigator->ClearGoal();
	OnMovementComplete();
}
