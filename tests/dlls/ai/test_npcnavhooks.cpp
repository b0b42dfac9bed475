// What the movement components ask the NPC base: the jump limits, whether the
// current task keeps moving, whether a failed move ends the route, brush doors
// in a step's way by their toggle state, the approach estimate of the chase
// refresh, hint groups and moves that scripts start to an entity.
#include "dlls/entities/entitytestfixture.h"
#include "npctestfloor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/toggle/basetoggle.h"
#include "dlls/entities/util/util.h"
#include "support/spawnwithkeys.h"

#include "humanwalkertestnpc.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A walker that records each hint group change reported to it, so a test can count the
// notifications and not just read the group back.
class CNavHooksTestNPC : public CHumanWalkerTestNPC
{
public:
	CLASS_ALIASES(CNavHooksTestNPC, CHumanWalkerTestNPC);
	void OnChangeHintGroup(string_t previous, string_t next) override { m_HintGroupChanges.emplace_back(previous, next); }

	// Previous and next group of each change, oldest first; entries are only ever added.
	std::vector<std::pair<string_t, string_t>> m_HintGroupChanges;
};

// Adds nothing to the base entity: it gives tests a target with a position that is not a player.
class CNavHooksTestMark : public CBaseEntity
{
public:
	CLASS_ALIASES(CNavHooksTestMark, CBaseEntity);
};
} // namespace

ENTITY_FACTORY(test_navhooks_npc, CNavHooksTestNPC);
ENTITY_FACTORY(test_navhooks_mark, CNavHooksTestMark);

namespace
{
class NPCNavHooksTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// Set after the base set-up and before a test spawns its NPC, so spawning already sees
		// time 20.
		m_Globals.m_flCurTime = 20.0f;
		m_Floor.Load();
	}
	void TearDown() override
	{
		m_Floor.Unload();
		EntityTest::TearDown();
	}
	// The origin travels as key text, like a map's. The string is a named local because the key
	// list only borrows its c_str() pointer during the call. The cast is unchecked and relies on
	// the factory entry above tying this classname to the class.
	CNavHooksTestNPC *SpawnNPC(const Vector &origin = Vector(0.0f, 0.0f, 0.0f))
	{
		const std::string text = std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
								 std::to_string(origin.z);
		return static_cast<CNavHooksTestNPC *>(SpawnWithKeys("test_navhooks_npc", {{"origin", text.c_str()}}));
	}

	CNPCTestFloor m_Floor;
};

TEST_F(NPCNavHooksTest, JumpsAreLegalWithinTheRiseFallDistanceAndApexLimits)
{
	CNavHooksTestNPC *pNPC = SpawnNPC();
	const Vector start(0.0f, 0.0f, 0.0f);
	// Each pair of rows brackets one limit to within 0.1 while the other measures stay inside
	// theirs. Rising 80.1 over 100 across is only about 128 in a straight line, so the rise alone
	// decides. The last row drops just 100 but spans 260 (240 and 100 at right angles), past the
	// distance limit. The 192.1 drop is legal with its apex 202.1 above the landing, so the apex
	// limit of 100 is not counted from there.
	const struct
	{
		const char *pszCase;
		Vector apex;
		Vector end;
		bool bLegal;
	} rows[] = {
		{"up 80.1", Vector(50.0f, 0.0f, 90.0f), Vector(100.0f, 0.0f, 80.1f), true},
		{"up 80.2", Vector(50.0f, 0.0f, 90.0f), Vector(100.0f, 0.0f, 80.2f), false},
		{"down 192.1", Vector(50.0f, 0.0f, 10.0f), Vector(100.0f, 0.0f, -192.1f), true},
		{"down 192.2", Vector(50.0f, 0.0f, 10.0f), Vector(100.0f, 0.0f, -192.2f), false},
		{"apex 100 on the level", Vector(100.0f, 0.0f, 100.0f), Vector(200.0f, 0.0f, 0.0f), true},
		{"apex 100.1 on the level", Vector(100.0f, 0.0f, 100.1f), Vector(200.0f, 0.0f, 0.0f), false},
		{"250.1 across", Vector(125.0f, 0.0f, 20.0f), Vector(250.1f, 0.0f, 0.0f), true},
		{"250.2 across", Vector(125.0f, 0.0f, 20.0f), Vector(250.2f, 0.0f, 0.0f), false},
		// The distance is the straight one: a drop adds to it.
		{"240 across and 100 down", Vector(120.0f, 0.0f, 10.0f), Vector(240.0f, 0.0f, -100.0f), false},
	};
	for (const auto &row : rows)
		EXPECT_EQ(pNPC->IsJumpLegal(start, row.apex, row.end), row.bLegal) << row.pszCase;
}

TEST_F(NPCNavHooksTest, WithoutATaskTheNPCCountsAsMovingOn)
{
	CNavHooksTestNPC *pNPC = SpawnNPC();
	// Dropping the schedule also leaves the NPC without a task, which the assertion confirms
	// before the answer is tested.
	pNPC->SetSchedule(nullptr);
	ASSERT_EQ(pNPC->GetScheduleTask(), nullptr);
	EXPECT_TRUE(pNPC->IsCurTaskContinuousMove());
	// SCHED_IDLE_WALK's first task is no continuous move.
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_IDLE_STAND));
	ASSERT_NE(pNPC->GetScheduleTask(), nullptr);
	EXPECT_FALSE(pNPC->IsCurTaskContinuousMove());
}

TEST_F(NPCNavHooksTest, AFailedMoveEndsTheRouteExceptInAScriptedMove)
{
	CNavHooksTestNPC *pNPC = SpawnNPC();
	// The ordinary case first: outside a scripted move, both arguments end the route.
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_IDLE_STAND));
	EXPECT_FALSE(pNPC->IsRunningScriptedMove());
	EXPECT_TRUE(pNPC->ShouldFailNav(true));
	EXPECT_TRUE(pNPC->ShouldFailNav(false));
	for (int schedule : {SCHED_SCRIPTED_WALK, SCHED_SCRIPTED_RUN, SCHED_SCRIPTED_CUSTOM_MOVE, SCHED_SCENE_GENERIC})
	{
		SCOPED_TRACE(schedule);
		ASSERT_TRUE(pNPC->SetScheduleType(schedule));
		EXPECT_TRUE(pNPC->IsRunningScriptedMove());
		// The scripted move changes the answer for true only; false still ends the route.
		EXPECT_FALSE(pNPC->ShouldFailNav(true));
		EXPECT_TRUE(pNPC->ShouldFailNav(false));
	}
}

TEST_F(NPCNavHooksTest, TheNPCWaitsAtAClosedOrClosingBrushDoorOnly)
{
	CNavHooksTestNPC *pNPC = SpawnNPC();
	auto *pDoor = static_cast<CBaseToggle *>(CreateEntityByName("func_door"));
	ASSERT_NE(pDoor, nullptr);
	// With a step of 50, a shut door 30 away shortens it to 30 and the move stays OK. At 0.05
	// there is no useful room left, so the result is blocked and the step keeps its 50. At 60 the
	// door lies beyond the step and the hook declines.
	const struct
	{
		int state;
		float clear;
		bool bHandled;
		int result;
		float maxDistance;
	} rows[] = {
		{TOGGLE_AT_BOTTOM, 30.0f, true, PROBE_OK, 30.0f},	 {TOGGLE_MOVING_DOWN, 30.0f, true, PROBE_OK, 30.0f},
		{TOGGLE_AT_BOTTOM, 0.05f, true, PROBE_BLOCKED_ENTITY, 50.0f},
		{TOGGLE_AT_TOP, 30.0f, false, 7, 50.0f},			 {TOGGLE_MOVING_UP, 30.0f, false, 7, 50.0f},
		// A door past the end of this step is not its business.
		{TOGGLE_AT_BOTTOM, 60.0f, false, 7, 50.0f},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.state);
		SCOPED_TRACE(row.clear);
		// The state is written directly, so one door serves all rows without having to move.
		pDoor->m_toggle_state = row.state;
		LocalMoveGoal goal;
		goal.maxDistance = 50.0f;
		// The hook is not handed the door as an argument; it finds it as the blocker of the direct
		// probe.
		goal.directProbe.blocker = pDoor;
		// The 7 is a marker: where the hook declines, it must come back untouched.
		int result = 7;
		// Through the sink event the local navigator raises before it steers.
		EXPECT_EQ(pNPC->OnObstructionBeforeSteer(goal, row.clear, &result), row.bHandled);
		EXPECT_EQ(result, row.result);
		EXPECT_FLOAT_EQ(goal.maxDistance, row.maxDistance);
	}
}

TEST_F(NPCNavHooksTest, TheApproachEstimateAllowsMoreLagForATargetThatIsNoPlayer)
{
	CNavHooksTestNPC *pNPC = SpawnNPC();
	CBaseEntity *pMark = SpawnWithKeys("test_navhooks_mark", {{"origin", "400 0 0"}});
	// Standing still: the most lag.
	EXPECT_FLOAT_EQ(pNPC->EstimateApproachTime(pMark, GOALTYPE_ENEMY, Vector(400.0f, 0.0f, 0.0f),
											   Vector(400.0f, 0.0f, 0.0f)),
					144.0f);
}

TEST_F(NPCNavHooksTest, AChangedHintGroupIsToldAndLimitsTheNodesOfOtherGroups)
{
	CNavHooksTestNPC *pNPC = SpawnNPC();
	const string_t alpha = AllocPooledString("alpha");
	pNPC->SetHintGroup(alpha, true);
	// The same group again is no change, so the list stays at one entry, but the new flag still
	// takes effect: the limit is off below.
	pNPC->SetHintGroup(alpha, false);
	// Stops the test here on a wrong count, since the next line indexes the first entry.
	ASSERT_EQ(pNPC->m_HintGroupChanges.size(), 1u);
	EXPECT_EQ(pNPC->m_HintGroupChanges[0].second, alpha);
	EXPECT_FALSE(pNPC->IsNavHintGroupLimited(0, nullptr));
	pNPC->SetHintGroup(alpha, true);
	EXPECT_TRUE(pNPC->IsNavHintGroupLimited(0, nullptr));
	// The flag alone does not limit: with no group set, nothing is restricted even though true is
	// passed.
	pNPC->SetHintGroup(STRING_NONE, true);
	EXPECT_FALSE(pNPC->IsNavHintGroupLimited(0, nullptr));
}

TEST_F(NPCNavHooksTest, AScriptedMoveToAnEntityRoutesToWhereItStands)
{
	CNavHooksTestNPC *pNPC = SpawnNPC();
	CBaseEntity *pMark = SpawnWithKeys("test_navhooks_mark", {{"origin", "200 0 0"}});
	// One call sets the schedule, the goal entity and the route, which the checks below take in
	// turn.
	ASSERT_TRUE(pNPC->ScheduledMoveToGoalEntity(SCHED_IDLE_WALK, pMark, ACT_WALK));
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_IDLE_WALK, false));
	EXPECT_EQ(pNPC->GetGoalEnt(), pMark);
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalType(), GOALTYPE_LOCATION);
	EXPECT_NEAR(pNPC->GetNavigator()->GetGoalPos().x, 200.0f, 0.01f);
	// The navigator holds a point, not the mark itself; the entity is remembered only as the NPC's
	// goal entity.
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalTarget(), nullptr);
	pNPC->SetGoalEnt(nullptr);
	EXPECT_EQ(pNPC->GetGoalEnt(), nullptr);
}
} // namespace
