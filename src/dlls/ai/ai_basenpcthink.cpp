// The NPC's think: the schedule step (idle, or the scene schedule while a
// scene holds the NPC), the navigator's walk, the motor's turn and the frame
// advance, every 0.1 s.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_disable.h"
#include "dlls/ai/ai_motor.h"
#include "dlls/ai/ai_moveprobe.h"
#include "dlls/ai/ai_navigator.h"
#include "dlls/entities/animation/activitynames.h"
#include "dlls/entities/util/engineservices.h"

namespace
{
constexpr float NPC_THINK_INTERVAL = 0.1f;
// Speeds of movement sequences that carry no motion of their own.
constexpr float NPC_DEFAULT_WALK_SPEED = 75.0f;
constexpr float NPC_DEFAULT_RUN_SPEED = 150.0f;
} // namespace

void CAI_BaseNPC::NPCThink()
{
	SetNextThink(CurrentTime() + NPC_THINK_INTERVAL);
	const float interval = GetAnimationInterval();
	if (!AI_IsDisabled())
	{
		GatherConditions();
		PrescheduleThink();
		RunSchedule();
		if (!OverrideMove(interval))
			m_pNavigator->Move(interval);
		m_pMotor->UpdateYaw(interval);
	}
	RunSceneThink();
	StudioFrameAdvance();
}

bool CAI_BaseNPC::SetScheduleType(int scheduleType)
{
	const CAI_Schedule *pSchedule = AI_FindSchedule(scheduleType);
	if (!pSchedule)
		return false;
	m_pSchedule = pSchedule;
	m_ScheduleState.iCurTask = 0;
	m_ScheduleState.fTaskStatus = AI_TASK_NEW;
	m_ScheduleState.taskFailureCode = NO_TASK_FAILURE;
	ClearCondition(COND_TASK_FAILED);
	return true;
}

bool CAI_BaseNPC::IsCurSchedule(int scheduleId, bool) const
{
	return GetCurSchedule() == scheduleId;
}

const CAI_InterruptSet *CAI_BaseNPC::GetScheduleInterrupts() const
{
	return m_pSchedule ? &m_pSchedule->m_InterruptMask : nullptr;
}

const Task_t *CAI_BaseNPC::GetCurTask() const
{
	if (!m_pSchedule || m_ScheduleState.iCurTask < 0 || m_ScheduleState.iCurTask >= static_cast<int>(m_pSchedule->m_Tasks.size()))
		return nullptr;
	if (m_pSchedule->m_iScheduleId == SCHED_SCENE_GENERIC && m_pNavigator->IsGoalActive())
	{
		static const Task_t waitForMovement{TASK_WAIT_FOR_MOVEMENT, 0.0f};
		return &waitForMovement;
	}
	return &m_pSchedule->m_Tasks[static_cast<size_t>(m_ScheduleState.iCurTask)];
}

const char *CAI_BaseNPC::GetActivityName(int activity)
{
	return ActivityName(activity);
}

void CAI_BaseNPC::SetActivity(Activity activity)
{
	m_Activity = activity;
	int sequence = SelectSequenceForActivity(activity);
	if (activity == ACT_SCRIPT_CUSTOM_MOVE)
		sequence = FindSequence(STRING(m_iszSceneCustomMoveSeq));
	if (sequence < 0)
		return;
	if (sequence != GetSequence())
		ResetSequence(sequence);
	SetGroundSpeed(SequenceGroundSpeed(sequence));
}

void CAI_BaseNPC::StartMovementActivity(int activity)
{
	SetActivity(static_cast<Activity>(activity));
	if (GetGroundSpeed() <= 0.0f)
		SetGroundSpeed(activity == ACT_RUN ? NPC_DEFAULT_RUN_SPEED : NPC_DEFAULT_WALK_SPEED);
}

float CAI_BaseNPC::GetGroundSpeed()
{
	const float speed = BaseClass::GetGroundSpeed();
	if (speed > 0.0f || !m_pNavigator || !m_pNavigator->IsGoalActive())
		return speed;
	return m_Activity == ACT_RUN ? NPC_DEFAULT_RUN_SPEED : NPC_DEFAULT_WALK_SPEED;
}

void CAI_BaseNPC::StopMovementActivity()
{
	SetActivity(ACT_IDLE);
	SetGroundSpeed(0.0f);
}

bool CAI_BaseNPC::IsMoving()
{
	return m_pNavigator->IsGoalActive();
}
