// The NPC's construction, saved fields and think: the schedule step (idle,
// or the scene schedule while a scene holds the NPC), the navigator's walk,
// the motor's turn and the frame advance, every 0.1 s.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_disable.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/ai_motor.h"
#include "dlls/ai/ai_moveprobe.h"
#include "dlls/ai/ai_navigator.h"
#include "dlls/entities/animation/activitynames.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/saverestore/ownedobjectsaveops.h"

namespace
{
constexpr float NPC_THINK_INTERVAL = 0.1f;
// Speeds of movement sequences that carry no motion of their own.
constexpr float NPC_DEFAULT_WALK_SPEED = 75.0f;
constexpr float NPC_DEFAULT_RUN_SPEED = 150.0f;
} // namespace

DATADESC_BEGIN(CAI_BaseNPC)
	DATADESC_MEMBER(m_NPCState, FIELD_INTEGER),
	DATADESC_MEMBER(m_hEnemy, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hTargetEnt, FIELD_EHANDLE),
	DATADESC_MEMBER(m_afCapability, FIELD_INTEGER),
	DATADESC_MEMBER(m_hOpeningDoor, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hCine, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flSceneTime, FIELD_TIME),
	DATADESC_MEMBER(m_iszSceneCustomMoveSeq, FIELD_STRING),
	DATADESC_KEY(m_SquadName, FIELD_STRING, "squadname"),
	DATADESC_KEY(m_strHintGroup, FIELD_STRING, "hintgroup"),
	DATADESC_KEY(m_bHintGroupNavLimiting, FIELD_BOOLEAN, "hintlimiting"),
	DATADESC_MEMBER(m_flWaitFinished, FIELD_TIME),
	DATADESC_MEMBER(m_flDistLook, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDistTooFar, FIELD_FLOAT),
	DATADESC_MEMBER(m_hGoalEnt, FIELD_EHANDLE),
	DATADESC_KEY(m_spawnEquipment, FIELD_STRING, "additionalequipment"),
	DATADESC_MEMBER(m_eHull, FIELD_INTEGER),
	DATADESC_CUSTOM(m_pMotor, OwnedObjectSaveOps<CAI_Motor>()),
	DATADESC_FUNCTION(NPCThink),
DATADESC_END(CAI_BaseNPC)

CAI_BaseNPC::CAI_BaseNPC()
	: m_pNavigator(std::make_unique<CAI_Navigator>(this)), m_pMotor(std::make_unique<CAI_Motor>(this)),
	  m_pMoveProbe(std::make_unique<CAI_MoveProbe>(this))
{
	m_fFlags |= FL_CHARACTER_NPC;
}

CAI_BaseNPC::~CAI_BaseNPC() = default;

void CAI_BaseNPC::InitNPC()
{
	SetActivity(ACT_IDLE);
	SetScheduleType(SCHED_IDLE_STAND);
	GetMotor()->SetIdealYawAndSpeed(GetLocalAngles().y);
	// The default think takes its function alone; its time is set apart.
	SetThink(&CAI_BaseNPC::NPCThink);
	SetNextThink(CurrentTime() + NPC_THINK_INTERVAL);
}

void CAI_BaseNPC::OnRestore()
{
	BaseClass::OnRestore();
	// The running schedule is not saved: the next think chooses one afresh
	// from the restored state, goal and enemy.
	if (m_NPCState < NPC_STATE_NONE || m_NPCState > NPC_STATE_DEAD)
	{
		Warning("%s: restored NPC state %d is no state; none taken\n", GetDebugName(), static_cast<int>(m_NPCState));
		m_NPCState = NPC_STATE_NONE;
	}
}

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
	const CAI_Schedule *pSchedule = GetScheduleOfType(scheduleType);
	if (!pSchedule)
		return false;
	m_pSchedule = pSchedule;
	m_IdealSchedule = pSchedule->GetId();
	m_iCurTask = 0;
	// The scene schedule is played at its scene task; the tasks before it
	// only prepare what this first form does not keep.
	if (IsCurSchedule(SCHED_SCENE_GENERIC, false))
	{
		while (m_iCurTask < pSchedule->NumTasks() && pSchedule->GetTask(m_iCurTask)->m_iTask != TASK_PLAY_SCENE)
			++m_iCurTask;
	}
	m_iTaskStatus = AI_TASK_NEW;
	m_iTaskFailCode = NO_TASK_FAILURE;
	ClearCondition(COND_TASK_FAILED);
	return true;
}

const CAI_InterruptSet *CAI_BaseNPC::GetScheduleInterrupts() const
{
	return m_pSchedule ? &m_pSchedule->GetInterruptMask() : nullptr;
}

const Task_t *CAI_BaseNPC::GetCurTask() const
{
	if (!m_pSchedule || !m_pSchedule->GetTask(m_iCurTask))
		return nullptr;
	if (m_pSchedule->GetId() == BaseClassIdSpaces().m_ScheduleIds.LocalToGlobal(SCHED_SCENE_GENERIC) &&
		m_pNavigator->IsGoalActive())
	{
		static const Task_t waitForMovement{TASK_WAIT_FOR_MOVEMENT, 0.0f};
		return &waitForMovement;
	}
	return m_pSchedule->GetTask(m_iCurTask);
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
