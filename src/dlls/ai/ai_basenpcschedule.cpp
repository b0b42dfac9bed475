// The schedule step of an NPC: the running schedule kept valid, replaced
// when it is interrupted, fails or is done, its tasks started in turn and the
// current one run; bounded in passes, re-runs and time.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_basenpcconvars.h"
#include "dlls/ai/ai_disable.h"

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"
#include "ostrum1/convar/convar.h"

namespace
{
// One clock for all NPCs, used to measure the time a schedule step has taken.
CAI_BaseNPC::ScheduleClock_t s_pfnScheduleClock = &Plat_FloatTime;

bool IsDeveloperOn()
{
	return GetDeveloperLevel() > 0;
}
} // namespace

// Returns the clock in use before, so that a caller can put it back. Null selects the platform
// clock.
CAI_BaseNPC::ScheduleClock_t CAI_BaseNPC::SetScheduleClock(ScheduleClock_t pfnClock)
{
	const ScheduleClock_t pfnPrevious = s_pfnScheduleClock;
	s_pfnScheduleClock = pfnClock ? pfnClock : &Plat_FloatTime;
	return pfnPrevious;
}

// Rebuilds the interrupt set from the schedule's own mask on each call, so additions made for an
// earlier state do not pile up. A scripted NPC gets no extra interrupts except the freeze, which
// can end every schedule.
bool CAI_BaseNPC::IsScheduleValid()
{
	if (!m_pSchedule || m_pSchedule->NumTasks() == 0)
		return false;
	m_CustomInterruptConditions = m_pSchedule->GetInterruptMask();
	if (m_NPCState != NPC_STATE_SCRIPT)
		BuildScheduleInterrupts();
	SetCustomInterruptCondition(COND_NPC_FREEZE);
	const int interrupt = (m_CustomInterruptConditions & m_Conditions).FirstSet();
	// Without an interrupt the schedule still ends when it is done or a task has failed, whether
	// or not its mask names those conditions.
	if (interrupt < 0)
		return !HasCondition(COND_SCHEDULE_DONE) && !HasCondition(COND_TASK_FAILED);
	if (IsDeveloperOn())
	{
		m_pszInterruptText = ConditionName(AI_GLOBAL_ID_BASE + interrupt);
		if (!m_pszInterruptText)
		{
			m_pszInterruptText = "ERROR: Unknown condition!";
			Msg("%s\n", m_pszInterruptText);
		}
		// The interrupted and the failed schedule exclude each other in the debug data; TaskFail
		// does the reverse.
		m_pInterruptedSchedule = m_pSchedule;
		m_pFailedSchedule = nullptr;
	}
	return false;
}

void CAI_BaseNPC::SetSchedule(const CAI_Schedule *pNewSchedule)
{
	m_ScheduleState.timeStarted = CurrentTime();
	m_ScheduleState.timeCurTaskStarted = CurrentTime();
	m_pSchedule = pNewSchedule;
	m_ScheduleState.iCurTask = 0;
	m_ScheduleState.iTaskInterrupt = 0;
	m_ScheduleState.bTaskRanAutomovement = false;
	m_ScheduleState.bTaskUpdatedYaw = false;
	m_ScheduleState.fTaskStatus = TASKSTATUS_NEW;
	m_failSchedule = SCHED_NONE;
	// The conditions that ended the old schedule, such as COND_TASK_FAILED, would end the new one
	// as well. COND_IN_PVS is kept because it describes the NPC's place, not the schedule.
	const bool bInPVS = HasCondition(COND_IN_PVS);
	m_Conditions.ClearAll();
	if (bInPVS)
		SetCondition(COND_IN_PVS);
	// With the conditions wiped, another schedule change in the same step has to collect them
	// again first.
	m_bConditionsGathered = false;
	GetNavigator()->StopMoving(true);
	m_InverseIgnoreConditions.SetAll();
	Forget(AI_MEMORY_TURNING);
}

bool CAI_BaseNPC::SetScheduleType(int scheduleType)
{
	const CAI_Schedule *pSchedule = GetScheduleOfType(scheduleType);
	if (!pSchedule)
		return false;
	m_IdealSchedule = GetGlobalScheduleId(scheduleType);
	SetSchedule(pSchedule);
	// A scene takes the NPC at once: its schedule starts at the scene task,
	// which the scene's events wait for, the NPC already standing.
	if (pSchedule->GetId() == AI_GLOBAL_ID_BASE + SCHED_SCENE_GENERIC)
	{
		// Must follow SetSchedule, which resets the fail schedule to SCHED_NONE.
		m_failSchedule = SCHED_SCENE_GENERIC;
		while (m_ScheduleState.iCurTask < pSchedule->NumTasks() &&
			   pSchedule->GetTask(m_ScheduleState.iCurTask)->m_iTask != TASK_PLAY_SCENE)
			++m_ScheduleState.iCurTask;
	}
	return true;
}

// Unlike SetSchedule, this leaves the conditions and the navigator alone.
void CAI_BaseNPC::ResetScheduleState()
{
	m_ScheduleState.timeStarted = 0.0f;
	m_ScheduleState.timeCurTaskStarted = 0.0f;
	m_ScheduleState.fTaskStatus = TASKSTATUS_NEW;
	m_IdealSchedule = SCHED_NONE;
	m_pSchedule = nullptr;
	m_ScheduleState.iCurTask = 0;
	m_ScheduleState.iTaskInterrupt = 0;
	m_ScheduleState.bTaskRanAutomovement = false;
	m_ScheduleState.bTaskUpdatedYaw = false;
	m_InverseIgnoreConditions.SetAll();
}

const Task_t *CAI_BaseNPC::GetScheduleTask() const
{
	const int task = m_ScheduleState.iCurTask;
	return m_pSchedule ? m_pSchedule->GetTask(task) : nullptr;
}

const Task_t *CAI_BaseNPC::GetCurTask() const
{
	return GetScheduleTask();
}

// A task not yet started counts as running too; only a finished one and one that merely waits for
// its movement do not.
bool CAI_BaseNPC::TaskIsRunning() const
{
	const int status = m_ScheduleState.fTaskStatus;
	return status != TASKSTATUS_RUN_MOVE && status != TASKSTATUS_COMPLETE;
}

// Past the budget, the step stops at once when both optimization settings are on. Otherwise an NPC
// that stands still but wants to walk or run may go on, so that it can get under way.
bool CAI_BaseNPC::ShouldStopProcessingTasks(double startTime, double budget)
{
	if (s_pfnScheduleClock() - startTime < budget)
		return false;
	if (ai_use_think_optimizations.GetBool() && ai_use_efficiency.GetBool())
		return true;
	if (IsMoving())
		return true;
	const Activity ideal = GetIdealActivity();
	return ideal != ACT_WALK && ideal != ACT_RUN;
}

void CAI_BaseNPC::CompleteTask(bool bIgnoreFailure)
{
	// A failed task stays failed unless the caller asks to ignore it, so MaintainSchedule does not
	// step past it.
	if (!bIgnoreFailure && HasCondition(COND_TASK_FAILED))
		return;
	m_ScheduleState.fTaskStatus = TASKSTATUS_COMPLETE;
}

void CAI_BaseNPC::TaskFail(const char *pszFailureText)
{
	// Stored before the call, because the other TaskFail builds its debug text from it and drops
	// it for codes below FAIL_CUSTOM_TEXT.
	m_pszCustomFailText = pszFailureText;
	TaskFail(FAIL_CUSTOM_TEXT);
}

void CAI_BaseNPC::TaskFail(int failure)
{
	if (failure < FAIL_CUSTOM_TEXT)
		m_pszCustomFailText = nullptr;
	if (IsDeveloperOn())
	{
		m_pszFailText = TaskFailureText(failure, m_pszCustomFailText);
		m_pFailedSchedule = m_pSchedule;
		m_pInterruptedSchedule = nullptr;
	}
	m_ScheduleState.taskFailureCode = failure;
	// This condition is what makes IsScheduleValid reject the schedule; the task status itself is
	// not changed.
	SetCondition(COND_TASK_FAILED);
	Forget(AI_MEMORY_TURNING);
}

void CAI_BaseNPC::StartCurTask(const Task_t *pTask)
{
	// Status and failure code are set before StartTask, so that a task which completes or fails
	// while starting is not overwritten.
	m_ScheduleState.fTaskStatus = TASKSTATUS_RUN_MOVE_AND_TASK;
	m_ScheduleState.taskFailureCode = NO_TASK_FAILURE;
	m_ScheduleState.timeCurTaskStarted = CurrentTime();
	StartTask(pTask);
}

// Runs the task again while it has an interrupt step pending and has neither completed nor failed.
// True means the time budget ran out and the caller must end its step.
bool CAI_BaseNPC::RunCurTask(const Task_t *pTask, double startTime, double budget)
{
	const bool bOptimize = ai_use_think_optimizations.GetBool() && ai_use_efficiency.GetBool();
	for (int run = 0; run < AI_MAX_TASK_RERUNS; ++run)
	{
		RunTask(pTask);
		if (m_ScheduleState.iTaskInterrupt == 0 || m_ScheduleState.fTaskStatus == TASKSTATUS_COMPLETE ||
			HasCondition(COND_TASK_FAILED))
			break;
		if (bOptimize && ShouldStopProcessingTasks(startTime, budget))
			return true;
	}
	return false;
}

// Each pass moves past a finished task, replaces a schedule that is no longer valid, then starts
// or runs the current task. Short tasks can therefore follow one another in one step, while an
// unfinished one ends it.
void CAI_BaseNPC::MaintainSchedule()
{
	const double startTime = s_pfnScheduleClock();
	const double budget = AI_SCHEDULE_BUDGET_SECONDS;
	for (int pass = 0; pass < AI_MAX_TASK_PASSES; ++pass)
	{
		if (m_pSchedule && m_ScheduleState.fTaskStatus == TASKSTATUS_COMPLETE)
		{
			++m_ScheduleState.iCurTask;
			m_ScheduleState.fTaskStatus = TASKSTATUS_NEW;
			m_ScheduleState.iTaskInterrupt = 0;
			// In a schedule of three tasks, finishing task 2 makes the index 3. COND_SCHEDULE_DONE
			// then makes IsScheduleValid fail below, and SetSchedule puts the index back to 0.
			if (m_ScheduleState.iCurTask >= m_pSchedule->NumTasks())
			{
				m_pszInterruptText = nullptr;
				m_pInterruptedSchedule = nullptr;
				m_pszFailText = nullptr;
				m_pFailedSchedule = nullptr;
				SetCondition(COND_SCHEDULE_DONE);
			}
			if (AI_IsSingleStepping())
			{
				++m_nDebugStepIndex;
				return;
			}
		}
		if (!IsScheduleValid() || m_NPCState != m_IdealNPCState)
		{
			OnScheduleChange();
			if (!HasCondition(COND_NPC_FREEZE) && (!m_bConditionsGathered || m_bSkippedChooseEnemy))
				CollectConditions();
			if (ShouldSelectIdealState())
				m_IdealNPCState = SelectIdealState();
			const CAI_Schedule *pNewSchedule = nullptr;
			// The fail schedule is taken only while the state stays the same. If the state is to
			// change, a schedule for the new state replaces the failed one.
			if (HasCondition(COND_TASK_FAILED) && m_NPCState == m_IdealNPCState)
			{
				pNewSchedule = GetFailSchedule();
				m_IdealSchedule = pNewSchedule ? pNewSchedule->GetId() : SCHED_NONE;
				DevWarning(2, "Schedule (%s) Failed at %d!\n",
						   m_pSchedule ? m_pSchedule->GetName() : "GetCurSchedule() == NULL",
						   m_ScheduleState.iCurTask);
			}
			else
			{
				// The state is entered before GetNewSchedule, so that the choice is made in the
				// new state.
				SetNPCState(m_IdealNPCState);
				pNewSchedule = GetNewSchedule();
			}
			SetSchedule(pNewSchedule);
		}
		if (!m_pSchedule)
		{
			if (const CAI_Schedule *pNewSchedule = GetNewSchedule())
				SetSchedule(pNewSchedule);
		}
		if (!m_pSchedule || m_pSchedule->NumTasks() == 0)
		{
			DevMsg("ERROR: Missing or invalid schedule!\n");
			SetActivity(ACT_IDLE);
			return;
		}
		const Task_t *pTask = GetScheduleTask();
		if (m_ScheduleState.fTaskStatus == TASKSTATUS_NEW)
		{
			if (m_ScheduleState.iCurTask == 0)
			{
				const int localId = GetLocalScheduleId(m_pSchedule->GetId());
				OnStartSchedule(localId != -1 ? localId : m_pSchedule->GetId());
			}
			StartCurTask(pTask);
		}
		MaintainActivity();
		bool bStop = false;
		// Read after StartCurTask: a task that completed while starting skips RunCurTask, and the
		// next pass goes on to the following task if time allows.
		const int status = m_ScheduleState.fTaskStatus;
		if (status != TASKSTATUS_COMPLETE && status != TASKSTATUS_NEW)
		{
			// Judged before the run, so a task that had failed or was only moving ends the step
			// even if RunTask completes it.
			if (!TaskIsRunning() || HasCondition(COND_TASK_FAILED))
				bStop = true;
			if (RunCurTask(pTask, startTime, budget))
				break;
			if (TaskIsRunning() && !HasCondition(COND_TASK_FAILED) && IsCurTaskContinuousMove())
				Remember(AI_MEMORY_MOVED_FROM_SPAWN);
			if (m_ScheduleState.fTaskStatus != TASKSTATUS_COMPLETE)
				bStop = true;
		}
		else if (ShouldStopProcessingTasks(startTime, budget))
			bStop = true;
		if (bStop)
			break;
	}
	MaintainActivity();
	if (AI_IsSingleStepping() && !GetNavigator()->IsGoalActive() && m_nDebugStepIndex >= g_nAISingleStepTarget &&
		GetPlaybackRate() != 0.0f)
		SetPlaybackRate(0.0f);
}
