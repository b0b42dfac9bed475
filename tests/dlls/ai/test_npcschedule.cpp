// The NPC's AI step: the bounded schedule step (passes, task re-runs, the
// time budget), interrupts at task boundaries, failures and the state they
// are taken in, the condition sets with their ignore mask, selection by
// state and the standard waiting and facing tasks.
#include "dlls/entities/entitytestfixture.h"
#include "npctestfloor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_disable.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/scopeddeveloper.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
enum
{
	// The local ids start where the shared schedules end, so they can't clash with the base NPC's.
	// InitScheduleTestIdSpaces pairs names with ids by position, so this order must match its list
	// of names; the same holds for the tasks below.
	SCHED_SCHEDTEST_TWELVE = LAST_SHARED_SCHEDULE,
	SCHED_SCHEDTEST_RERUN,
	SCHED_SCHEDTEST_PROVOKE,
	SCHED_SCHEDTEST_WAIT,
};
enum
{
	// Completes as it starts.
	TASK_SCHEDTEST_INSTANT = LAST_SHARED_TASK,
	// Runs again at once on every run, never completing.
	TASK_SCHEDTEST_RERUN,
	// Sets COND_PROVOKED and completes as it starts.
	TASK_SCHEDTEST_PROVOKE,
};

// One set of id spaces serves the class: the fixture fills it, each NPC returns it from
// GetClassIdSpaces, and Global reads it. The function-local static is built on first use, so it
// does not depend on the order of static initialization.
CAI_ClassIdSpaces &ScheduleTestIdSpaces()
{
	static CAI_ClassIdSpaces spaces;
	return spaces;
}

// Sets the class's ids up for the level, after the base NPC's.
void InitScheduleTestIdSpaces()
{
	CAI_ClassIdSpaces &s = ScheduleTestIdSpaces();
	// Init links the class's spaces to the global tables and to the base NPC's spaces, and comes
	// before the symbols are added.
	s.Init("CScheduleStepNPC", &AI_ScheduleIdTable(), &AI_TaskIdTable(), &AI_ConditionIdTable(),
		   &CAI_BaseNPC::BaseClassIdSpaces());
	const char *const schedules[] = {"SCHED_SCHEDTEST_TWELVE", "SCHED_SCHEDTEST_RERUN", "SCHED_SCHEDTEST_PROVOKE",
									 "SCHED_SCHEDTEST_WAIT"};
	// The name at index i gets the id SCHED_SCHEDTEST_TWELVE + i, so "SCHED_SCHEDTEST_WAIT" at
	// index 3 becomes LAST_SHARED_SCHEDULE + 3, the value of its enumerator.
	for (int i = 0; i < static_cast<int>(std::size(schedules)); ++i)
		s.m_ScheduleIds.AddSymbol(schedules[i], SCHED_SCHEDTEST_TWELVE + i, "schedule", "CScheduleStepNPC");
	const char *const tasks[] = {"TASK_SCHEDTEST_INSTANT", "TASK_SCHEDTEST_RERUN", "TASK_SCHEDTEST_PROVOKE"};
	for (int i = 0; i < static_cast<int>(std::size(tasks)); ++i)
		s.m_TaskIds.AddSymbol(tasks[i], TASK_SCHEDTEST_INSTANT + i, "task", "CScheduleStepNPC");
}

// The schedules as text, naming tasks and conditions by the symbols registered above, so loading
// it must follow InitScheduleTestIdSpaces.
std::string ScheduleTestText()
{
	std::string text = "Schedule SCHED_SCHEDTEST_TWELVE\nTasks\n";
	// Twelve tasks are two more than the ten passes a step allows, so one step can't reach the
	// schedule's end.
	for (int i = 0; i < 12; ++i)
		text += "TASK_SCHEDTEST_INSTANT 0\n";
	// The first Interrupts line closes the schedule of twelve and lists nothing. The provoke
	// schedule lists the very condition its first task sets, so its instant task starts only if
	// the interrupt is missed.
	text += R"(Interrupts
Schedule SCHED_SCHEDTEST_RERUN
Tasks
	TASK_SCHEDTEST_RERUN 0
Interrupts
Schedule SCHED_SCHEDTEST_PROVOKE
Tasks
	TASK_SCHEDTEST_PROVOKE 0
	TASK_SCHEDTEST_INSTANT 0
	TASK_WAIT_INDEFINITE 0
Interrupts
	COND_PROVOKED
Schedule SCHED_SCHEDTEST_WAIT
Tasks
	TASK_WAIT_INDEFINITE 0
Interrupts
	COND_LIGHT_DAMAGE
)";
	return text;
}

// A clock the schedule step reads, advanced by a fixed step on every read.
double g_flFakeClock = 0.0;
double g_flFakeClockStep = 0.0;
// Returns the time from before the advance: with a step of 0.005 the reads give 0, 0.005, 0.010.
// With a step of 0 time stands still and the time budget can't run out.
double FakeClock()
{
	const double now = g_flFakeClock;
	g_flFakeClock += g_flFakeClockStep;
	return now;
}

// An NPC with schedules and tasks of its own that records the tasks it
// starts and runs; it selects the schedule the test names, or the base
// class's selection.
class CScheduleStepNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CScheduleStepNPC, CAI_BaseNPC);

	CAI_ClassIdSpaces *GetClassIdSpaces() override { return &ScheduleTestIdSpaces(); }
	// Records the state at the moment of selection, before anything is chosen. Tests read from the
	// list both which state a selection was made in and whether one was made at all.
	int SelectSchedule() override
	{
		m_SelectedInState.push_back(GetState());
		return m_iWanted != SCHED_NONE ? m_iWanted : BaseClass::SelectSchedule();
	}
	// Adds a condition that the schedule's text doesn't list; -1 adds none.
	void BuildScheduleInterrupts() override
	{
		if (m_iExtraInterrupt != -1)
			SetCustomInterruptCondition(m_iExtraInterrupt);
	}
	void OnStateChange(NPC_STATE from, NPC_STATE to) override { m_StateChanges.emplace_back(from, to); }
	// Notes every task before handling it, the base class's tasks included. The instant and
	// provoke tasks complete here; the rerun task is left neither complete nor failed, so that the
	// step goes on to RunTask.
	void StartTask(const Task_t *pTask) override
	{
		const int task = pTask->m_iTask;
		m_Started.push_back(task);
		switch (task)
		{
		case TASK_SCHEDTEST_INSTANT:
			CompleteTask();
			break;
		case TASK_SCHEDTEST_PROVOKE:
			SetCondition(COND_PROVOKED);
			CompleteTask();
			break;
		case TASK_SCHEDTEST_RERUN:
			break;
		default:
			BaseClass::StartTask(pTask);
			break;
		}
	}
	void RunTask(const Task_t *pTask) override
	{
		// TaskInterrupt asks for another run within the same pass. The task doesn't complete, so
		// only the limit on re-runs ends the loop.
		if (pTask->m_iTask == TASK_SCHEDTEST_RERUN)
		{
			++m_nReruns;
			TaskInterrupt();
			return;
		}
		BaseClass::RunTask(pTask);
	}
	int StartedCount(int task) const { return static_cast<int>(std::count(m_Started.begin(), m_Started.end(), task)); }

	// Holds a local id; SCHED_NONE hands the choice to the base class.
	int m_iWanted = SCHED_NONE;
	int m_iExtraInterrupt = -1;
	int m_nReruns = 0;
	std::vector<int> m_Started;
	std::vector<NPC_STATE> m_SelectedInState;
	std::vector<std::pair<NPC_STATE, NPC_STATE>> m_StateChanges;
};

class NPCScheduleTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// The order is fixed: the ids must exist before the schedule text that names them is
		// loaded.
		InitScheduleTestIdSpaces();
		ASSERT_TRUE(
			AI_ScheduleLibrary().LoadSchd("CScheduleStepNPC", ScheduleTestText().c_str(), &ScheduleTestIdSpaces()));
		g_flFakeClock = 0.0;
		g_flFakeClockStep = 0.0;
		// The clock is set for the whole class, not for one NPC, so the previous one is kept and
		// TearDown puts it back for the tests that follow.
		m_pfnPreviousClock = CAI_BaseNPC::SetScheduleClock(&FakeClock);
	}
	void TearDown() override
	{
		m_Floor.Unload();
		CAI_BaseNPC::SetScheduleClock(m_pfnPreviousClock);
		EntityTest::TearDown();
	}
	// An NPC in the state, running the schedule of its own.
	CScheduleStepNPC *MakeNPC(NPC_STATE state = NPC_STATE_IDLE, int schedule = SCHED_NONE)
	{
		auto *pNPC = static_cast<CScheduleStepNPC *>(Create("test_npcschedule_npc", "npc"));
		pNPC->InitNPC();
		pNPC->SetNPCState(state);
		if (schedule != SCHED_NONE)
		{
			// The schedule is set directly, without a selection. m_iWanted gets the same id, so a
			// later selection picks it again unless the test names another one first.
			EXPECT_TRUE(pNPC->SetScheduleType(schedule));
			pNPC->m_iWanted = schedule;
		}
		// Drops the changes made by the set-up above, so a test sees only its own.
		pNPC->m_StateChanges.clear();
		return pNPC;
	}
	// GetCurSchedule answers with global ids, while SetScheduleType and m_iWanted take local ones;
	// comparisons need this conversion.
	static int Global(int localSchedule)
	{
		return ScheduleTestIdSpaces().m_ScheduleIds.LocalToGlobal(localSchedule);
	}

	CAI_BaseNPC::ScheduleClock_t m_pfnPreviousClock = nullptr;
	// Real floor under NPCs standing at height 0, for their ground routes.
	CNPCTestFloor m_Floor;
};
} // namespace

ENTITY_FACTORY(test_npcschedule_npc, CScheduleStepNPC);

TEST_F(NPCScheduleTest, TasksThatCompleteAtOnceRunTenToAStep)
{
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_TWELVE);
	pNPC->MaintainSchedule();
	EXPECT_EQ(pNPC->StartedCount(TASK_SCHEDTEST_INSTANT), CAI_BaseNPC::AI_MAX_TASK_PASSES);
	// The index counts from 0, so 9 is the tenth task. It is complete, but the passes ran out
	// before the schedule moved on to the eleventh.
	EXPECT_EQ(pNPC->GetScheduleState().iCurTask, 9);
	EXPECT_TRUE(pNPC->TaskIsComplete());
	// The next step runs the last two and, the schedule done, the next one.
	pNPC->m_iWanted = SCHED_SCHEDTEST_WAIT;
	pNPC->MaintainSchedule();
	// 10 tasks from the first step and 2 from the second. The passes left over go to the selection
	// of the waiting schedule.
	EXPECT_EQ(pNPC->StartedCount(TASK_SCHEDTEST_INSTANT), 12);
	EXPECT_EQ(pNPC->GetCurSchedule(), Global(SCHED_SCHEDTEST_WAIT));
}

TEST_F(NPCScheduleTest, ATaskAskingToRunAgainRunsEightTimesAStep)
{
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_RERUN);
	pNPC->MaintainSchedule();
	EXPECT_EQ(pNPC->m_nReruns, CAI_BaseNPC::AI_MAX_TASK_RERUNS);
	pNPC->MaintainSchedule();
	EXPECT_EQ(pNPC->m_nReruns, 2 * CAI_BaseNPC::AI_MAX_TASK_RERUNS);
	// A task cut off by the re-run limit stays the current one: the second step runs it eight more
	// times, 16 in all, without starting it again.
	EXPECT_EQ(pNPC->StartedCount(TASK_SCHEDTEST_RERUN), 1);
}

TEST_F(NPCScheduleTest, TheTimeBudgetEndsAStepUnlessTheNPCIsOnItsWay)
{
	// The first two rows stop on time: reads of 0, 5 and 10 ms put the end of the second task past
	// the budget. The last row differs from the second only in its ideal activity, which lifts the
	// budget, so the limit of ten passes ends the step instead.
	const struct
	{
		const char *pszCase;
		const char *pszOptimizations;
		Activity ideal;
		int nStarted;
	} rows[] = {
		// Every read of the clock takes 5 ms: the second task ends past 8 ms.
		{"optimized", "1", ACT_IDLE, 2},
		{"standing", "0", ACT_IDLE, 2},
		{"walking off", "0", ACT_WALK, CAI_BaseNPC::AI_MAX_TASK_PASSES},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		CScopedConVar optimizations("ai_use_think_optimizations", row.pszOptimizations);
		CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_TWELVE);
		pNPC->SetIdealActivity(row.ideal);
		// Set after the NPC is made, so the step's reads start from 0 whatever the set-up read.
		g_flFakeClock = 0.0;
		g_flFakeClockStep = 0.005;
		pNPC->MaintainSchedule();
		EXPECT_EQ(pNPC->StartedCount(TASK_SCHEDTEST_INSTANT), row.nStarted);
		g_flFakeClockStep = 0.0;
	}
}

TEST_F(NPCScheduleTest, AnInterruptBreaksTheScheduleAtTheNextTaskBoundary)
{
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_PROVOKE);
	// Without this the selection after the interrupt would pick the provoking schedule again.
	pNPC->m_iWanted = SCHED_SCHEDTEST_WAIT;
	pNPC->MaintainSchedule();
	// The missing instant task shows that the interrupt was taken between the first and second
	// tasks. The waiting task after it belongs to the new schedule, which started within the same
	// step.
	EXPECT_EQ(pNPC->m_Started, (std::vector<int>{TASK_SCHEDTEST_PROVOKE, TASK_WAIT_INDEFINITE}));
	EXPECT_EQ(pNPC->GetCurSchedule(), Global(SCHED_SCHEDTEST_WAIT));
	// The new schedule starts with fresh conditions.
	EXPECT_FALSE(pNPC->HasCondition(COND_PROVOKED));
}

TEST_F(NPCScheduleTest, AnInterruptNamedByNoConditionShowsAsUnknown)
{
	CScopedDeveloper developer;
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_WAIT);
	// A global id that fits in the condition set but has no name registered. It reaches the
	// interrupts through BuildScheduleInterrupts.
	const int unnamed = AI_GLOBAL_ID_BASE + 200;
	pNPC->m_iExtraInterrupt = unnamed;
	pNPC->SetCondition(unnamed);
	EXPECT_TRUE(pNPC->HasCondition(unnamed));
	EXPECT_FALSE(pNPC->IsScheduleValid());
	EXPECT_STREQ(pNPC->GetInterruptText(), "ERROR: Unknown condition!");
	// Neither the schedule's text nor m_iExtraInterrupt names the freeze condition: the base NPC
	// adds it to the custom interrupts itself.
	EXPECT_TRUE(pNPC->IsCustomInterruptConditionSet(COND_NPC_FREEZE));
}

TEST_F(NPCScheduleTest, DamageLastsOneStepAndInterruptsWithinIt)
{
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_WAIT);
	// A schedule other than the running one makes the switch visible. Its twelve tasks outlast the
	// step's ten passes, so it is still current when checked.
	pNPC->m_iWanted = SCHED_SCHEDTEST_TWELVE;
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	pNPC->RunAI();
	EXPECT_EQ(pNPC->GetCurSchedule(), Global(SCHED_SCHEDTEST_TWELVE));
	EXPECT_FALSE(pNPC->HasCondition(COND_LIGHT_DAMAGE));
}

TEST_F(NPCScheduleTest, AFailureInCombatWithAnIdealOfAlertChangesStateInsteadOfFailing)
{
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_COMBAT, SCHED_SCHEDTEST_WAIT);
	CScheduleStepNPC *pEnemy = MakeNPC();
	pNPC->SetEnemy(pEnemy);
	// State and ideal state now differ, which decides how the failure below is handled: the NPC
	// changes state and makes an ordinary selection, with no fail schedule.
	pNPC->SetIdealState(NPC_STATE_ALERT);
	pNPC->m_iWanted = SCHED_SCHEDTEST_TWELVE;
	pNPC->TaskFail(FAIL_NO_TARGET);
	pNPC->MaintainSchedule();
	EXPECT_EQ(pNPC->GetState(), NPC_STATE_ALERT);
	EXPECT_EQ(pNPC->GetCurSchedule(), Global(SCHED_SCHEDTEST_TWELVE));
	// A single selection, made when the state had already changed: the change comes before the
	// choice.
	EXPECT_EQ(pNPC->m_SelectedInState, (std::vector<NPC_STATE>{NPC_STATE_ALERT}));
	ASSERT_EQ(pNPC->m_StateChanges.size(), 1u);
	EXPECT_EQ(pNPC->m_StateChanges[0], std::make_pair(NPC_STATE_COMBAT, NPC_STATE_ALERT));

	// In the state it should be in, the failure takes the fail schedule.
	pNPC->SetEnemy(nullptr);
	// State and ideal state are now both alert. m_iWanted still names the schedule of twelve, yet
	// the failure overrides it.
	pNPC->TaskFail(FAIL_NO_TARGET);
	pNPC->MaintainSchedule();
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_FAIL, false));
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_FAIL, true));
}

TEST_F(NPCScheduleTest, AFailureTextIsKeptAsTheFailure)
{
	CScopedDeveloper developer;
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_WAIT);
	// Static, so the text outlives the call whether the NPC keeps the pointer or a copy.
	static const char text[] = "Flee path shorter than task parameter";
	pNPC->TaskFail(text);
	EXPECT_TRUE(pNPC->HasCondition(COND_TASK_FAILED));
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_CUSTOM_TEXT);
	EXPECT_STREQ(pNPC->GetTaskFailureText(), text);
	EXPECT_STREQ(pNPC->GetFailText(), text);
	// A later failure replaces the earlier one, its text included.
	pNPC->TaskFail(FAIL_NO_ROUTE);
	EXPECT_STREQ(pNPC->GetFailText(), "Don't have a route");
	// A failure stays: completing needs the ignore flag.
	pNPC->CompleteTask();
	EXPECT_FALSE(pNPC->TaskIsComplete());
	pNPC->CompleteTask(true);
	EXPECT_TRUE(pNPC->TaskIsComplete());
}

TEST_F(NPCScheduleTest, IgnoredConditionsAreDroppedWhenRememberedButStayVisibleBeforeTheMask)
{
	CScheduleStepNPC *pNPC = MakeNPC();
	// 999 names no condition. It stands first to show that an unknown id does not keep the ones
	// after it from being ignored.
	const int conditions[] = {999, COND_LIGHT_DAMAGE};
	pNPC->SetIgnoreConditions(conditions, 2);
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	pNPC->SetCondition(COND_SEE_ENEMY);
	// The ignore mask is applied here, not in SetCondition. The second argument of HasCondition,
	// when false, reads the conditions as they were before the mask.
	pNPC->RememberConditions();
	EXPECT_FALSE(pNPC->HasCondition(COND_LIGHT_DAMAGE));
	EXPECT_TRUE(pNPC->HasCondition(COND_LIGHT_DAMAGE, false));
	EXPECT_TRUE(pNPC->HasCondition(COND_SEE_ENEMY));
	pNPC->ClearIgnoreConditions(conditions, 2);
	// Lifting the mask doesn't bring back what it dropped, so the condition is set again.
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	pNPC->RememberConditions();
	EXPECT_TRUE(pNPC->HasCondition(COND_LIGHT_DAMAGE));
	// A new schedule ignores nothing.
	pNPC->SetIgnoreConditions(conditions, 2);
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_SCHEDTEST_WAIT));
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	pNPC->RememberConditions();
	EXPECT_TRUE(pNPC->HasCondition(COND_LIGHT_DAMAGE));
}

TEST_F(NPCScheduleTest, ConditionIdsAreLocalOrGlobalAndUnknownOnesTouchNothing)
{
	CScheduleStepNPC *pNPC = MakeNPC();
	pNPC->SetCondition(AI_GLOBAL_ID_BASE + COND_SEE_ENEMY);
	EXPECT_TRUE(pNPC->HasCondition(COND_SEE_ENEMY));
	// The edges of the id ranges: below zero, just under the first global id, a local id that
	// names nothing, and one past the last global condition.
	for (int unknown : {-1, AI_GLOBAL_ID_BASE - 1, 999, AI_GLOBAL_ID_BASE + AI_MAX_CONDITIONS})
	{
		SCOPED_TRACE(unknown);
		// A copy of the whole set, so a write to any wrong bit would show in the comparison, not
		// just one under the id asked about.
		const CAI_ConditionSet before = pNPC->GetConditions();
		pNPC->SetCondition(unknown);
		pNPC->ClearCondition(unknown);
		EXPECT_EQ(pNPC->GetConditions(), before);
		EXPECT_FALSE(pNPC->HasCondition(unknown));
	}
	const int cleared[] = {COND_SEE_ENEMY, 999};
	pNPC->ClearConditions(cleared, 2);
	EXPECT_FALSE(pNPC->HasCondition(COND_SEE_ENEMY));
}

TEST_F(NPCScheduleTest, InterruptQueriesAnswerForTheRunningScheduleOnly)
{
	CScheduleStepNPC *pNPC = MakeNPC();
	// With no schedule running nothing can be interrupted, though the condition is set. Asking
	// about a schedule by its id still works, since that depends on its own list of interrupts.
	pNPC->ResetScheduleState();
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	EXPECT_FALSE(pNPC->HasInterruptCondition(COND_LIGHT_DAMAGE));
	EXPECT_FALSE(pNPC->ConditionInterruptsCurSchedule(COND_LIGHT_DAMAGE));
	EXPECT_TRUE(pNPC->ConditionInterruptsSchedule(SCHED_SCHEDTEST_WAIT, COND_LIGHT_DAMAGE));
	EXPECT_FALSE(pNPC->ConditionInterruptsSchedule(SCHED_SCHEDTEST_WAIT, COND_PROVOKED));
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_SCHEDTEST_WAIT));
	EXPECT_TRUE(pNPC->ConditionInterruptsCurSchedule(COND_LIGHT_DAMAGE));
	// Starting the schedule cleared the damage set earlier. The condition is listed as an
	// interrupt but is not present, and this query needs both.
	EXPECT_FALSE(pNPC->HasInterruptCondition(COND_LIGHT_DAMAGE));
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	EXPECT_TRUE(pNPC->HasInterruptCondition(COND_LIGHT_DAMAGE));
}

TEST_F(NPCScheduleTest, TheBaseSelectionFollowsTheState)
{
	CScopedDeveloper developer;
	m_Floor.Load();
	CScheduleStepNPC *pNPC = MakeNPC();
	pNPC->m_iWanted = SCHED_NONE;
	EXPECT_EQ(pNPC->SelectSchedule(), SCHED_IDLE_STAND);
	CScheduleStepNPC *pGoal = MakeNPC();
	pGoal->SetAbsOrigin(Vector(100.0f, 0.0f, 0.0f));
	pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
	// The target must be set before the goal, because a GOALTYPE_TARGETENT goal given no entity
	// goes to the NPC's target.
	pNPC->SetTarget(pGoal);
	AI_NavGoal goal;
	goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, ACT_WALK, 10.0f, 0);
	ASSERT_TRUE(pNPC->GetNavigator()->SetGoal(goal));
	EXPECT_EQ(pNPC->SelectSchedule(), SCHED_IDLE_WALK);
	// The route is still active here, so the sound of combat wins over walking on.
	pNPC->SetCondition(COND_HEAR_COMBAT);
	EXPECT_EQ(pNPC->SelectSchedule(), SCHED_ALERT_FACE_BESTSOUND);

	// A null message means that the output is not checked. States without a selection of their own
	// report themselves and fall to SCHED_FAIL.
	const struct
	{
		NPC_STATE state;
		int schedule;
		const char *pszMessage;
	} rows[] = {
		{NPC_STATE_NONE, SCHED_FAIL, "NPC_STATE IS NONE!\n"},
		{NPC_STATE_PLAYDEAD, SCHED_FAIL, "Invalid State for SelectSchedule!\n"},
		{NPC_STATE_PRONE, SCHED_IDLE_STAND, nullptr},
		{NPC_STATE_ALERT, SCHED_ALERT_STAND, nullptr},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.state);
		CScheduleStepNPC *pOther = MakeNPC(row.state);
		testsupport::CSpewCapture spew;
		EXPECT_EQ(pOther->SelectSchedule(), row.schedule);
		if (row.pszMessage)
		{
			EXPECT_NE(spew.Text().find(row.pszMessage), std::string::npos) << spew.Text();
		}
	}
}

TEST_F(NPCScheduleTest, ACombatNPCWhoseEnemyDiedTurnsAlertInTheSameSelection)
{
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_COMBAT);
	pNPC->SetEnemy(MakeNPC());
	pNPC->SetCondition(COND_ENEMY_DEAD);
	// One direct call, with no schedule step around it, drops the dead enemy, changes the state
	// and returns the schedule of the new state.
	EXPECT_EQ(pNPC->SelectSchedule(), SCHED_ALERT_STAND);
	EXPECT_EQ(pNPC->GetState(), NPC_STATE_ALERT);
	EXPECT_EQ(pNPC->GetEnemy(), nullptr);
}

TEST_F(NPCScheduleTest, AFrozenNPCRunsTheFreezeScheduleWhateverItsState)
{
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_COMBAT, SCHED_SCHEDTEST_WAIT);
	pNPC->SetCondition(COND_NPC_FREEZE);
	const int idealBefore = pNPC->GetIdealSchedule();
	// The waiting schedule lists only light damage, yet the freeze condition ends it.
	EXPECT_FALSE(pNPC->IsScheduleValid());
	pNPC->GetNewSchedule();
	// A frozen NPC gets its schedule without SelectSchedule being asked, and the ideal schedule
	// keeps the value it had before.
	EXPECT_TRUE(pNPC->m_SelectedInState.empty());
	EXPECT_EQ(pNPC->GetIdealSchedule(), idealBefore);
}

TEST_F(NPCScheduleTest, IdealStatesFollowWhatTheNPCPerceives)
{
	CScheduleStepNPC *pNPC = MakeNPC();
	pNPC->SetCondition(COND_SEE_ENEMY);
	EXPECT_EQ(pNPC->SelectIdealState(), NPC_STATE_COMBAT);
	// Cleared so that the damage is judged alone; a seen enemy calls for combat.
	pNPC->ClearCondition(COND_SEE_ENEMY);
	pNPC->SetCondition(COND_LIGHT_DAMAGE);
	EXPECT_EQ(pNPC->SelectIdealState(), NPC_STATE_ALERT);
	CScheduleStepNPC *pAlert = MakeNPC(NPC_STATE_ALERT);
	// The base NPC never calms down by itself.
	EXPECT_EQ(pAlert->SelectIdealState(), NPC_STATE_ALERT);
	CScheduleStepNPC *pCombat = MakeNPC(NPC_STATE_COMBAT);
	// In combat without an enemy the ideal falls back to alert.
	EXPECT_EQ(pCombat->SelectIdealState(), NPC_STATE_ALERT);
	pCombat->SetEnemy(pAlert);
	// Setting the state to idle also drops the enemy and moves the ideal state along, so the NPC
	// isn't drawn straight back to combat.
	pCombat->SetNPCState(NPC_STATE_IDLE);
	EXPECT_EQ(pCombat->GetEnemy(), nullptr);
	EXPECT_EQ(pCombat->GetIdealState(), NPC_STATE_IDLE);
}

TEST_F(NPCScheduleTest, WaitsRoundUpToTheNextTenth)
{
	CScheduleStepNPC *pNPC = MakeNPC();
	const Task_t wait{TASK_WAIT, 0.05f};
	const float start = m_Globals.m_flCurTime;
	pNPC->StartTask(&wait);
	EXPECT_NEAR(pNPC->GetWaitFinished() - start, 0.1f, 1e-5f);
	// The 0.05 s asked for are over, but the wait was rounded up to 0.1 s, so the task must still
	// be running.
	m_Globals.m_flCurTime = start + 0.09f;
	pNPC->RunTask(&wait);
	EXPECT_FALSE(pNPC->TaskIsComplete());
	m_Globals.m_flCurTime = start + 0.1f;
	pNPC->RunTask(&wait);
	EXPECT_TRUE(pNPC->TaskIsComplete());

	const Task_t random{TASK_WAIT_RANDOM, 2.0f};
	for (int i = 0; i < 50; ++i)
	{
		pNPC->StartTask(&random);
		// The wait in tenths of a second. For 2 s it must be a whole number from 1 to 20, so a
		// random wait is at least one tenth long; the tolerance absorbs float error.
		const float tenths = (pNPC->GetWaitFinished() - m_Globals.m_flCurTime) * 10.0f;
		EXPECT_NEAR(tenths, std::round(tenths), 1e-3f);
		EXPECT_GE(std::round(tenths), 1.0f);
		EXPECT_LE(std::round(tenths), 20.0f);
	}
}

TEST_F(NPCScheduleTest, FacingThePathIsDoneAtStartWhenTheRouteIsNearlyAhead)
{
	const struct
	{
		float degrees;
		bool bCompleteAtStart;
	} rows[] = {{10.0f, true}, {40.0f, false}};
	m_Floor.Load();
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.degrees);
		CScheduleStepNPC *pNPC = MakeNPC();
		CScheduleStepNPC *pGoal = MakeNPC();
		const float radians = row.degrees * static_cast<float>(M_PI) / 180.0f;
		// The goal lies 100 units away at the row's angle, for 40 degrees at about (76.6, 64.3),
		// while the NPC faces yaw 0. The angle is thus the turn it needs.
		pGoal->SetAbsOrigin(Vector(100.0f * std::cos(radians), 100.0f * std::sin(radians), 0.0f));
		pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
		pNPC->SetTarget(pGoal);
		AI_NavGoal goal;
		goal.Init(GOALTYPE_TARGETENT, AIN_NO_DEST, ACT_WALK, 10.0f, 0);
		ASSERT_TRUE(pNPC->GetNavigator()->SetGoal(goal, NAVGOAL_NO_TASK_FAIL));
		const Task_t face{TASK_FACE_PATH, 0.0f};
		pNPC->StartTask(&face);
		EXPECT_EQ(pNPC->TaskIsComplete(), row.bCompleteAtStart);
		// The ideal yaw is set in both rows, even when the task is already complete. The body's
		// own yaw is still 0, as starting the task doesn't turn it.
		EXPECT_NEAR(pNPC->GetMotor()->GetIdealYaw(), row.degrees, 0.1f);
		EXPECT_NEAR(pNPC->GetLocalAngles().y, 0.0f, 1e-3f);
	}
	CScheduleStepNPC *pLost = MakeNPC();
	const Task_t face{TASK_FACE_PATH, 0.0f};
	pLost->StartTask(&face);
	EXPECT_TRUE(pLost->HasCondition(COND_TASK_FAILED));
	EXPECT_EQ(pLost->GetTaskFailCode(), FAIL_NO_ROUTE);
}

TEST_F(NPCScheduleTest, ControlTasksSetStateMemoryAndFailSchedule)
{
	CScheduleStepNPC *pNPC = MakeNPC();
	// Task data is a float, so states, memory bits and schedule ids are cast to it. The order
	// matters: two bits are remembered and then one forgotten, which leaves AI_MEMORY_FLINCHED.
	const Task_t tasks[] = {
		{TASK_SUGGEST_STATE, static_cast<float>(NPC_STATE_ALERT)},
		{TASK_REMEMBER, static_cast<float>(AI_MEMORY_FLINCHED | AI_MEMORY_INCOVER)},
		{TASK_FORGET, static_cast<float>(AI_MEMORY_INCOVER)},
		{TASK_SET_FAIL_SCHEDULE, static_cast<float>(SCHED_SCHEDTEST_WAIT)},
	};
	for (const Task_t &task : tasks)
	{
		pNPC->StartTask(&task);
		EXPECT_TRUE(pNPC->TaskIsComplete()) << task.m_iTask;
	}
	EXPECT_EQ(pNPC->GetIdealState(), NPC_STATE_ALERT);
	EXPECT_EQ(pNPC->GetMemory(), AI_MEMORY_FLINCHED);
	EXPECT_EQ(pNPC->GetFailScheduleType(), SCHED_SCHEDTEST_WAIT);
	EXPECT_EQ(pNPC->SelectFailSchedule(0, 0, 0), SCHED_SCHEDTEST_WAIT);
	const Task_t setSchedule{TASK_SET_SCHEDULE, static_cast<float>(SCHED_SCHEDTEST_PROVOKE)};
	pNPC->StartTask(&setSchedule);
	EXPECT_EQ(pNPC->GetCurSchedule(), Global(SCHED_SCHEDTEST_PROVOKE));
	// Taking a new schedule clears the fail schedule chosen for the old one.
	EXPECT_EQ(pNPC->GetFailScheduleType(), SCHED_NONE);
}

TEST_F(NPCScheduleTest, SingleSteppingCompletesOneTaskPerStepUpToTheTarget)
{
	// Both values are global and would carry over into other tests. The checks below are EXPECTs,
	// which don't leave the test early, so the lines that restore them are reached.
	const int savedFlags = g_AIDebugFlags;
	const int savedTarget = g_nAISingleStepTarget;
	CScheduleStepNPC *pNPC = MakeNPC(NPC_STATE_IDLE, SCHED_SCHEDTEST_TWELVE);
	g_AIDebugFlags |= AI_DEBUG_FLAG_SINGLE_STEP;
	g_nAISingleStepTarget = 1;
	EXPECT_TRUE(pNPC->CanRunAIThisThink());
	EXPECT_FLOAT_EQ(pNPC->GetPlaybackRate(), 1.0f);
	pNPC->MaintainSchedule();
	EXPECT_EQ(pNPC->StartedCount(TASK_SCHEDTEST_INSTANT), 1) << "a completed task ends the step";
	// One step taken meets the target of 1, so the NPC is held and its animation stops with it.
	// Raising the target by one lets exactly one more task through.
	EXPECT_FALSE(pNPC->CanRunAIThisThink()) << "the step target is reached";
	EXPECT_FLOAT_EQ(pNPC->GetPlaybackRate(), 0.0f);
	++g_nAISingleStepTarget;
	EXPECT_TRUE(pNPC->CanRunAIThisThink());
	pNPC->MaintainSchedule();
	EXPECT_EQ(pNPC->StartedCount(TASK_SCHEDTEST_INSTANT), 2);
	g_AIDebugFlags = savedFlags;
	g_nAISingleStepTarget = savedTarget;
	pNPC->MaintainSchedule();
	// 2 + 10 = 12 uses up the schedule exactly, which is why two single steps come before the full
	// one.
	EXPECT_EQ(pNPC->StartedCount(TASK_SCHEDTEST_INSTANT), 2 + CAI_BaseNPC::AI_MAX_TASK_PASSES)
		<< "without the mode a step runs its ten passes again";
}
