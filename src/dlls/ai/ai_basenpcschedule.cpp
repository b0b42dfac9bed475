// The NPC's schedule choice and task runner: conditions gathered each think,
// schedules changed when interrupted, finished or failed, tasks started once
// and run until they complete or fail.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_motor.h"
#include "dlls/ai/ai_navigator.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"

namespace
{
// Tasks that complete at once may be followed by more in the same think, up to this many.
constexpr int AI_MAX_TASKS_PER_THINK = 8;

// Conditions that tell of an event: once a new schedule has been chosen for
// them they no longer hold.
constexpr int AI_EVENT_CONDITIONS[] = {COND_PROVOKED,	  COND_NEW_ENEMY,	 COND_LIGHT_DAMAGE,
									   COND_HEAVY_DAMAGE, COND_IDLE_INTERRUPT, COND_TASK_FAILED};
} // namespace

int CAI_BaseNPC::SelectSchedule()
{
	if (GetState() == NPC_STATE_COMBAT && GetEnemy())
	{
		if (HasCondition(COND_CAN_RANGE_ATTACK2))
			return SCHED_RANGE_ATTACK2;
		if (HasCondition(COND_CAN_RANGE_ATTACK1))
			return SCHED_RANGE_ATTACK1;
	}
	return GetState() == NPC_STATE_ALERT || GetState() == NPC_STATE_COMBAT ? SCHED_ALERT_STAND : SCHED_IDLE_STAND;
}

void CAI_BaseNPC::StartTask(const Task_t *pTask)
{
	switch (pTask->m_iTask)
	{
	case TASK_WAIT:
		m_flWaitFinished = CurrentTime() + pTask->m_flData;
		break;
	case TASK_WAIT_INDEFINITE:
	case TASK_WAIT_PVS:
	case TASK_PLAY_SCENE:
	case TASK_RANGE_ATTACK1:
	case TASK_RANGE_ATTACK2:
		break;
	case TASK_WALK_PATH:
	case TASK_RUN_PATH:
		GetNavigator()->SetMovementActivity(pTask->m_iTask == TASK_RUN_PATH ? ACT_RUN : ACT_WALK);
		CompleteTask();
		break;
	case TASK_WAIT_FOR_MOVEMENT:
		if (!GetNavigator()->IsGoalActive())
			CompleteTask();
		break;
	case TASK_FACE_ENEMY:
		if (CBaseEntity *pEnemy = GetEnemy())
			GetMotor()->SetIdealYawAndSpeed(CalcIdealYaw(pEnemy->GetAbsOrigin()));
		CompleteTask();
		break;
	default:
		CompleteTask();
		break;
	}
}

void CAI_BaseNPC::RunTask(const Task_t *pTask)
{
	switch (pTask->m_iTask)
	{
	case TASK_WAIT:
		if (CurrentTime() >= m_flWaitFinished)
			CompleteTask();
		break;
	case TASK_WAIT_PVS:
		if (UTIL_FindClientInPVS(edict()))
			CompleteTask();
		break;
	case TASK_WAIT_FOR_MOVEMENT:
		if (!GetNavigator()->IsGoalActive())
			CompleteTask();
		break;
	case TASK_RANGE_ATTACK1:
	case TASK_RANGE_ATTACK2:
		if (GetEnemy())
			CompleteTask();
		else
			TaskFail(FAIL_NO_ENEMY);
		break;
	default:
		break;
	}
}

void CAI_BaseNPC::CompleteTask(bool)
{
	m_ScheduleState.fTaskStatus = AI_TASK_COMPLETE;
}

void CAI_BaseNPC::TaskFail(int failCode)
{
	m_ScheduleState.taskFailureCode = failCode;
	SetCondition(COND_TASK_FAILED);
}

void CAI_BaseNPC::CheckEnemyReachable()
{
	if (GetNavigator()->IsGoalActive())
		SetIdealActivity(static_cast<Activity>(GetNavigator()->GetMovementActivity()));
}

void CAI_BaseNPC::SetIdealActivity(Activity activity)
{
	m_IdealActivity = activity;
	if (activity != m_Activity)
		SetActivity(activity);
}

void CAI_BaseNPC::CollectEnemyConditions(CBaseEntity *pEnemy)
{
	const Vector toEnemy = pEnemy->GetAbsOrigin() - GetAbsOrigin();
	const float distance = toEnemy.Length();
	if (distance <= GetDistLook() && FVisible(pEnemy))
		SetCondition(COND_SEE_ENEMY);
	else
		ClearCondition(COND_SEE_ENEMY);
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	const Vector flat(toEnemy.x, toEnemy.y, 0.0f);
	const float flatLength = flat.Length();
	const float dot = flatLength > 0.0f ? DotProduct(forward, flat) / flatLength : 1.0f;
	const int attackConditions[] = {COND_CAN_RANGE_ATTACK1, COND_CAN_RANGE_ATTACK2, COND_TOO_CLOSE_TO_ATTACK,
									COND_TOO_FAR_TO_ATTACK, COND_NOT_FACING_ATTACK};
	if (CapabilitiesGet() & (AI_CAP_INNATE_RANGE_ATTACK1 | AI_CAP_INNATE_RANGE_ATTACK2))
	{
		for (int condition : attackConditions)
			ClearCondition(condition);
	}
	const int attack1 = CapabilitiesGet() & AI_CAP_INNATE_RANGE_ATTACK1 ? RangeAttack1Conditions(dot, distance) : COND_NONE;
	const int attack2 = CapabilitiesGet() & AI_CAP_INNATE_RANGE_ATTACK2 ? RangeAttack2Conditions(dot, distance) : COND_NONE;
	for (int condition : {attack1, attack2})
	{
		if (condition != COND_NONE)
			SetCondition(condition);
	}
}

void CAI_BaseNPC::GatherConditions()
{
	if (CBaseEntity *pEnemy = GetEnemy())
		CollectEnemyConditions(pEnemy);
	else
		ClearCondition(COND_SEE_ENEMY);
}

bool CAI_BaseNPC::ScheduleNeedsChange() const
{
	if (HasCondition(COND_TASK_FAILED) || m_ScheduleState.iCurTask >= static_cast<int>(m_pSchedule->m_Tasks.size()))
		return true;
	return (m_pSchedule->m_InterruptMask & m_Conditions.Bits()).any();
}

void CAI_BaseNPC::ChooseNextSchedule()
{
	const int scheduleType = HasCondition(COND_TASK_FAILED) ? SCHED_FAIL : SelectSchedule();
	for (int condition : AI_EVENT_CONDITIONS)
		ClearCondition(condition);
	if (!SetScheduleType(ScheduleLocalToGlobal(TranslateSchedule(scheduleType))))
		SetScheduleType(SCHED_IDLE_STAND);
}

int CAI_BaseNPC::ScheduleLocalToGlobal(int localId)
{
	const CAI_ClassIdSpaces *pSpaces = GetClassIdSpaces();
	return pSpaces ? pSpaces->m_Schedules.LocalToGlobal(localId) : localId;
}

int CAI_BaseNPC::TaskGlobalToLocal(int globalId)
{
	const CAI_ClassIdSpaces *pSpaces = GetClassIdSpaces();
	return pSpaces ? pSpaces->m_Tasks.GlobalToLocal(globalId) : globalId;
}

void CAI_BaseNPC::RunSchedule()
{
	// Without a schedule (a restored NPC's is not saved) one is chosen afresh.
	if (!m_pSchedule)
		ChooseNextSchedule();
	if (!m_pSchedule)
		return;
	if (m_pSchedule->m_iScheduleId == SCHED_SCENE_GENERIC)
	{
		if (CurrentTime() > m_flSceneTime && !IsMoving())
			SetScheduleType(SCHED_IDLE_STAND);
		return;
	}
	for (int step = 0; step < AI_MAX_TASKS_PER_THINK; ++step)
	{
		if (ScheduleNeedsChange())
			ChooseNextSchedule();
		const Task_t *pTask = GetCurTask();
		if (!pTask)
			return;
		if (m_ScheduleState.fTaskStatus == AI_TASK_NEW)
		{
			m_ScheduleState.fTaskStatus = AI_TASK_RUNNING;
			StartTask(pTask);
		}
		if (m_ScheduleState.fTaskStatus == AI_TASK_RUNNING && !HasCondition(COND_TASK_FAILED))
			RunTask(pTask);
		// A failure changes the schedule at once.
		if (HasCondition(COND_TASK_FAILED))
			continue;
		if (m_ScheduleState.fTaskStatus != AI_TASK_COMPLETE)
			return;
		++m_ScheduleState.iCurTask;
		m_ScheduleState.fTaskStatus = AI_TASK_NEW;
	}
}
