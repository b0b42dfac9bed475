// The NPC's schedule machinery: schedule text loaded under a class name with
// its local and global id spaces, the task runner and the schedule changes,
// and the navigator's routes along chains of path tracks.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_navigator.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/world/paths/pathtrack.h"
#include "support/pendinginputevents.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The id spaces of a class with one schedule and one task of its own.
enum
{
	SCHED_TESTNPC_PATROL = LAST_SHARED_SCHEDULE,
};
enum
{
	TASK_TESTNPC_LOOK = LAST_SHARED_TASK,
};

CAI_ClassIdSpaces &TestNPCIdSpaces()
{
	static CAI_ClassIdSpaces spaces = [] {
		CAI_ClassIdSpaces s;
		s.Init();
		s.m_Schedules.AddSymbol("SCHED_TESTNPC_PATROL", SCHED_TESTNPC_PATROL);
		s.m_Tasks.AddSymbol("TASK_TESTNPC_LOOK", TASK_TESTNPC_LOOK);
		return s;
	}();
	return spaces;
}

// An NPC that runs the schedule the test names and records the tasks it starts.
class CScheduleTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CScheduleTestNPC, CAI_BaseNPC);

	int SelectSchedule() override { return m_iWanted; }
	CAI_ClassIdSpaces *GetClassIdSpaces() override { return &TestNPCIdSpaces(); }
	void StartTask(const Task_t *pTask) override
	{
		m_Started.push_back(TaskGlobalToLocal(pTask->m_iTask));
		if (TaskGlobalToLocal(pTask->m_iTask) == TASK_TESTNPC_LOOK)
			CompleteTask();
		else
			BaseClass::StartTask(pTask);
	}

	int m_iWanted = SCHED_IDLE_STAND;
	std::vector<int> m_Started;
};

class AIScheduleTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		ASSERT_TRUE(AI_ScheduleLibrary().LoadSchd("CScheduleTestNPC", R"(
Schedule SCHED_TESTNPC_PATROL
	Tasks
		TASK_TESTNPC_LOOK 0
		TASK_WAIT 1
		TASK_WAIT_INDEFINITE 0
	Interrupts
		COND_PROVOKED
)",
												  TestNPCIdSpaces()));
	}
	CScheduleTestNPC *MakeNPC()
	{
		auto *pNPC = static_cast<CScheduleTestNPC *>(Create("test_schedule_npc", "npc"));
		pNPC->InitNPC();
		return pNPC;
	}
	void Think(CScheduleTestNPC *pNPC, float advance)
	{
		m_Globals.m_flCurTime += advance;
		pNPC->CallNPCThink();
	}
	CPathTrack *MakeTrack(const char *pszName, const Vector &origin, const char *pszTarget)
	{
		auto *pTrack = static_cast<CPathTrack *>(Create("path_track", pszName));
		pTrack->SetAbsOrigin(origin);
		if (pszTarget)
			pTrack->KeyValue("target", pszTarget);
		pTrack->KeyValue("OnPass", "watcher,Passed,,0,-1");
		pTrack->Spawn();
		return pTrack;
	}
};
} // namespace

ENTITY_FACTORY(test_schedule_npc, CScheduleTestNPC);

TEST_F(AIScheduleTest, ScheduleTextIsReadOrRefusedWithAMessage)
{
	const struct
	{
		const char *pszText;
		bool bLoads;
		const char *pszMessage;
	} rows[] = {
		{"", true, nullptr},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT 2.5 Interrupts COND_SEE_ENEMY", true, nullptr},
		{"Schedule", false, "missing schedule name after \"Schedule\""},
		{"Schedule SCHED_NOBODY_KNOWS", false, "unknown schedule \"SCHED_NOBODY_KNOWS\""},
		{"Tasks TASK_WAIT 1", false, "text before the first schedule: \"Tasks\""},
		{"Schedule SCHED_TESTNPC_PATROL TASK_WAIT 1", false, "expected Tasks or Interrupts, found \"TASK_WAIT\""},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_NOPE 0", false, "unknown task \"TASK_NOPE\""},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT", false, "missing number after task \"TASK_WAIT\""},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT five", false, "missing number after task \"TASK_WAIT\""},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT nan", false, "missing number after task \"TASK_WAIT\""},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT 1e99", false, "missing number after task \"TASK_WAIT\""},
		{"Schedule SCHED_TESTNPC_PATROL Interrupts COND_MADE_UP", false, "unknown condition \"COND_MADE_UP\""},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszText);
		CAI_ScheduleLibrary library;
		testsupport::CSpewCapture spew;
		EXPECT_EQ(library.LoadSchd("CScheduleTestNPC", row.pszText, TestNPCIdSpaces()), row.bLoads);
		if (row.pszMessage)
			EXPECT_EQ(spew.Text(), std::string("Schedule text of CScheduleTestNPC: ") + row.pszMessage + "\n");
		else
			EXPECT_EQ(spew.Text(), "");
	}
}

TEST_F(AIScheduleTest, LoadedSchedulesHoldTheirTasksAndInterruptsUnderGlobalIds)
{
	const int patrol = TestNPCIdSpaces().m_Schedules.LocalToGlobal(SCHED_TESTNPC_PATROL);
	const int look = TestNPCIdSpaces().m_Tasks.LocalToGlobal(TASK_TESTNPC_LOOK);
	EXPECT_GE(patrol, static_cast<int>(LAST_SHARED_SCHEDULE));
	EXPECT_GE(look, static_cast<int>(LAST_SHARED_TASK));
	const CAI_Schedule *pSchedule = AI_FindSchedule(patrol);
	ASSERT_NE(pSchedule, nullptr);
	EXPECT_EQ(pSchedule->m_Name, "SCHED_TESTNPC_PATROL");
	ASSERT_EQ(pSchedule->m_Tasks.size(), 3u);
	EXPECT_EQ(pSchedule->m_Tasks[0].m_iTask, look);
	EXPECT_EQ(pSchedule->m_Tasks[1].m_iTask, TASK_WAIT);
	EXPECT_FLOAT_EQ(pSchedule->m_Tasks[1].m_flData, 1.0f);
	EXPECT_TRUE(pSchedule->m_InterruptMask.test(COND_PROVOKED));
	EXPECT_EQ(pSchedule->m_InterruptMask.count(), 1u);
	EXPECT_EQ(AI_FindSchedule(SCHED_IDLE_STAND)->m_Name, "SCHED_IDLE_STAND");
}

TEST_F(AIScheduleTest, LocalIdsMapToGlobalIdsSharedByName)
{
	CAI_GlobalIdTable table(10);
	table.AddShared("SHARED_ONE", 1);
	CAI_LocalIdSpace first;
	CAI_LocalIdSpace second;
	first.Init(&table, 10);
	second.Init(&table, 10);
	EXPECT_TRUE(first.AddSymbol("MINE", 10));
	EXPECT_TRUE(first.AddSymbol("COMMON", 11));
	EXPECT_TRUE(second.AddSymbol("COMMON", 10));
	EXPECT_TRUE(second.AddSymbol("THEIRS", 11));
	const struct
	{
		const char *pszCase;
		bool bResult;
	} refusals[] = {
		{"a local id below the base", first.AddSymbol("LOW", 9)},
		{"a local id used twice", first.AddSymbol("AGAIN", 10)},
	};
	for (const auto &row : refusals)
		EXPECT_FALSE(row.bResult) << row.pszCase;
	EXPECT_EQ(first.LocalToGlobal(10), 10);
	EXPECT_EQ(first.LocalToGlobal(11), 11);
	EXPECT_EQ(second.LocalToGlobal(10), 11);
	EXPECT_EQ(second.LocalToGlobal(11), 12);
	EXPECT_EQ(second.GlobalToLocal(11), 10);
	EXPECT_EQ(first.GlobalToLocal(12), -1);
	EXPECT_EQ(first.LocalToGlobal(1), 1);
	EXPECT_EQ(first.GlobalToLocal(1), 1);
	EXPECT_EQ(first.LocalToGlobal(20), -1);
	EXPECT_STREQ(table.IdToName(12), "THEIRS");
	EXPECT_STREQ(table.IdToName(1), "SHARED_ONE");
	EXPECT_EQ(table.IdToName(99), nullptr);
	EXPECT_EQ(first.FindGlobal("COMMON"), 11);
	EXPECT_EQ(first.FindGlobal("UNHEARD"), -1);
}

TEST_F(AIScheduleTest, TasksCompleteWaitOrFailAsTheyShould)
{
	const struct
	{
		const char *pszCase;
		Task_t task;
		float advance;
		bool bComplete;
		int failCode;
	} rows[] = {
		{"a wait before its time", {TASK_WAIT, 0.5f}, 0.4f, false, NO_TASK_FAILURE},
		{"a wait after its time", {TASK_WAIT, 0.5f}, 0.6f, true, NO_TASK_FAILURE},
		{"an endless wait", {TASK_WAIT_INDEFINITE, 0.0f}, 100.0f, false, NO_TASK_FAILURE},
		{"a walk", {TASK_WALK_PATH, 9999.0f}, 0.0f, true, NO_TASK_FAILURE},
		{"waiting for no movement", {TASK_WAIT_FOR_MOVEMENT, 0.0f}, 0.0f, true, NO_TASK_FAILURE},
		{"an attack without an enemy", {TASK_RANGE_ATTACK1, 0.0f}, 0.0f, false, FAIL_NO_ENEMY},
		{"a second attack without an enemy", {TASK_RANGE_ATTACK2, 0.0f}, 0.0f, false, FAIL_NO_ENEMY},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		CScheduleTestNPC *pNPC = MakeNPC();
		pNPC->StartTask(&row.task);
		m_Globals.m_flCurTime += row.advance;
		pNPC->RunTask(&row.task);
		EXPECT_EQ(pNPC->TaskIsComplete(), row.bComplete);
		EXPECT_EQ(pNPC->GetTaskFailCode(), row.failCode);
		gEntList.Clear();
	}
}

TEST_F(AIScheduleTest, ASelectedScheduleRunsItsTasksInOrderUntilInterrupted)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	pNPC->m_iWanted = SCHED_TESTNPC_PATROL;
	pNPC->SetCondition(COND_PROVOKED);
	Think(pNPC, 0.1f);
	const int patrol = TestNPCIdSpaces().m_Schedules.LocalToGlobal(SCHED_TESTNPC_PATROL);
	EXPECT_EQ(pNPC->GetCurSchedule(), patrol);
	EXPECT_FALSE(pNPC->HasCondition(COND_PROVOKED));
	EXPECT_EQ(pNPC->m_Started, (std::vector<int>{TASK_TESTNPC_LOOK, TASK_WAIT}));
	Think(pNPC, 0.5f);
	EXPECT_EQ(pNPC->GetCurTask()->m_iTask, TASK_WAIT);
	Think(pNPC, 0.6f);
	EXPECT_EQ(pNPC->GetCurTask()->m_iTask, TASK_WAIT_INDEFINITE);
	pNPC->m_iWanted = SCHED_IDLE_STAND;
	pNPC->SetCondition(COND_PROVOKED);
	Think(pNPC, 0.1f);
	EXPECT_EQ(pNPC->GetCurSchedule(), SCHED_IDLE_STAND);
}

// A restored NPC comes back without its schedule (it is not saved) and
// chooses one at its next think, as selection asks, instead of standing idle
// until something provokes it; a saved state that is no state is dropped.
TEST_F(AIScheduleTest, ARestoredNPCChoosesItsScheduleAfreshAndDropsAStateThatIsNone)
{
	auto *pNPC = static_cast<CScheduleTestNPC *>(Create("test_schedule_npc", "npc"));
	pNPC->m_iWanted = SCHED_TESTNPC_PATROL;
	pNPC->SetNPCState(NPC_STATE_ALERT);
	pNPC->OnRestore();
	EXPECT_EQ(pNPC->GetState(), NPC_STATE_ALERT);
	Think(pNPC, 0.1f);
	EXPECT_EQ(pNPC->GetCurSchedule(), TestNPCIdSpaces().m_Schedules.LocalToGlobal(SCHED_TESTNPC_PATROL));
	EXPECT_EQ(pNPC->m_Started.front(), TASK_TESTNPC_LOOK);

	for (int state : {-2, NPC_STATE_DEAD + 1, 1 << 30})
	{
		pNPC->SetNPCState(static_cast<NPC_STATE>(state));
		pNPC->OnRestore();
		EXPECT_EQ(pNPC->GetState(), NPC_STATE_NONE) << state;
	}
}

TEST_F(AIScheduleTest, AFailedTaskLeadsToTheFailSchedule)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	pNPC->m_iWanted = SCHED_RANGE_ATTACK1;
	pNPC->SetCondition(COND_PROVOKED);
	Think(pNPC, 0.1f);
	// The step ends with the failed task; the next one takes the fail schedule.
	EXPECT_EQ(pNPC->GetCurSchedule(), SCHED_RANGE_ATTACK1);
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_NO_ENEMY);
	Think(pNPC, 0.1f);
	EXPECT_EQ(pNPC->GetCurSchedule(), SCHED_FAIL);
	EXPECT_EQ(pNPC->GetTaskFailCode(), NO_TASK_FAILURE);
}

TEST_F(AIScheduleTest, PathCornerRoutesFollowTheTracksRoundAndFirePassOutputs)
{
	CPathTrack *pA = MakeTrack("a", Vector(0, 0, 0), "b");
	CPathTrack *pB = MakeTrack("b", Vector(100, 0, 0), "c");
	CPathTrack *pC = MakeTrack("c", Vector(100, 100, 0), "a");
	CPathTrack *pD = MakeTrack("d", Vector(0, 100, 0), "e");
	CPathTrack *pE = MakeTrack("e", Vector(-100, 100, 0), nullptr);
	for (CPathTrack *pTrack : {pA, pB, pC, pD, pE})
		pTrack->Activate();
	CScheduleTestNPC *pNPC = MakeNPC();
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	struct Step
	{
		CPathTrack *pCurrent;
		CPathTrack *pNext;
		bool bGoal;
	};
	// Each corner passed becomes the goal entity; a chain that loops back goes
	// round again, and one that ends keeps its last corner as the goal.
	const struct
	{
		CPathTrack *pStart;
		std::vector<Step> steps;
	} routes[] = {
		{pA, {{pA, pB, false}, {pB, pC, false}, {pC, pA, false}, {pA, pB, false}, {pB, pC, false}}},
		{pD, {{pD, pE, false}, {pE, nullptr, true}, {pE, nullptr, true}}},
	};
	for (const auto &route : routes)
	{
		SCOPED_TRACE(STRING(route.pStart->GetEntityName()));
		AI_NavGoal goal;
		goal.Init(GOALTYPE_PATHCORNER, route.pStart->GetAbsOrigin(), ACT_WALK, 48.0f, 0, route.pStart);
		ASSERT_TRUE(pNavigator->SetGoal(goal));
		EXPECT_EQ(pNavigator->GetGoalType(), GOALTYPE_PATHCORNER);
		for (size_t i = 0; i < route.steps.size(); ++i)
		{
			const Step &step = route.steps[i];
			SCOPED_TRACE(i);
			const AI_Waypoint_t *pCurrent = pNavigator->GetCurWaypoint();
			ASSERT_NE(pCurrent, nullptr);
			EXPECT_EQ(pCurrent->m_hPathCorner.Get(), step.pCurrent);
			EXPECT_TRUE(pCurrent->m_fWaypointFlags & AI_WAYPOINT_PATH_CORNER);
			EXPECT_EQ(pNavigator->GetCurWaypointPos(), step.pCurrent->GetAbsOrigin());
			const AI_Waypoint_t *pNext = pNavigator->GetNextWaypoint();
			EXPECT_EQ(pNext ? pNext->m_hPathCorner.Get() : nullptr, step.pNext);
			EXPECT_EQ(pNavigator->CurWaypointIsGoal(), step.bGoal);
			if (i > 0)
			{
				EXPECT_EQ(pNPC->GetGoalEnt(), step.pCurrent);
			}
			pNavigator->AdvancePath();
		}
		EXPECT_EQ(PendingInputEvents(), std::vector<std::string>(route.steps.size(), "watcher.Passed"));
		g_InputEventQueue.Clear();
		EXPECT_TRUE(pNavigator->IsGoalActive());
		pNavigator->StopMoving();
		EXPECT_EQ(pNavigator->GetGoalType(), GOALTYPE_NONE);
		EXPECT_EQ(pNavigator->GetCurWaypoint(), nullptr);
	}
}

TEST_F(AIScheduleTest, APathCornerGoalWithoutACornerIsRefused)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	AI_NavGoal goal;
	goal.Init(GOALTYPE_PATHCORNER, Vector(0, 0, 0), ACT_WALK, 48.0f, 0, nullptr);
	EXPECT_FALSE(pNPC->GetNavigator()->SetGoal(goal));
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalType(), GOALTYPE_NONE);
}
