// The navigator's walk along a route every think, with real NPCs on the test
// floor: the interval clamp, waypoint arrival, bogus waypoint types, the step
// bound, stalled steps, door waypoints, path corners passed in order, stuck
// detection and the turning memory; its answers to movement events; route
// simplification, points along the route, link costs and the route drawing.
#include "npcmodelfixture.h"

#include "dlls/ai/ai_condition.h"
#include "dlls/ai/ai_genericnpc.h"
#include "dlls/ai/ai_schedule.h"
#include "dlls/ai/ai_schedulestate.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_node.h"
#include "dlls/ai/scopeddeveloper.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "engine/level/hostlevel.h"
#include "engine/services/debugoverlay.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/physics/props/propdoor.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using namespace npcmodeltest;

// The log lives for the whole process and is reached from both the recorder entity's input handler
// and the fixture, so SetUp and TearDown empty it; otherwise one test would see another's entries.
std::vector<std::string> &PassLog()
{
	static std::vector<std::string> log;
	return log;
}

// Writes down the value of every "Record" it receives.
class CNavMoveRecorder : public CLogicalEntity
{
	CLASS_ALIASES(CNavMoveRecorder, CLogicalEntity);
	DATADESC_DECLARE();

public:
	// Values are appended in the order the event queue delivers them, so comparing the whole log
	// also checks the order of firing.
	void InputRecord(inputparams_t &params) { PassLog().emplace_back(params.value.String()); }
};

// A generic NPC that can be held still: no ground speed, and its own movement
// sink lets the step go on regardless.
class CNavMoveNPC : public CGenericNPC
{
public:
	CLASS_ALIASES(CNavMoveNPC, CGenericNPC);

	// Zero ground speed alone takes away the fallback speed; a movement activity whose sequence
	// has its own motion could still move the NPC, so the stalled-step test picks one without.
	float GetGroundSpeed() override { return m_bHoldStill ? 0.0f : BaseClass::GetGroundSpeed(); }
	// An NPC that may not fail keeps its route when a move fails.
	bool ShouldFailNav(bool bMovementFailed) override
	{
		// With m_bMayNotFail set the answer is false whatever bMovementFailed says; otherwise the
		// base class decides.
		return !m_bMayNotFail && BaseClass::ShouldFailNav(bMovementFailed);
	}
	// Follows the same switch as ShouldFailNav, so one flag puts the NPC into the whole "may not
	// fail" state.
	bool NavBlockedHook() override { return m_bMayNotFail; }
	// The default of -1 leaves the choice to the navigator, while 7 is handed back by the
	// navigator unchanged, as the yaw speed test shows.
	float QueryYawSpeed() override { return m_flOwnYawSpeed; }

	// While held still, this answers PROBE_OK without calling the base class and leaves the goal
	// as it is, so a step with no speed is not turned into a failure here.
	bool OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override
	{
		if (!m_bHoldStill)
			return BaseClass::OnBaseMoveComputed(goal, clearDistance, pOutcome);
		*pOutcome = PROBE_OK;
		return true;
	}
	bool m_bHoldStill = false;
	bool m_bMayNotFail = false;
	// Negative means the NPC has no yaw speed of its own to offer.
	float m_flOwnYawSpeed = -1.0f;
};

// Adds to the model fixture what a walk needs: a world entity to stand on, an empty input queue
// and log, and helpers that build a route by hand and move the clock. Nothing advances time by
// itself, so each test states its own timing.
class NavigatorMoveTest : public NpcModelTest
{
protected:
	void SetUp() override
	{
		NpcModelTest::SetUp();
		// The level's world entity, which traces of its floor name as what
		// they hit: the NPCs' ground moves stand on it.
		m_pWorld = CreateEntityByName("worldspawn", 0);
		// A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
		// world entity.
		ASSERT_NE(m_pWorld, nullptr);
		HostLevel().SetWorldEntity(m_pWorld);
		PassLog().clear();
		// The queue is global, so events left by an earlier test could otherwise be delivered to
		// entities of this one.
		g_InputEventQueue.Clear();
	}
	// Undoes SetUp in reverse: pending events and the world pointer are dropped while the base
	// fixture is still up, and the base goes last.
	void TearDown() override
	{
		g_InputEventQueue.Clear();
		PassLog().clear();
		HostLevel().SetWorldEntity(nullptr);
		NpcModelTest::TearDown();
	}

	// The class name must match the factory registered below. Tests that call this without an
	// origin expect the NPC to stand exactly at START.
	CNavMoveNPC *Walker(const char *pszOrigin = ON_THE_FLOOR)
	{
		return SpawnNPC<CNavMoveNPC>("test_navmove_npc", NPC_BIPED, pszOrigin);
	}
	// A route through the points, the last the goal, walked with ACT_WALK.
	static void GiveRoute(CAI_BaseNPC *pNPC, std::initializer_list<Vector> points,
						  Navigation_t navType = NAVTYPE_GROUND)
	{
		// The route is a singly linked list built from head to tail: pFirst is what the path
		// receives, pLast is where the next point is hooked on. The waypoints are handed to the
		// path and no test deletes them.
		AI_Waypoint_t *pFirst = nullptr;
		AI_Waypoint_t *pLast = nullptr;
		for (const Vector &point : points)
		{
			// The last two arguments are the waypoint flags and the graph node id; 0 and -1 make a
			// plain point that belongs to no node.
			auto *pWaypoint = new AI_Waypoint_t(point, 0.0f, navType, 0, -1);
			if (pLast)
				pLast->SetNext(pWaypoint);
			else
				pFirst = pWaypoint;
			pLast = pWaypoint;
		}
		CAI_Path *pPath = pNPC->GetNavigator()->GetPath();
		// Set over a goal type, the type stamps the route's start time.
		pPath->SetGoalType(GOALTYPE_LOCATION);
		// Not a duplicate to tidy away: only this second call finds a goal type already set, and
		// the five seconds of the turning memory test are counted from the time it stamps.
		pPath->SetGoalType(GOALTYPE_LOCATION);
		pPath->SetWaypoints(pFirst, true);
		pPath->SetMovementActivity(ACT_WALK);
		// Tests lean on these two numbers: an NPC 0.5 units from the goal has arrived, and an
		// obstruction that leaves 6 units to a waypoint counts as reaching it.
		pPath->SetGoalTolerance(1.0f);
		pPath->SetWaypointTolerance(13.0f);
	}
	// Moves the clock alone; no think runs and no queued event is delivered until a test asks for
	// it.
	void Advance(float seconds) { m_Globals.m_flCurTime += seconds; }
	// Each think a tenth of a second later, with the inputs the walk sent delivered.
	void Walk(CAI_BaseNPC *pNPC, int thinks)
	{
		// Ends early once the route is completed or dropped; the count is a ceiling, so a route
		// that never ends makes the test fail rather than hang.
		for (int i = 0; i < thinks && pNPC->GetNavigator()->IsGoalActive(); ++i)
		{
			Advance(0.1f);
			pNPC->GetNavigator()->Move(0.1f);
			g_InputEventQueue.ServiceEvents();
		}
	}
	// Straight-line distance in three dimensions, not the length of the path taken; the two agree
	// only for a walk along one straight leg.
	static float DistanceWalked(CAI_BaseNPC *pNPC, const Vector &from) { return (pNPC->GetAbsOrigin() - from).Length(); }

	CBaseEntity *m_pWorld = nullptr;
};

// Several tests compare an NPC's origin with this exactly after spawning it at ON_THE_FLOOR, so
// the two have to name the same point.
const Vector START(100.0f, 0.0f, -999.0f);
} // namespace

// Without this entry an output aimed at "Record" would find no handler; FIELD_STRING has the
// parameter arrive as text, which InputRecord reads.
DATADESC_BEGIN(CNavMoveRecorder)
	DATADESC_INPUT_HANDLER(FIELD_STRING, "Record", InputRecord),
DATADESC_END(CNavMoveRecorder)

ENTITY_FACTORY(test_navmove_recorder, CNavMoveRecorder);
// Lets Walker create the class through the normal spawn path by name.
ENTITY_FACTORY(test_navmove_npc, CNavMoveNPC);

TEST_F(NavigatorMoveTest, AThinkMovesAtMostOneSecondOfItsInterval)
{
	// Three NPCs side by side, each given one think of another length.
	const float intervals[] = {0.5f, 1.0f, 3.0f};
	// Filled in the order of intervals, so index 1 is the walk of exactly one second that the
	// other two are measured against.
	float walked[3] = {};
	for (int i = 0; i < 3; ++i)
	{
		// The rows lie at y offsets 0, 60 and 120, and each NPC walks along x only, so none
		// crosses another's way.
		const Vector start = START + Vector(0.0f, 60.0f * static_cast<float>(i), 0.0f);
		CNavMoveNPC *pNPC = Walker();
		pNPC->SetAbsOrigin(start);
		GiveRoute(pNPC, {start + Vector(300.0f, 0.0f, 0.0f)});
		EXPECT_TRUE(pNPC->GetNavigator()->Move(intervals[i]));
		walked[i] = DistanceWalked(pNPC, start);
	}
	EXPECT_GT(walked[0], 5.0f);
	// The half second has to fall short by more than 5 units, which shows the interval matters
	// below the limit. Three seconds then matching one second shows a clamp at one, not a step of
	// fixed length.
	EXPECT_LT(walked[0], walked[1] - 5.0f);
	EXPECT_NEAR(walked[2], walked[1], 0.01f);
}

TEST_F(NavigatorMoveTest, ANonGoalWaypointWithinASixteenthIsPassedWithoutMoving)
{
	CNavMoveNPC *pNPC = Walker();
	// 0.05 is below a sixteenth (0.0625), so the waypoint counts as reached from where the NPC
	// stands.
	const Vector next = START + Vector(0.05f, 0.0f, 0.0f);
	const Vector goal = START + Vector(0.0f, 200.0f, 0.0f);
	GiveRoute(pNPC, {next, goal});
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	// The 1 means the route advanced and the think may take another step; reaching the goal itself
	// gives PROBE_OK instead, as the next test shows.
	EXPECT_EQ(pNavigator->MoveGroundStep(), 1);
	EXPECT_EQ(pNPC->GetAbsOrigin(), START);
	ASSERT_NE(pNavigator->GetCurWaypoint(), nullptr);
	EXPECT_EQ(pNavigator->GetCurWaypointPos(), goal);
	EXPECT_TRUE(pNavigator->CurWaypointIsGoal());

	// Farther than that, the step walks toward it instead.
	GiveRoute(pNPC, {START + Vector(30.0f, 0.0f, 0.0f), goal});
	EXPECT_TRUE(pNavigator->Move(0.5f));
	EXPECT_GT(pNPC->GetAbsOrigin().x, START.x + 5.0f);
}

TEST_F(NavigatorMoveTest, TheGoalWaypointReachedCompletesTheRoute)
{
	CNavMoveNPC *pNPC = Walker();
	// A single point is both the current waypoint and the goal, so being 0.03 units away ends the
	// route rather than passing to a next leg. Completion also resets the goal type, which is why
	// IsGoalActive turns false.
	GiveRoute(pNPC, {START + Vector(0.03f, 0.0f, 0.0f)});
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	EXPECT_EQ(pNavigator->MoveGroundStep(), PROBE_OK);
	EXPECT_TRUE(pNavigator->IsNavComplete());
	EXPECT_FALSE(pNavigator->IsGoalActive());
	EXPECT_EQ(pNavigator->GetGoalType(), GOALTYPE_NONE);
}

TEST_F(NavigatorMoveTest, ABogusWaypointTypeFailsTheTaskAsAnIllegalMove)
{
	CScopedDeveloper developer;
	CNavMoveNPC *pNPC = Walker();
	// 7 is a value the navigator has no move for, so Move reaches its fallback for unknown types.
	GiveRoute(pNPC, {START + Vector(200.0f, 0.0f, 0.0f)}, static_cast<Navigation_t>(7));
	// Capturing starts only after the route is set up, so the text searched below comes from the
	// move alone.
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(pNPC->GetNavigator()->Move(0.1f));
	EXPECT_NE(spew.Text().find("Bogus route move type!"), std::string::npos) << spew.Text();
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_NO_ROUTE_ILLEGAL);
	EXPECT_TRUE(pNPC->HasCondition(COND_TASK_FAILED));
	EXPECT_EQ(pNPC->GetAbsOrigin(), START);
	// The failure is still on record after the task has been failed, so later code can ask about
	// it.
	EXPECT_TRUE(pNPC->GetNavigator()->LastNavFailed());
}

TEST_F(NavigatorMoveTest, AMoveWithoutWaypointsFailsWithNoRoute)
{
	CScopedDeveloper developer;
	CNavMoveNPC *pNPC = Walker();
	CAI_Path *pPath = pNPC->GetNavigator()->GetPath();
	// A goal type and an activity but no waypoints: the navigator believes it has a goal and finds
	// nothing to walk to.
	pPath->SetGoalType(GOALTYPE_LOCATION);
	pPath->SetMovementActivity(ACT_WALK);
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(pNPC->GetNavigator()->Move(0.1f));
	EXPECT_NE(spew.Text().find("Move goal with no route!\n"), std::string::npos) << spew.Text();
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_NO_ROUTE);
	// The goal is dropped along with the failure, so the next think does not run into the same
	// error again.
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalType(), GOALTYPE_NONE);
}

TEST_F(NavigatorMoveTest, AThinkThatKeepsAdvancingStopsAfterSeventeenSteps)
{
	CScopedDeveloper developer;
	CNavMoveNPC *pNPC = Walker();
	// The name is part of the expected message, so it has to be set before the move.
	pNPC->SetName(AllocPooledString("pacer"));
	// Thirty waypoints where the NPC stands, each passed in a step of its own.
	AI_Waypoint_t *pFirst = nullptr;
	AI_Waypoint_t *pLast = nullptr;
	for (int i = 0; i < 30; ++i)
	{
		// Offsets run from 0 to 0.029 units, all under the sixteenth at which a waypoint is passed
		// without moving, so each step uses up one waypoint and covers no ground.
		auto *pWaypoint = new AI_Waypoint_t(START + Vector(0.001f * static_cast<float>(i), 0.0f, 0.0f), 0.0f,
											NAVTYPE_GROUND, 0, -1);
		if (pLast)
			pLast->SetNext(pWaypoint);
		else
			pFirst = pWaypoint;
		pLast = pWaypoint;
	}
	// The far point makes all thirty near ones ordinary waypoints; without it the last of them
	// would be the goal and could complete the route.
	pLast->SetNext(new AI_Waypoint_t(START + Vector(0.0f, 300.0f, 0.0f), 0.0f, NAVTYPE_GROUND, 0, -1));
	CAI_Path *pPath = pNPC->GetNavigator()->GetPath();
	pPath->SetGoalType(GOALTYPE_LOCATION);
	pPath->SetWaypoints(pFirst, true);
	pPath->SetMovementActivity(ACT_WALK);
	pPath->SetGoalTolerance(1.0f);

	testsupport::CSpewCapture spew;
	pNPC->GetNavigator()->Move(0.1f);
	const char *pszMessage = "ERROR: pacer navigation not terminating. Possibly bad cyclical solving?\n";
	EXPECT_EQ(testsupport::CountOf(spew.Text(), pszMessage), 1) << spew.Text();
	// Seventeen waypoints passed by the steps, one more by the blocked move's
	// advance; the think then ends without failing.
	int left = 0;
	// Thirty near waypoints and the goal make 31. With 18 passed, the 12 near ones numbered 18 to
	// 29 and the goal remain, which is 13.
	for (const AI_Waypoint_t *p = pNPC->GetNavigator()->GetCurWaypoint(); p; p = p->GetNext())
		++left;
	EXPECT_EQ(left, 31 - 18);
	EXPECT_FALSE(pNPC->HasCondition(COND_TASK_FAILED));
	EXPECT_TRUE(pNPC->GetNavigator()->IsGoalActive());
}

TEST_F(NavigatorMoveTest, AStepThatCannotMoveKeepsTheActivityAndSequence)
{
	CScopedDeveloper developer;
	CNavMoveNPC *pNPC = Walker();
	pNPC->SetActivity(ACT_IDLE);
	// Confirms the starting state; without it the later check that the sequence stayed idle would
	// prove nothing.
	ASSERT_EQ(pNPC->GetSequence(), NPC_BIPED_IDLE);
	GiveRoute(pNPC, {START + Vector(200.0f, 0.0f, 0.0f)});
	// A movement activity whose sequence has no motion of its own, with no
	// ground speed for it either: the step cannot move.
	pNPC->GetNavigator()->SetMovementActivity(ACT_TURN_LEFT);
	pNPC->m_bHoldStill = true;
	testsupport::CSpewCapture spew;
	pNPC->GetNavigator()->Move(0.1f);
	EXPECT_NE(spew.Text().find("moving with speed <= 0"), std::string::npos) << spew.Text();
	EXPECT_EQ(pNPC->GetAbsOrigin(), START);
	// The movement activity was ACT_TURN_LEFT, so an NPC still in ACT_IDLE shows that a step
	// without movement does not switch the animation.
	EXPECT_EQ(pNPC->GetActivity(), ACT_IDLE);
	EXPECT_EQ(pNPC->GetSequence(), NPC_BIPED_IDLE);
	EXPECT_FALSE(pNPC->HasCondition(COND_TASK_FAILED));

	// Once it can move, the same route walks and takes the walk.
	pNPC->m_bHoldStill = false;
	// No new route is given here, so the walk that follows also shows that the stalled step left
	// the old one intact.
	pNPC->GetNavigator()->SetMovementActivity(ACT_WALK);
	Advance(0.1f);
	EXPECT_TRUE(pNPC->GetNavigator()->Move(0.5f));
	EXPECT_GT(pNPC->GetAbsOrigin().x, START.x + 5.0f);
	EXPECT_EQ(pNPC->GetActivity(), ACT_WALK);
	EXPECT_EQ(pNPC->GetSequence(), NPC_BIPED_WALK);
}

TEST_F(NavigatorMoveTest, TheTurningMemoryIsDroppedOnlyAfterFiveSecondsOfRoute)
{
	CNavMoveNPC *pNPC = Walker();
	GiveRoute(pNPC, {START + Vector(400.0f, 0.0f, 0.0f)});
	pNPC->Remember(AI_MEMORY_TURNING);
	// The route is 4 seconds old at the first move and 5.5 at the second, on either side of the
	// five-second limit.
	Advance(4.0f);
	pNPC->GetNavigator()->Move(0.1f);
	EXPECT_TRUE(pNPC->HasMemory(AI_MEMORY_TURNING));
	Advance(1.5f);
	pNPC->GetNavigator()->Move(0.1f);
	EXPECT_FALSE(pNPC->HasMemory(AI_MEMORY_TURNING));
}

TEST_F(NavigatorMoveTest, AnNPCThatStaysWithinTwelveUnitsForASecondOfFailedSteeringIsStuck)
{
	CNavMoveNPC *pNPC = Walker();
	GiveRoute(pNPC, {START + Vector(400.0f, 0.0f, 0.0f)});
	pNPC->SetActivity(ACT_WALK);
	// At more than 12 units a second the NPC could have left the 12-unit circle within the second,
	// so staying inside it really means no progress.
	ASSERT_GT(pNPC->GetGroundSpeed(), 12.0f);
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	LocalMoveGoal goal;
	pNavigator->BuildLocalMoveGoal(&goal);
	goal.flags |= LOCALMOVE_NO_TRIANGULATE;
	const float clearDistance = 0.0f;
	int outcome = PROBE_OK;
	// The first failure only notes the place and time. The move of 20 units at 0.8 seconds notes
	// them afresh; at 1.6 the NPC is 5 units off after 0.8 seconds, not yet stuck; at 1.9 it has
	// been 1.1 seconds, and it is.
	EXPECT_FALSE(pNavigator->OnSteerFailed(goal, clearDistance, &outcome));
	// Moving 20 units away restarts the clock.
	Advance(0.8f);
	pNPC->SetAbsOrigin(START + Vector(0.0f, 20.0f, 0.0f));
	EXPECT_FALSE(pNavigator->OnSteerFailed(goal, clearDistance, &outcome));
	Advance(0.8f);
	pNPC->SetAbsOrigin(START + Vector(5.0f, 20.0f, 0.0f));
	EXPECT_FALSE(pNavigator->OnSteerFailed(goal, clearDistance, &outcome));
	EXPECT_EQ(outcome, PROBE_OK);
	Advance(0.3f);
	EXPECT_TRUE(pNavigator->OnSteerFailed(goal, clearDistance, &outcome));
	// Only the stuck verdict writes the outcome; the earlier calls returned false and left
	// PROBE_OK in place.
	EXPECT_EQ(outcome, PROBE_ILLEGAL);
}


TEST_F(NavigatorMoveTest, ADoorWaypointBlockedByAnNPCOpensTheDoorAndTheNPCWaitsForIt)
{
	// The door is a slab 2 units thick, 48 wide and 96 high with its hinge edge at the origin.
	// Placed at 250 -24 -999 it covers y from -24 to 24, right across the route along y = 0.
	WriteModel("door_nav.mdl", "{ \"mins\" \"-1 0 0\" \"maxs\" \"1 48 96\""
							   " \"animation\" { \"name\" \"idle\" \"frames\" \"1\" }"
							   " \"sequence\" { \"name\" \"idle\" \"activity\" \"ACT_IDLE\" \"weight\" \"1\" \"animation\" \"idle\" }"
							   " \"collision\" \"solid { surfaceprop default mass 40 box -1 0 0 1 48 96 }\" }\n");
	auto *pDoor = Spawn<CBasePropDoor>("prop_door_rotating", {{"model", "models/door_nav.mdl"},
															   {"origin", "250 -24 -999"},
															   {"distance", "90"},
															   {"speed", "100"}});
	ASSERT_NE(pDoor, nullptr);
	ASSERT_TRUE(pDoor->IsDoorClosed());
	CNavMoveNPC *pNPC = Walker();
	// The first waypoint is at x = 200, in front of the door at x = 250, and the goal at x = 400
	// lies behind it.
	GiveRoute(pNPC, {START + Vector(100.0f, 0.0f, 0.0f), START + Vector(300.0f, 0.0f, 0.0f)});
	AI_Waypoint_t *pDoorWaypoint = pNPC->GetNavigator()->GetCurWaypoint();
	// The flag and the door handle are set by hand here; OnMoveBlocked needs both to know which
	// door to open.
	pDoorWaypoint->ModifyFlags(WPFLAG_DOOR, true);
	pDoorWaypoint->m_hData = pDoor;

	int outcome = PROBE_BLOCKED_NPC;
	EXPECT_TRUE(pNPC->GetNavigator()->OnMoveBlocked(&outcome));
	EXPECT_EQ(outcome, PROBE_OK);
	EXPECT_TRUE(pDoor->IsDoorOpening());
	const float waitUntil = pNPC->m_flMoveWaitFinished;
	EXPECT_NEAR(waitUntil, m_Globals.m_flCurTime + pDoor->GetOpenDuration(), 1e-3f);
	// Makes sure the think a tenth of a second later falls well inside the wait, so its refusal to
	// move comes from the wait.
	EXPECT_GT(waitUntil, m_Globals.m_flCurTime + 0.2f);

	// Until then the NPC stands; afterwards it walks on.
	Advance(0.1f);
	EXPECT_FALSE(pNPC->GetNavigator()->Move(0.1f));
	EXPECT_EQ(pNPC->GetAbsOrigin(), START);
	m_Globals.m_flCurTime = waitUntil + 0.05f;
	EXPECT_TRUE(pNPC->GetNavigator()->Move(0.5f));
	EXPECT_GT(pNPC->GetAbsOrigin().x, START.x + 5.0f);
}

TEST_F(NavigatorMoveTest, ABlockOtherThanByAnNPCAtADoorWaypointOpensNothing)
{
	CScopedDeveloper developer;
	CNavMoveNPC *pNPC = Walker();
	GiveRoute(pNPC, {START + Vector(100.0f, 0.0f, 0.0f), START + Vector(300.0f, 0.0f, 0.0f)});
	// The flag is set but no door is attached, which serves both halves: the block must not try to
	// open anything, and passing the waypoint must cope with the empty handle.
	pNPC->GetNavigator()->GetCurWaypoint()->ModifyFlags(WPFLAG_DOOR, true);
	int outcome = PROBE_BLOCKED_WORLD;
	EXPECT_FALSE(pNPC->GetNavigator()->OnMoveBlocked(&outcome));
	EXPECT_EQ(outcome, PROBE_BLOCKED_WORLD);
	// A wait finishing no later than now is no wait at all.
	EXPECT_LE(pNPC->m_flMoveWaitFinished, m_Globals.m_flCurTime);

	// Passing a door waypoint whose door is gone says so and goes on.
	pNPC->SetName(AllocPooledString("walker"));
	testsupport::CSpewCapture spew;
	EXPECT_TRUE(pNPC->GetNavigator()->AdvancePath());
	EXPECT_NE(spew.Text().find("walker trying to open a door that has been deleted!\n"), std::string::npos)
		<< spew.Text();
	EXPECT_TRUE(pNPC->GetNavigator()->CurWaypointIsGoal());
}

TEST_F(NavigatorMoveTest, PathCornersPassOnTheirPassOutputInRouteOrder)
{
	// The outputs are aimed at the name "rec", so this entity has to exist when the events are
	// serviced.
	Spawn<CBaseEntity>("test_navmove_recorder", {{"targetname", "rec"}});
	const struct
	{
		const char *m_pszName;
		const char *m_pszOrigin;
		const char *m_pszNext;
	} corners[] = {{"a", "200 0 -999", "b"}, {"b", "200 150 -999", "c"}, {"c", "50 150 -999", ""}};
	CBaseEntity *pFirst = nullptr;
	for (const auto &corner : corners)
	{
		// The output string reads target, input, parameter, delay and fire count: for corner a,
		// "rec,Record,a,0,-1" sends "a" at once, and -1 lets it fire any number of times.
		const std::string output = std::string("rec,Record,") + corner.m_pszName + ",0,-1";
		CBaseEntity *pCorner = Spawn<CBaseEntity>("path_corner", {{"targetname", corner.m_pszName},
																  {"origin", corner.m_pszOrigin},
																  {"target", corner.m_pszNext},
																  {"OnPass", output.c_str()}});
		if (!pFirst)
			pFirst = pCorner;
	}
	CNavMoveNPC *pNPC = Walker();
	pNPC->SetGoalEnt(pFirst);
	AI_NavGoal goal(GOALTYPE_PATHCORNER, AIN_NO_DEST, ACT_WALK, AIN_DEF_TOLERANCE, GOALFLAG_NO_PATHCORNER_ROUTING);
	ASSERT_TRUE(pNPC->GetNavigator()->SetGoal(goal));
	// A hundred thinks are ten seconds, so the 400 units are covered if the NPC averages 40 units
	// a second.
	Walk(pNPC, 100);
	EXPECT_FALSE(pNPC->GetNavigator()->IsGoalActive());
	EXPECT_EQ(PassLog(), (std::vector<std::string>{"a", "b", "c"}));
	EXPECT_LT((pNPC->GetAbsOrigin() - Vector(50.0f, 150.0f, -999.0f)).Length2D(), 1.0f);
}

TEST_F(NavigatorMoveTest, ABlockingNPCIsWaitedForAQuarterSecondAndCountsAsNewAgainAfterThree)
{
	CNavMoveNPC *pNPC = Walker();
	CNavMoveNPC *pBlocker = Walker("160 0 -999");
	GiveRoute(pNPC, {START + Vector(300.0f, 0.0f, 0.0f)});
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	// Builds a fresh move goal on each call and fills in a probe result by hand, so the waiting
	// rule is tested without needing a real collision. When the block is handled, the goal must be
	// cut to the clear distance and stop after the step.
	const auto blockedStep = [&](float clearDistance, int *pOutcome)
	{
		LocalMoveGoal goal;
		pNavigator->BuildLocalMoveGoal(&goal);
		goal.directProbe.outcome = PROBE_BLOCKED_NPC;
		goal.directProbe.blocker = pBlocker;
		const bool bHandled = pNavigator->OnLocalNavigationFailed(goal, clearDistance, pOutcome);
		if (bHandled)
		{
			EXPECT_TRUE(goal.flags & LOCALMOVE_STOP_AFTER_STEP);
			EXPECT_FLOAT_EQ(goal.maxDistance, clearDistance);
		}
		return bHandled;
	};
	int outcome = PROBE_BLOCKED_NPC;
	EXPECT_TRUE(blockedStep(20.0f, &outcome));
	EXPECT_EQ(outcome, PROBE_OK);
	Advance(0.2f);
	EXPECT_TRUE(blockedStep(20.0f, &outcome));
	// Past the quarter second a new step no longer waits for the same NPC.
	Advance(0.1f);
	// With an interval of zero the step has no time to cover ground; it runs only so that the
	// navigator notices the expired wait, here 0.3 seconds after the first meeting.
	pNavigator->GetMotor()->SetMoveInterval(0.0f);
	pNavigator->MoveGroundStep();
	outcome = PROBE_BLOCKED_NPC;
	EXPECT_FALSE(blockedStep(20.0f, &outcome));
	EXPECT_EQ(outcome, PROBE_BLOCKED_NPC);
	// Three seconds after it was first met, it is met anew.
	Advance(2.8f);
	// 0.2, 0.1 and 2.8 seconds add up to 3.1, just past the three after which the same NPC starts
	// a new wait.
	EXPECT_TRUE(blockedStep(20.0f, &outcome));

	// A block by something that is not an NPC is not waited for.
	Advance(0.5f);
	pNavigator->MoveGroundStep();
	LocalMoveGoal goal;
	pNavigator->BuildLocalMoveGoal(&goal);
	goal.directProbe.outcome = PROBE_BLOCKED_WORLD;
	goal.directProbe.blocker = m_pWorld;
	outcome = PROBE_BLOCKED_WORLD;
	EXPECT_FALSE(pNavigator->OnLocalNavigationFailed(goal, 20.0f, &outcome));
}

TEST_F(NavigatorMoveTest, AnObstructionWithinTheWaypointToleranceCountsAsArrival)
{
	CNavMoveNPC *pNPC = Walker();
	const Vector goalPosition = START + Vector(0.0f, 300.0f, 0.0f);
	GiveRoute(pNPC, {START + Vector(10.0f, 0.0f, 0.0f), goalPosition});
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	LocalMoveGoal goal;
	pNavigator->BuildLocalMoveGoal(&goal);
	// The goal distance is that to the current waypoint, which the arithmetic below depends on.
	ASSERT_FLOAT_EQ(goal.maxDistance, 10.0f);
	int outcome = PROBE_BLOCKED_WORLD;
	// 4 of the 10 units are clear, so 6 remain, within the waypoint tolerance of 13. The NPC takes
	// those 4 units and the route moves on to the goal.
	EXPECT_TRUE(pNavigator->OnObstructionBeforeSteer(goal, 4.0f, &outcome));
	EXPECT_EQ(outcome, PROBE_OK);
	EXPECT_FLOAT_EQ(goal.maxDistance, 4.0f);
	EXPECT_EQ(pNavigator->GetCurWaypointPos(), goalPosition);

	// Far from the waypoint an obstruction is left to steering.
	pNavigator->BuildLocalMoveGoal(&goal);
	outcome = PROBE_BLOCKED_WORLD;
	EXPECT_FALSE(pNavigator->OnObstructionBeforeSteer(goal, 40.0f, &outcome));
	EXPECT_EQ(outcome, PROBE_BLOCKED_WORLD);
	// A way clear beyond the waypoint is no obstruction at all.
	EXPECT_TRUE(pNavigator->OnObstructionBeforeSteer(goal, 400.0f, &outcome));
	EXPECT_EQ(outcome, PROBE_OK);
}

TEST_F(NavigatorMoveTest, ABlockedMoveNearAWaypointPassesItAndOneNearTheGoalCompletes)
{
	CNavMoveNPC *pNPC = Walker();
	const Vector goalPosition = START + Vector(0.0f, 300.0f, 0.0f);
	GiveRoute(pNPC, {START + Vector(20.0f, 0.0f, 0.0f), goalPosition});
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	int outcome = PROBE_BLOCKED_WORLD;
	EXPECT_TRUE(pNavigator->OnMoveBlocked(&outcome));
	// The same 1 that MoveGroundStep gives for a passed waypoint: not a plain success but a sign
	// that the route has moved on.
	EXPECT_EQ(outcome, 1);
	EXPECT_EQ(pNavigator->GetCurWaypointPos(), goalPosition);
	// Far from the goal the block stands and the NPC stops its walk.
	outcome = PROBE_BLOCKED_WORLD;
	EXPECT_FALSE(pNavigator->OnMoveBlocked(&outcome));
	EXPECT_EQ(outcome, PROBE_BLOCKED_WORLD);
	EXPECT_EQ(pNPC->GetIdealActivity(), pNPC->GetStoppedActivity());
	EXPECT_TRUE(pNavigator->IsGoalActive());
	// Within the goal tolerance it has arrived.
	pNPC->SetAbsOrigin(goalPosition - Vector(0.0f, 0.5f, 0.0f));
	EXPECT_TRUE(pNavigator->OnMoveBlocked(&outcome));
	EXPECT_EQ(outcome, PROBE_OK);
	EXPECT_FALSE(pNavigator->IsGoalActive());
}

TEST_F(NavigatorMoveTest, AMoveThatRunsIntoItsTargetCompletes)
{
	CNavMoveNPC *pNPC = Walker();
	GiveRoute(pNPC, {START + Vector(300.0f, 0.0f, 0.0f)});
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	LocalMoveGoal goal;
	pNavigator->BuildLocalMoveGoal(&goal);
	MoveProbeResult result;
	result.outcome = PROBE_BLOCKED_WORLD;
	int outcome = PROBE_BLOCKED_WORLD;
	// Both calls return true, so the return value does not tell them apart; only the hit target
	// changes the outcome and ends the route.
	EXPECT_TRUE(pNavigator->OnMoveExecuteFailed(goal, result, MOTOR_MOVE_BLOCKED, &outcome));
	EXPECT_EQ(outcome, PROBE_BLOCKED_WORLD);
	EXPECT_TRUE(pNavigator->IsGoalActive());
	EXPECT_TRUE(pNavigator->OnMoveExecuteFailed(goal, result, MOTOR_MOVE_HIT_TARGET, &outcome));
	EXPECT_EQ(outcome, PROBE_OK);
	EXPECT_FALSE(pNavigator->IsGoalActive());
}

TEST_F(NavigatorMoveTest, TheFirstSimplificationSkipsAheadAlongAFreeRouteButNotPastABarrier)
{
	// The second point is 10 units to the side, so the route bends slightly and skipping ahead
	// really cuts a corner.
	const Vector points[] = {START + Vector(40.0f, 0.0f, 0.0f), START + Vector(80.0f, 10.0f, 0.0f),
							 START + Vector(120.0f, 0.0f, 0.0f), START + Vector(400.0f, 0.0f, 0.0f)};
	struct Case
	{
		const char *m_pszName;
		int m_nFirstFlags;
		bool m_bSimplified;
	} cases[] = {{"plain", 0, true}, {"path corner", WPFLAG_PATH_CORNER, false}, {"kept", WPFLAG_NO_SIMPLIFY, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CNavMoveNPC *pNPC = Walker();
		pNPC->SetCondition(COND_IN_PVS);
		GiveRoute(pNPC, {points[0], points[1], points[2], points[3]});
		CAI_Navigator *pNavigator = pNPC->GetNavigator();
		// A flag of 0 leaves the plain case unmarked; the other two mark the first waypoint as one
		// that must be visited.
		pNavigator->GetCurWaypoint()->ModifyFlags(c.m_nFirstFlags, true);
		EXPECT_EQ(pNavigator->SimplifyPath(true, -1.0f), c.m_bSimplified);
		// The new waypoint must lie beyond x = 180, so at least the first two points have been
		// skipped.
		if (c.m_bSimplified)
			EXPECT_GT(pNavigator->GetCurWaypointPos().x, points[1].x);
		else
			EXPECT_EQ(pNavigator->GetCurWaypointPos(), points[0]);
		UTIL_Remove(pNPC);
		// UTIL_Remove only queues the NPC for deletion. The next case spawns its own on the same
		// spot, so the old one has to be gone by then.
		gEntList.CleanupDeleteList();
	}
}

TEST_F(NavigatorMoveTest, TimedSimplificationWaitsForItsTime)
{
	CNavMoveNPC *pNPC = Walker();
	const Vector far = START + Vector(300.0f, 0.0f, 0.0f);
	GiveRoute(pNPC, {START + Vector(40.0f, 0.0f, 0.0f), START + Vector(60.0f, 0.0f, 0.0f), far});
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	// Out of the player's sight the first timed pass runs, then one a second.
	EXPECT_TRUE(pNavigator->SimplifyPath(false, -1.0f));
	const Vector afterFirst = pNavigator->GetCurWaypointPos();
	EXPECT_GT(afterFirst.x, START.x + 40.0f);
	// The same route shape was simplified a moment ago, so the refusal at 0.5 seconds can only
	// come from the timer, which a new route does not reset. At 1.1 seconds the pass runs again.
	GiveRoute(pNPC, {START + Vector(40.0f, 0.0f, 0.0f), START + Vector(60.0f, 0.0f, 0.0f), far});
	Advance(0.5f);
	EXPECT_FALSE(pNavigator->SimplifyPath(false, -1.0f));
	Advance(0.6f);
	EXPECT_TRUE(pNavigator->SimplifyPath(false, -1.0f));
}

TEST_F(NavigatorMoveTest, APointAlongTheRouteFollowsItsLegs)
{
	CNavMoveNPC *pNPC = Walker();
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	Vector point;
	// With no route there is no point to give, whatever the distance.
	EXPECT_FALSE(pNavigator->GetPointAlongPath(&point, 10.0f));
	GiveRoute(pNPC, {START + Vector(50.0f, 0.0f, 0.0f), START + Vector(50.0f, 100.0f, 0.0f)});
	const struct
	{
		float m_flDistance;
		// The legs are 50 and 100 units long. 80 goes 30 up the second leg and 1000 stops at the
		// end. 50.05 gives the corner itself: a remainder that small is not carried on, since 0.05
		// would exceed the 0.01 allowed below.
		Vector m_vecPoint;
	} rows[] = {{20.0f, START + Vector(20.0f, 0.0f, 0.0f)},
				{50.05f, START + Vector(50.0f, 0.0f, 0.0f)},
				{80.0f, START + Vector(50.0f, 30.0f, 0.0f)},
				{1000.0f, START + Vector(50.0f, 100.0f, 0.0f)}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.m_flDistance);
		ASSERT_TRUE(pNavigator->GetPointAlongPath(&point, row.m_flDistance));
		EXPECT_LT((point - row.m_vecPoint).Length(), 0.01f);
	}
	// Stopping at transitions ends the walk at a change of navigation type.
	AI_Waypoint_t *pFlyLeg = pNavigator->GetCurWaypoint()->GetNext();
	pFlyLeg->m_iWPType = NAVTYPE_FLY;
	// 80 units would reach 30 up the second leg as before; with the stop asked for, the answer is
	// the corner where walking turns into flying.
	ASSERT_TRUE(pNavigator->GetPointAlongPath(&point, 80.0f, true));
	EXPECT_LT((point - (START + Vector(50.0f, 0.0f, 0.0f))).Length(), 0.01f);
}

TEST_F(NavigatorMoveTest, ALinkCostsItsLengthTwiceForJumpsAndClimbsAlone)
{
	CNavMoveNPC *pNPC = Walker();
	const Vector from(0.0f, 0.0f, 0.0f);
	const Vector to(30.0f, 40.0f, 0.0f);
	const struct
	{
		int m_nMoveTypes;
		float m_flCost;
	} rows[] = {{LINK_MOVE_GROUND, 50.0f},
				{LINK_MOVE_JUMP, 100.0f},
				{LINK_MOVE_CLIMB, 100.0f},
				{LINK_MOVE_GROUND | LINK_MOVE_JUMP, 50.0f},
				{LINK_MOVE_FLY, 50.0f}};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.m_nMoveTypes);
		EXPECT_FLOAT_EQ(pNPC->GetNavigator()->MovementCost(row.m_nMoveTypes, from, to), row.m_flCost);
	}
}

TEST_F(NavigatorMoveTest, TheRouteIsDrawnLegByLegInTheColoursOfWhatEachLeadsTo)
{
	// The drawing goes through a global pointer, so it is aimed at the host's overlay list for
	// this test and put back before the first ASSERT, which could leave the function early.
	IQDebugOverlay *pPrevious = g_pDebugOverlay;
	DebugOverlay().ClearAllOverlays();
	g_pDebugOverlay = &DebugOverlay();
	CNavMoveNPC *pNPC = Walker();
	GiveRoute(pNPC, {START + Vector(10.0f, 0.0f, 0.0f), START + Vector(20.0f, 0.0f, 0.0f),
					 START + Vector(30.0f, 0.0f, 0.0f), START + Vector(40.0f, 0.0f, 0.0f)});
	AI_Waypoint_t *pWaypoint = pNPC->GetNavigator()->GetCurWaypoint();
	pWaypoint->ModifyFlags(WPFLAG_DETOUR, true);
	pWaypoint->GetNext()->ModifyFlags(WPFLAG_NODE, true);
	pWaypoint->GetNext()->GetNext()->m_iWPType = NAVTYPE_JUMP;
	pNPC->GetNavigator()->DrawRoute();

	// These point into the overlay list itself, so the list must not be cleared until the last
	// check is done.
	std::vector<const DebugOverlay_t *> lines;
	std::vector<const DebugOverlay_t *> boxes;
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
	{
		if (overlay.m_nKind == OVERLAY_LINE)
			lines.push_back(&overlay);
		else if (overlay.m_nKind == OVERLAY_BOX)
			boxes.push_back(&overlay);
	}
	g_pDebugOverlay = pPrevious;
	ASSERT_EQ(lines.size(), 4u);
	ASSERT_EQ(boxes.size(), 4u);
	// Row by row: the detour, the node, the jump and the final goal. The jump is the only one
	// whose box differs from the others.
	const int lineColours[4][3] = {{0, 200, 255}, {0, 0, 255}, {255, 0, 0}, {200, 0, 255}};
	const int boxColours[4][3] = {{0, 255, 255}, {0, 255, 255}, {255, 90, 90}, {0, 255, 255}};
	for (int i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(lines[i]->m_Color[0], lineColours[i][0]);
		EXPECT_EQ(lines[i]->m_Color[1], lineColours[i][1]);
		EXPECT_EQ(lines[i]->m_Color[2], lineColours[i][2]);
		EXPECT_TRUE(lines[i]->m_bNoDepthTest);
		EXPECT_EQ(boxes[i]->m_Color[0], boxColours[i][0]);
		EXPECT_EQ(boxes[i]->m_Color[1], boxColours[i][1]);
		EXPECT_EQ(boxes[i]->m_Color[2], boxColours[i][2]);
	}
	// The first line starts at the NPC, not at the first waypoint, so four waypoints give four
	// lines.
	EXPECT_EQ(lines[0]->m_vecPoints[0], START);
	EXPECT_EQ(lines[3]->m_vecPoints[1], START + Vector(40.0f, 0.0f, 0.0f));
	DebugOverlay().ClearAllOverlays();
}

TEST_F(NavigatorMoveTest, AFailedMoveAlongAGraphLinkMarksItStaleAndTakesAnotherRoute)
{
	CNavMoveNPC *pNPC = Walker();
	CAI_Network net;
	const int from = net.AddNode(START + Vector(0.0f, 0.0f, 0.0f), 0.0f)->GetId();
	const int to = net.AddNode(START + Vector(150.0f, 0.0f, 0.0f), 0.0f)->GetId();
	CAI_Link *pLink = net.CreateLink(from, to);
	// Link move types are kept per hull, so the entry filled in has to be that of this NPC's hull.
	pLink->m_MoveTypes[pNPC->GetHullType()] = LINK_MOVE_GROUND;
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	pNavigator->Init(&net);

	// A route from node to node whose second leg cannot be moved.
	auto *pFirst = new AI_Waypoint_t(START, 0.0f, NAVTYPE_GROUND, WPFLAG_NODE, from);
	pFirst->SetNext(new AI_Waypoint_t(START + Vector(150.0f, 0.0f, 0.0f), 0.0f, static_cast<Navigation_t>(7),
									  WPFLAG_NODE, to));
	CAI_Path *pPath = pNavigator->GetPath();
	pPath->SetGoalType(GOALTYPE_LOCATION);
	pPath->SetWaypoints(pFirst, true);
	pPath->SetMovementActivity(ACT_WALK);
	pPath->SetGoalTolerance(1.0f);
	// Passing the first waypoint records its node as the last one reached. Together with the node
	// of the current waypoint, that tells the navigator which link failed.
	pPath->NextWaypoint();
	ASSERT_EQ(pPath->GetLastNodeReached(), from);

	pNavigator->Move(0.1f);
	EXPECT_TRUE(pLink->m_nFlags & LINK_STALE);
	// The clock has not moved since the failure, so the recheck is due exactly four seconds after
	// it.
	EXPECT_FLOAT_EQ(pLink->m_flRecheckTime, m_Globals.m_flCurTime + 4.0f);
	EXPECT_FALSE(pNPC->HasCondition(COND_TASK_FAILED));
	ASSERT_TRUE(pNavigator->IsGoalActive());
	EXPECT_EQ(pNavigator->GetCurWaypoint()->NavType(), NAVTYPE_GROUND) << "the new route walks";
	// The network is a local that ends with this function while the NPC lives on until the fixture
	// goes, so the navigator must let go of it here.
	pNavigator->Init(nullptr);
}

TEST_F(NavigatorMoveTest, AnNPCThatMayNotFailSkipsAheadToAPassedWaypointWhereItCanStand)
{
	CNavMoveNPC *pNPC = Walker();
	pNPC->m_bMayNotFail = true;
	const Vector skipped = START + Vector(50.0f, 0.0f, 0.0f);
	const Vector next = START + Vector(150.0f, 0.0f, 0.0f);
	GiveRoute(pNPC, {skipped, next, START + Vector(300.0f, 0.0f, 0.0f)});
	// Only the first leg is made impossible; the two after it remain ordinary ground legs the NPC
	// can go on with.
	pNPC->GetNavigator()->GetCurWaypoint()->m_iWPType = 7;
	pNPC->GetNavigator()->Move(0.1f);
	EXPECT_FALSE(pNPC->HasCondition(COND_TASK_FAILED));
	// 50 units in a think of a tenth of a second: the NPC is put at the waypoint, not walked
	// there. The height may differ by up to 2 units, as it is placed where it can stand.
	EXPECT_LT((pNPC->GetAbsOrigin() - skipped).Length2D(), 0.01f);
	EXPECT_NEAR(pNPC->GetAbsOrigin().z, skipped.z, 2.0f);
	EXPECT_EQ(pNPC->GetNavigator()->GetCurWaypointPos(), next);
}

TEST_F(NavigatorMoveTest, TheYawSpeedRisesNearTheWaypointUnlessTheNPCAnswersItself)
{
	CNavMoveNPC *pNPC = Walker();
	pNPC->SetActivity(ACT_WALK);
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	const float maximum = pNPC->MaxYawSpeed();
	EXPECT_FLOAT_EQ(pNavigator->QueryYawSpeed(), maximum) << "no route";
	GiveRoute(pNPC, {START + Vector(300.0f, 0.0f, 0.0f)});
	EXPECT_FLOAT_EQ(pNavigator->QueryYawSpeed(), maximum);
	GiveRoute(pNPC, {START + Vector(50.0f, 0.0f, 0.0f)});
	// At 50 units from the waypoint the speed is half as much again as the maximum; at 300 units,
	// just above, it is not raised.
	EXPECT_FLOAT_EQ(pNavigator->QueryYawSpeed(), maximum * 1.5f);
	pNPC->m_flOwnYawSpeed = 7.0f;
	// The waypoint is still 50 units away, so the NPC's own answer is used as it is, without the
	// factor of 1.5.
	EXPECT_FLOAT_EQ(pNavigator->QueryYawSpeed(), 7.0f);
}
