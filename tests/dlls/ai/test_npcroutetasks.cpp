// The route and movement tasks on NPCs standing on real floor: a route to a
// line of fire built on the task's second run of the same pass, the stages of
// moving away, wandering between two distances, the walking and running
// tasks' activities, the waits on the route, the chase refresh spaced over
// all NPCs of the level, and cover found over a node graph.
#include "dlls/entities/entitytestfixture.h"
#include "graphbuildfixture.h"
#include "npcmodelfixture.h"
#include "npctestfloor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "support/spawnwithkeys.h"

#include "humanwalkertestnpc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A human-hull walker that counts the runs of each task and records the
// goals it is asked to keep; it keeps them while m_bKeepGoals is set.
class CRouteTaskNPC : public CHumanWalkerTestNPC
{
public:
	CLASS_ALIASES(CRouteTaskNPC, CHumanWalkerTestNPC);

	void Spawn() override
	{
		BaseClass::Spawn();
		SetNPCState(NPC_STATE_IDLE);
	}
	void RunTask(const Task_t *pTask) override
	{
		++m_nRuns;
		BaseClass::RunTask(pTask);
	}
	bool IsNavGoalStillValid(const Vector &goal) override
	{
		m_Offered.push_back(goal);
		return m_bKeepGoals && (goal - GetAbsOrigin()).Length() >= m_flKeepBeyond;
	}

	int m_nRuns = 0;
	bool m_bKeepGoals = true;
	// Goals nearer than this are refused.
	float m_flKeepBeyond = 0.0f;
	std::vector<Vector> m_Offered;
};

// Something to chase.
class CRouteTaskQuarry : public CBaseEntity
{
public:
	CLASS_ALIASES(CRouteTaskQuarry, CBaseEntity);
};
} // namespace

ENTITY_FACTORY(test_routetask_npc, CRouteTaskNPC);
ENTITY_FACTORY(test_routetask_quarry, CRouteTaskQuarry);

namespace
{
// A schedule step's time budget that never runs out, whatever the clock reads.
constexpr double NO_TIME_LIMIT = 1e12;

class NPCRouteTaskTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_Globals.m_flCurTime = 50.0f;
		m_Floor.Load();
		CAI_BaseNPC::SetNextChaseRouteTime(-1.0f);
	}
	void TearDown() override
	{
		m_Floor.Unload();
		CAI_BaseNPC::SetNextChaseRouteTime(-1.0f);
		EntityTest::TearDown();
	}
	CRouteTaskNPC *SpawnNPC(const Vector &origin, float yaw = 0.0f)
	{
		const std::string text = OriginText(origin);
		const std::string angles = "0 " + std::to_string(yaw) + " 0";
		return static_cast<CRouteTaskNPC *>(
			SpawnWithKeys("test_routetask_npc", {{"origin", text.c_str()}, {"angles", angles.c_str()}}));
	}
	CBaseEntity *SpawnQuarry(const Vector &origin)
	{
		const std::string text = OriginText(origin);
		return SpawnWithKeys("test_routetask_quarry", {{"origin", text.c_str()}});
	}
	// Starts the task and runs it once, as one pass of the schedule step does.
	static void StartAndRun(CAI_BaseNPC *pNPC, int task, float data)
	{
		Task_t t;
		t.m_iTask = task;
		t.m_flData = data;
		pNPC->StartCurTask(&t);
		if (!pNPC->TaskIsComplete() && !pNPC->HasCondition(COND_TASK_FAILED))
			pNPC->RunCurTask(&t, 0.0, NO_TIME_LIMIT);
	}
	static std::string OriginText(const Vector &v)
	{
		return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
	}

	CNPCTestFloor m_Floor;
};

TEST_F(NPCRouteTaskTest, ARouteToALineOfFireIsBuiltOnTheSecondRunOfThePass)
{
	CRouteTaskNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 0.0f));
	pNPC->SetEnemy(SpawnQuarry(Vector(300.0f, 0.0f, 0.0f)));
	StartAndRun(pNPC, TASK_GET_PATH_TO_ENEMY_LOS, 0.0f);
	EXPECT_EQ(pNPC->m_nRuns, 2);
	EXPECT_TRUE(pNPC->TaskIsComplete());
	EXPECT_EQ(pNPC->GetScheduleState().iTaskInterrupt, 0);
	ASSERT_TRUE(pNPC->GetNavigator()->IsGoalActive());
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalTolerance(), 10.0f);
	EXPECT_EQ(pNPC->GetNavigator()->GetMovementActivity(), ACT_RUN);
}

TEST_F(NPCRouteTaskTest, ALineOfFireTaskWithoutAnEnemyFails)
{
	CRouteTaskNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 0.0f));
	StartAndRun(pNPC, TASK_GET_PATH_TO_ENEMY_LOS, 0.0f);
	EXPECT_TRUE(pNPC->HasCondition(COND_TASK_FAILED));
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_NO_ENEMY);
	EXPECT_EQ(pNPC->m_nRuns, 0);
}

TEST_F(NPCRouteTaskTest, MovingAwayTriesBackBothSidesTheNearestAxisThenANodeInOnePass)
{
	CRouteTaskNPC *pNPC = SpawnNPC(Vector(100.0f, 0.0f, 0.0f), 10.0f);
	pNPC->m_bKeepGoals = false;
	StartAndRun(pNPC, TASK_MOVE_AWAY_PATH, 100.0f);
	ASSERT_EQ(pNPC->m_Offered.size(), 4u);
	const Vector start(100.0f, 0.0f, 0.0f);
	const struct
	{
		float yaw;
		float distance;
	} tries[] = {{190.0f, 36.0f}, {101.0f, 24.0f}, {281.0f, 24.0f}, {180.0f, 6.0f}};
	for (size_t i = 0; i < std::size(tries); ++i)
	{
		SCOPED_TRACE(i);
		const Vector moved = pNPC->m_Offered[i] - start;
		EXPECT_NEAR(Vector(moved.x, moved.y, 0.0f).Length(), tries[i].distance, 0.5f);
		EXPECT_NEAR(AngleDifference(std::atan2(moved.y, moved.x) * 180.0f / 3.14159265f, tries[i].yaw), 0.0f, 0.5f);
	}
	// No node graph: the last stage finds no node and the task fails, all in one pass.
	EXPECT_EQ(pNPC->m_nRuns, 3);
	EXPECT_TRUE(pNPC->HasCondition(COND_TASK_FAILED));
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_NO_ROUTE);
	EXPECT_FALSE(pNPC->GetNavigator()->IsGoalActive());
}

TEST_F(NPCRouteTaskTest, MovingAwayTakesTheFirstGoalTheNPCKeeps)
{
	CRouteTaskNPC *pNPC = SpawnNPC(Vector(100.0f, 0.0f, 0.0f));
	StartAndRun(pNPC, TASK_MOVE_AWAY_PATH, 20.0f);
	ASSERT_EQ(pNPC->m_Offered.size(), 1u);
	// A move shorter than 36 units back goes the task's distance.
	EXPECT_NEAR(pNPC->m_Offered[0].x, 80.0f, 0.5f);
	EXPECT_TRUE(pNPC->TaskIsComplete());
	EXPECT_FALSE(pNPC->HasCondition(COND_TASK_FAILED));
	EXPECT_TRUE(pNPC->GetNavigator()->IsGoalActive());
}

TEST_F(NPCRouteTaskTest, WanderingGoesBetweenTheTwoDistancesTheDataHolds)
{
	const struct
	{
		float data;
		float minimum;
		float maximum;
	} rows[] = {{200.0f * 10000.0f + 400.0f, 200.0f, 400.0f}, {300.0f, 0.0f, 300.0f}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.data);
		for (int i = 0; i < 5; ++i)
		{
			CRouteTaskNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 0.0f));
			StartAndRun(pNPC, TASK_WANDER, row.data);
			ASSERT_TRUE(pNPC->TaskIsComplete());
			const Vector goal = pNPC->GetNavigator()->GetGoalPos();
			const float distance = Vector(goal.x, goal.y, 0.0f).Length();
			EXPECT_GE(distance, row.minimum - 0.5f);
			EXPECT_LE(distance, row.maximum + 0.5f);
			UTIL_RemoveImmediate(pNPC);
		}
	}
}

TEST_F(NPCRouteTaskTest, TheTimedWalkEndsWhenItsTimeIsUp)
{
	CRouteTaskNPC *pNPC = SpawnNPC(Vector(0.0f, 0.0f, 0.0f));
	AI_NavGoal goal(GOALTYPE_LOCATION, Vector(500.0f, 0.0f, 0.0f), ACT_WALK, 10.0f, 0, nullptr);
	ASSERT_TRUE(pNPC->GetNavigator()->SetGoal(goal, NAVGOAL_NO_TASK_FAIL));
	StartAndRun(pNPC, TASK_WALK_PATH_TIMED, 2.0f);
	EXPECT_FALSE(pNPC->TaskIsComplete());
	EXPECT_EQ(pNPC->GetNavigator()->GetMovementActivity(), ACT_WALK);
	m_Globals.m_flCurTime += 2.0f;
	Task_t t;
	t.m_iTask = TASK_WALK_PATH_TIMED;
	t.m_flData = 2.0f;
	pNPC->RunCurTask(&t, 0.0, NO_TIME_LIMIT);
	EXPECT_TRUE(pNPC->TaskIsComplete());
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalType(), GOALTYPE_NONE);
}

TEST_F(NPCRouteTaskTest, TwoNPCsChasingOneEnemyDoNotRebuildWithinATenthOfASecond)
{
	CBaseEntity *pFirstQuarry = SpawnQuarry(Vector(300.0f, 0.0f, 0.0f));
	CBaseEntity *pQuarry = SpawnQuarry(Vector(0.0f, 600.0f, 0.0f));
	CRouteTaskNPC *pNPCs[] = {SpawnNPC(Vector(0.0f, 0.0f, 0.0f)), SpawnNPC(Vector(0.0f, -60.0f, 0.0f))};
	for (CRouteTaskNPC *pNPC : pNPCs)
	{
		pNPC->SetEnemy(pFirstQuarry);
		ASSERT_TRUE(pNPC->GetNavigator()->SetGoal(
			AI_NavGoal(GOALTYPE_ENEMY, AIN_NO_DEST, ACT_RUN, AIN_DEF_TOLERANCE, 0, pFirstQuarry), NAVGOAL_NO_TASK_FAIL));
		// The enemy changed: the chase goes to where the new one was last seen.
		pNPC->SetEnemy(pQuarry);
	}
	for (CRouteTaskNPC *pNPC : pNPCs)
		pNPC->UpdateChaseRoute();
	auto rebuilt = [&](CRouteTaskNPC *pNPC) { return pNPC->GetNavigator()->GetGoalPos().y > 500.0f; };
	EXPECT_TRUE(rebuilt(pNPCs[0]));
	EXPECT_FALSE(rebuilt(pNPCs[1]));
	EXPECT_FLOAT_EQ(CAI_BaseNPC::GetNextChaseRouteTime(), m_Globals.m_flCurTime + 0.1f);

	m_Globals.m_flCurTime += 0.05f;
	pNPCs[1]->UpdateChaseRoute();
	EXPECT_FALSE(rebuilt(pNPCs[1]));
	m_Globals.m_flCurTime += 0.06f;
	pNPCs[1]->UpdateChaseRoute();
	EXPECT_TRUE(rebuilt(pNPCs[1]));
}

using npcmodeltest::NpcModelTest;

TEST_F(NpcModelTest, TheRunningTaskWalksAModelWithoutARunAndRunsOneWithIt)
{
	const struct
	{
		const char *pszModel;
		Activity expected;
	} rows[] = {{npcmodeltest::PLAIN_BIPED, ACT_WALK}, {npcmodeltest::NPC_BIPED, ACT_RUN}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszModel);
		CAI_BaseNPC *pNPC = SpawnNPC("monster_generic", row.pszModel);
		ASSERT_NE(pNPC, nullptr);
		Task_t t;
		t.m_iTask = TASK_RUN_PATH;
		t.m_flData = 0.0f;
		pNPC->StartCurTask(&t);
		EXPECT_TRUE(pNPC->TaskIsComplete());
		EXPECT_EQ(pNPC->GetNavigator()->GetMovementActivity(), row.expected);
		UTIL_RemoveImmediate(pNPC);
	}
}

// A floor with a wall 100 high at x 300..320 (y -10..10); nodes in the
// open near the NPC and behind the wall.
class NPCCoverTaskTest : public GraphBuildTest
{
protected:
	void SetUp() override
	{
		GraphBuildTest::SetUp();
		LoadWorld(std::string(FLOOR_BRUSH) + "{ box ( 300 -10 0 ) ( 320 10 100 ) }\n");
		SpawnEntities(NodeText(Vector(180.0f, 80.0f, 0.0f)) + NodeText(Vector(400.0f, 0.0f, 0.0f)));
		Build();
	}
	CRouteTaskNPC *SpawnNPC(const Vector &origin)
	{
		const std::string text =
			std::to_string(origin.x) + " " + std::to_string(origin.y) + " " + std::to_string(origin.z);
		return static_cast<CRouteTaskNPC *>(SpawnWithKeys("test_routetask_npc", {{"origin", text.c_str()}}));
	}
	static void Start(CAI_BaseNPC *pNPC, int task, float data)
	{
		Task_t t;
		t.m_iTask = task;
		t.m_flData = data;
		pNPC->StartCurTask(&t);
		if (!pNPC->TaskIsComplete() && !pNPC->HasCondition(COND_TASK_FAILED))
			pNPC->RunCurTask(&t, 0.0, NO_TIME_LIMIT);
	}
};

TEST_F(NPCCoverTaskTest, NodeCoverFromTheEnemyIsTheNearestNodeItCannotSee)
{
	ASSERT_EQ(m_pNetwork->NumNodes(), 2);
	CRouteTaskNPC *pNPC = SpawnNPC(Vector(200.0f, 0.0f, 1.0f));
	CBaseEntity *pEnemy = SpawnWithKeys("test_routetask_quarry", {{"origin", "0 0 1"}});
	pEnemy->SetViewOffset(Vector(0.0f, 0.0f, 60.0f));
	pNPC->SetViewOffset(Vector(0.0f, 0.0f, 60.0f));
	pNPC->SetEnemy(pEnemy);
	Start(pNPC, TASK_FIND_NODE_COVER_FROM_ENEMY, 0.0f);
	ASSERT_TRUE(pNPC->TaskIsComplete());
	EXPECT_FALSE(pNPC->HasCondition(COND_TASK_FAILED));
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalType(), GOALTYPE_COVER);
	EXPECT_NEAR(pNPC->GetNavigator()->GetGoalPos().x, 400.0f, 1.0f);
	EXPECT_EQ(pNPC->GetNavigator()->GetMovementActivity(), ACT_RUN);

	// Nothing hidden within 100 units: the near variant finds no cover.
	CRouteTaskNPC *pNear = SpawnNPC(Vector(200.0f, -60.0f, 1.0f));
	pNear->SetEnemy(pEnemy);
	Start(pNear, TASK_FIND_NEAR_NODE_COVER_FROM_ENEMY, 100.0f);
	EXPECT_TRUE(pNear->HasCondition(COND_TASK_FAILED));
	EXPECT_EQ(pNear->GetTaskFailCode(), FAIL_NO_COVER);
}

TEST_F(NPCCoverTaskTest, MovingAwayFallsBackOnANodeHiddenFromWhereTheNPCStands)
{
	CRouteTaskNPC *pNPC = SpawnNPC(Vector(200.0f, 0.0f, 1.0f));
	pNPC->SetViewOffset(Vector(0.0f, 0.0f, 60.0f));
	// Every short step is refused: only the node behind the wall is far enough.
	pNPC->m_flKeepBeyond = 100.0f;
	Start(pNPC, TASK_MOVE_AWAY_PATH, 100.0f);
	EXPECT_EQ(pNPC->m_nRuns, 3);
	EXPECT_TRUE(pNPC->TaskIsComplete());
	EXPECT_FALSE(pNPC->HasCondition(COND_TASK_FAILED));
	ASSERT_EQ(pNPC->m_Offered.size(), 5u);
	EXPECT_NEAR(pNPC->GetNavigator()->GetGoalPos().x, 400.0f, 1.0f);
	EXPECT_NEAR(pNPC->m_flMoveWaitFinished, CurrentTime() + 2.0f, 1e-3f);
}
} // namespace
