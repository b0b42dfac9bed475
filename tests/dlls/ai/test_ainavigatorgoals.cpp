// The navigator of an NPC on the test level's floor (top at z = -1000) over a
// node graph of its own: goal tolerances, targets and offsets, route retries
// on the rebuild timers, the goal variants (direct, vector, random, wander,
// radial, nearest node, path corners), stopping paths, fit tests and the
// navigator's save data.
#include "npcmodelfixture.h"
#include "scopeddeveloper.h"

#include "dlls/ai/ai_debugoverlaytext.h"
#include "dlls/ai/ai_genericnpc.h"
#include "dlls/ai/ai_schedulestate.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/scopedsavedata.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "support/convarnamed.h"
#include "support/outputlines.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace npcmodeltest;

// Standing height of an NPC on the floor.
constexpr float NAVGOAL_FLOOR_Z = -999.0f;
// What the motor of the test NPC needs to stop.
constexpr float TEST_STOPPING_DISTANCE = 50.0f;

// A motor that needs a fixed distance to stop, as one carrying speed does.
class CStoppingTestMotor : public CAI_Motor
{
public:
	explicit CStoppingTestMotor(CAI_BaseNPC *pOuter) : CAI_Motor(pOuter) {}
	// A requested minimum above 50 wins and a smaller one is raised to 50: 60 gives 60, 10 gives
	// 50. The stopping path tests rely on this to expect a path that ends at x = 150 for an NPC
	// standing at x = 100.
	float StoppingDistance(float minimum) override { return std::max(minimum, TEST_STOPPING_DISTANCE); }
};

// Differs from its base only in the motor it creates, so the navigator under test sees a fixed
// stopping distance whatever the NPC's speed.
class CNavGoalTestNPC : public CGenericNPC
{
public:
	CLASS_ALIASES(CNavGoalTestNPC, CGenericNPC);
	CAI_Motor *CreateMotor() override { return new CStoppingTestMotor(this); }
};
} // namespace

// The factory name has to match the class name string given to SpawnNPC in the fixture and in the
// tests that need a second NPC.
ENTITY_FACTORY(test_navgoal_npc, CNavGoalTestNPC);

namespace
{
// Copies the locations from the given waypoint to the end of its chain, so that a whole route can
// be compared in one expectation. A null start gives an empty vector.
std::vector<Vector> NavGoalChainPositions(const AI_Waypoint_t *pWaypoint)
{
	std::vector<Vector> positions;
	for (; pWaypoint; pWaypoint = pWaypoint->GetNext())
		positions.push_back(pWaypoint->vecLocation);
	return positions;
}

// The counterpart of NavGoalChainPositions for move types, stored as int so that a route compares
// with a plain list of NAVTYPE values.
std::vector<int> NavGoalChainTypes(const AI_Waypoint_t *pWaypoint)
{
	std::vector<int> types;
	for (; pWaypoint; pWaypoint = pWaypoint->GetNext())
		types.push_back(pWaypoint->NavType());
	return types;
}

// Holds a world, one NPC at (100, 0) and a node graph that starts empty. Tests without nodes
// therefore see direct moves only, and those that need a graph build it with AddNode, Link or
// NodeChain before setting a goal.
class AINavigatorGoalTest : public NpcModelTest
{
protected:
	// The order matters: the world is registered before the NPC is spawned, and the NPC has to
	// exist before its pathfinder and navigator can be given the graph. The hull comes last
	// because it is read from the spawned NPC.
	void SetUp() override
	{
		NpcModelTest::SetUp();
		m_pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(m_pWorld, nullptr);
		HostLevel().SetWorldEntity(m_pWorld);
		m_pNPC = SpawnNPC<CNavGoalTestNPC>("test_navgoal_npc", NPC_BIPED, "100 0 -999");
		ASSERT_NE(m_pNPC, nullptr);
		m_pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
		// The pathfinder and the navigator each take the network separately, so both must point at
		// the same graph here, and both are detached again in TearDown.
		m_pNPC->GetPathfinder()->SetNetwork(&m_Net);
		m_pNavigator = m_pNPC->GetNavigator();
		m_pNavigator->Init(&m_Net);
		m_nHull = m_pNPC->GetHullType();
	}
	// Takes the graph away from the NPC before the base fixture tears down, because m_Net is a
	// member of this fixture and must not stay referenced by the pathfinder or the navigator. The
	// world is unregistered before the base class runs as well.
	void TearDown() override
	{
		m_pNPC->GetPathfinder()->SetNetwork(nullptr);
		m_pNavigator->Init(nullptr);
		HostLevel().SetWorldEntity(nullptr);
		NpcModelTest::TearDown();
	}

	// Returns the node's id, which is what Link takes and what the tests compare with the nNode of
	// a waypoint.
	int AddNode(float x, float y, float z = NAVGOAL_FLOOR_Z) { return m_Net.AddNode(Vector(x, y, z), 0.0f)->GetId(); }
	// Opens the link for ground moves of the test NPC's hull only. The move types of other hulls
	// are left as CreateLink made them, so an NPC with another hull cannot count on these links.
	void Link(int a, int b)
	{
		CAI_Link *pLink = m_Net.CreateLink(a, b);
		pLink->m_MoveTypes[m_nHull] = LINK_MOVE_GROUND;
	}
	// A chain of linked nodes along x, 200 apart.
	std::vector<int> NodeChain(int count, float startX)
	{
		// NodeChain(4, 100) puts nodes at x = 100, 300, 500 and 700, all at y = 0, and returns
		// their ids in that order, so chain[i] is i links away from the first node.
		std::vector<int> chain;
		for (int i = 0; i < count; ++i)
			chain.push_back(AddNode(startX + 200.0f * static_cast<float>(i), 0));
		// Comparing i + 1 with the count stops at the last pair, so a count of 0 or 1 creates no
		// link and never indexes past the end.
		for (int i = 0; i + 1 < count; ++i)
			Link(chain[i], chain[i + 1]);
		return chain;
	}
	// The flags are the navigator's NAVGOAL_ flags for this call, not the GOALFLAG_ flags stored
	// in a goal. The activity is fixed to walking, which the tests that check movement activities
	// and sequences depend on.
	bool SetLocationGoal(const Vector &position, float tolerance = AIN_DEF_TOLERANCE, int flags = 0)
	{
		return m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, position, ACT_WALK, tolerance), flags);
	}
	// Hands the navigator a route of waypoints as they are, to the last.
	void SetRoute(const std::vector<std::pair<Vector, Navigation_t>> &waypoints)
	{
		// Links the waypoints in the order given and hands the head of the chain to the path
		// without running the pathfinder, so nothing checks whether the NPC could really take the
		// route. The chain is allocated here and not freed here: the path has it from then on.
		AI_Waypoint_t *pFirst = nullptr;
		AI_Waypoint_t *pLast = nullptr;
		for (const auto &[position, navType] : waypoints)
		{
			// The waypoint starts without flags and with node -1, since it belongs to no node of
			// the graph.
			auto *pWaypoint = new AI_Waypoint_t(position, 0.0f, navType, 0, -1);
			if (pLast)
				pLast->SetNext(pWaypoint);
			else
				pFirst = pWaypoint;
			pLast = pWaypoint;
		}
		m_pNavigator->GetPath()->SetGoalType(GOALTYPE_LOCATION);
		m_pNavigator->GetPath()->SetWaypoints(pFirst, true);
	}
	void AdvanceTime(float seconds) { m_Globals.m_flCurTime += seconds; }
	// The navigator's part of an NPC's save, written from one NPC and read into another.
	static void SaveAndRestoreNavigator(CAI_BaseNPC *pFrom, CAI_BaseNPC *pTo)
	{
		// The record is written and read within this one call, and both NPCs are in its entity
		// table, so entity references can be looked up whichever of the two they name.
		CScopedSaveData record(65536);
		record.SetEntityTable({pFrom, pTo});
		{
			// The block ends the writer's life before the record is rewound, so that writing is
			// finished when reading starts.
			CSave save(record.Get());
			// The navigator's own block goes first and its described fields second. The restore
			// below has to read them in the same order, because the record is one sequential
			// stream.
			pFrom->GetNavigator()->SaveNavigator(save);
			save.WriteAll(pFrom->GetNavigator(), pFrom->GetNavigator()->GetDataDescMap());
		}
		record.Rewind();
		CRestore restore(record.Get());
		pTo->GetNavigator()->RestoreNavigator(restore);
		restore.ReadAll(pTo->GetNavigator(), pTo->GetNavigator()->GetDataDescMap());
	}

	// Owned by the fixture and filled by the single tests. The NPC's pathfinder and navigator only
	// hold pointers to it.
	CAI_Network m_Net;
	CBaseEntity *m_pWorld = nullptr;
	CNavGoalTestNPC *m_pNPC = nullptr;
	CAI_Navigator *m_pNavigator = nullptr;
	// A placeholder until SetUp reads the real hull from the spawned NPC. Link uses it as an index
	// into the move types.
	int m_nHull = HULL_HUMAN;
};

TEST_F(AINavigatorGoalTest, TheGoalToleranceComesFromTheGoalTheHullOrTheNPCsDefault)
{
	struct Case
	{
		float flGiven;
		float flExpected;
		bool bSuspicious;
	};
	const float hullLength = AI_HullLength(m_nHull);
	// Pins the hull length the expected numbers are built on: 26 is the hull tolerance below, and
	// half of it is the waypoint tolerance of 13.
	ASSERT_FLOAT_EQ(hullLength, 26.0f);
	const Case cases[] = {
		{AIN_HULL_TOLERANCE, 26.0f, false},
		{AIN_DEF_TOLERANCE, m_pNPC->GetDefaultNavGoalTolerance(), false},
		{30.0f, 30.0f, false},
		{0.05f, 0.05f, true},
		{0.0f, 0.0f, true},
	};
	// The cases count a warning in the captured output, so developer mode and the NPC's text
	// overlay are turned on before any goal is set.
	CScopedDeveloper developer;
	m_pNPC->m_debugOverlays |= OVERLAY_NPC_TEXT_BIT;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.flGiven);
		// Without this the cases would influence each other: a default tolerance set over an
		// active goal keeps the old one, so the second case would report the 26 of the first. The
		// last lines of the test show that rule with 40.
		m_pNavigator->ClearGoal();
		testsupport::CSpewCapture spew;
		ASSERT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z), c.flGiven));
		EXPECT_FLOAT_EQ(m_pNavigator->GetGoalTolerance(), c.flExpected);
		// The same 13 for every case, since the tolerance of a waypoint follows the hull and not
		// the goal.
		EXPECT_FLOAT_EQ(m_pNavigator->GetWaypointTolerance(), 13.0f);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "Suspicious navigation goal tolerance specified"),
				  c.bSuspicious ? 1 : 0);
	}
	// A goal that keeps the tolerance keeps the route's.
	ASSERT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z), 40.0f));
	ASSERT_TRUE(SetLocationGoal(Vector(350, 0, NAVGOAL_FLOOR_Z), AIN_DEF_TOLERANCE));
	EXPECT_FLOAT_EQ(m_pNavigator->GetGoalTolerance(), 40.0f);
}

TEST_F(AINavigatorGoalTest, ALocationGoalGetsARouteItsActivityAndItsArrivalDirection)
{
	// With ACT_INVALID in the goal the navigator picks the activity from the NPC's state, so the
	// state has to be set before the goal.
	m_pNPC->SetNPCState(NPC_STATE_COMBAT);
	const Vector goal(300, 0, NAVGOAL_FLOOR_Z);
	ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, goal, ACT_INVALID)));
	EXPECT_TRUE(m_pNavigator->IsGoalActive());
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_LOCATION);
	EXPECT_EQ(m_pNavigator->GetGoalPos(), goal);
	EXPECT_EQ(NavGoalChainPositions(m_pNavigator->GetCurWaypoint()), std::vector<Vector>{goal});
	EXPECT_TRUE(m_pNavigator->CurWaypointIsGoal());
	EXPECT_EQ(m_pNavigator->GetMovementActivity(), ACT_RUN) << "no activity given: the combat state runs";
	// With no arrival direction given it is the direction of the way itself: from (100, 0) to
	// (300, 0) that is +x, and the path distance is 200.
	EXPECT_NEAR((m_pNavigator->GetArrivalDirection() - Vector(1, 0, 0)).Length(), 0.0f, 1e-4f);
	EXPECT_FLOAT_EQ(m_pNavigator->GetPathDistanceToGoal(), 200.0f);

	// A walk goal on top keeps the route's activity when it names none.
	m_pNPC->SetNPCState(NPC_STATE_IDLE);
	ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, goal, ACT_INVALID)));
	EXPECT_EQ(m_pNavigator->GetMovementActivity(), ACT_RUN);
	// Once the goal is cleared no route activity is left to keep, so the same request now resolves
	// from the idle state and gives walking instead of running.
	m_pNavigator->ClearGoal();
	EXPECT_FALSE(m_pNavigator->IsGoalActive());
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_NONE);
	ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, goal, ACT_INVALID)));
	EXPECT_EQ(m_pNavigator->GetMovementActivity(), ACT_WALK);
}

TEST_F(AINavigatorGoalTest, ATargetEntityGoalLeadsToTheNPCsTargetWithTheDestinationAsOffset)
{
	CBaseEntity *pTarget = Spawn("info_target", {{"origin", "400 0 -999"}});
	ASSERT_NE(pTarget, nullptr);
	m_pNPC->SetTarget(pTarget);
	struct Case
	{
		Vector destination;
		Vector expectedGoal;
	};
	// A missing destination adds no offset, so the goal is the target's origin. The offset (0, 50,
	// 0) moves the goal from y = 0 to y = 50.
	const Case cases[] = {
		{AIN_NO_DEST, Vector(400, 0, NAVGOAL_FLOOR_Z)},
		{Vector(0, 50, 0), Vector(400, 50, NAVGOAL_FLOOR_Z)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.expectedGoal.y);
		// The goal's own target is not what a target-entity goal follows.
		ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_TARGETENT, c.destination, ACT_WALK, 10.0f, 0, m_pNPC),
										  NAVGOAL_CLEAR_STATE));
		EXPECT_EQ(m_pNavigator->GetGoalTarget(), pTarget);
		EXPECT_EQ(m_pNavigator->GetNavTargetEntity(), pTarget);
		EXPECT_EQ(m_pNavigator->GetGoalPos(), c.expectedGoal);
		// The target's position is reported without the offset, so in the second case it differs
		// from the goal position by 50 in y.
		EXPECT_EQ(m_pNavigator->GetGoalTargetPos(), pTarget->GetAbsOrigin());
	}
	// Without a target on the NPC there is nothing to lead to: the request fails, and the cleared
	// state leaves no goal type behind.
	m_pNPC->SetTarget(nullptr);
	EXPECT_FALSE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_TARGETENT, AIN_NO_DEST), NAVGOAL_CLEAR_STATE));
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_NONE);
}

TEST_F(AINavigatorGoalTest, GoalTargetsAndPositionsAreUpdatedExceptInTheMiddleOfAJump)
{
	CBaseEntity *pTarget = Spawn("info_target", {{"origin", "300 100 -999"}});
	ASSERT_NE(pTarget, nullptr);
	ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, Vector(300, 0, NAVGOAL_FLOOR_Z))));
	// Turns a plain location goal into one with a target and an offset, without changing the
	// goal's type by a new SetGoal.
	ASSERT_TRUE(m_pNavigator->SetGoalTarget(pTarget, Vector(0, -50, 0)));
	EXPECT_EQ(m_pNavigator->GetGoalTarget(), pTarget);
	EXPECT_EQ(m_pNavigator->GetPath()->GetTargetOffset(), Vector(0, -50, 0));
	// The offset is added to the given position: (200, 200) with (0, -50) ends the route at (200,
	// 150).
	ASSERT_TRUE(m_pNavigator->UpdateGoalPosition(Vector(200, 200, NAVGOAL_FLOOR_Z)));
	EXPECT_EQ(m_pNavigator->GetPath()->GetLastWaypoint()->vecLocation, Vector(200, 150, NAVGOAL_FLOOR_Z))
		<< "the target offset stays on the goal";

	CScopedDeveloper developer;
	// Setting the move type is enough to count as jumping, no real jump is needed. The refused
	// update must leave the last waypoint where the previous one put it.
	m_pNavigator->SetNavType(NAVTYPE_JUMP);
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(m_pNavigator->UpdateGoalPosition(Vector(250, 0, NAVGOAL_FLOOR_Z)));
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Updating goal pos while jumping!\n"), 1);
	EXPECT_EQ(m_pNavigator->GetPath()->GetLastWaypoint()->vecLocation, Vector(200, 150, NAVGOAL_FLOOR_Z));
}

TEST_F(AINavigatorGoalTest, AGoalThatAsksForItTurnsTheNPCTowardTheDestination)
{
	const Vector goal(100, 300, NAVGOAL_FLOOR_Z);
	// The destination lies straight along +y from the NPC, a yaw of 90. Without the flag the ideal
	// yaw stays at 0, which shows that the turn below comes from the flag and not from the route.
	ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, goal, ACT_WALK, AIN_DEF_TOLERANCE, 0)));
	EXPECT_NEAR(m_pNPC->GetMotor()->GetIdealYaw(), 0.0f, 0.1f);
	ASSERT_TRUE(m_pNavigator->SetGoal(
		AI_NavGoal(GOALTYPE_LOCATION, goal, ACT_WALK, AIN_DEF_TOLERANCE, GOALFLAG_YAW_TO_DEST)));
	EXPECT_NEAR(m_pNPC->GetMotor()->GetIdealYaw(), 90.0f, 0.1f);
	EXPECT_EQ(m_pNavigator->GetGoalFlags(), GOALFLAG_YAW_TO_DEST);
}

TEST_F(AINavigatorGoalTest, AFailedRouteIsRetriedOnTheRebuildTimersUntilItGivesUp)
{
	// Beyond a direct move and without a graph: never reachable.
	const Vector unreachable(1500, 0, NAVGOAL_FLOOR_Z);
	// Kept so that the closing part can jump to a time well past both cases, away from their
	// rebuild timers.
	const float start = m_Globals.m_flCurTime;
	struct Step
	{
		float flAt;
		bool bBuilt;
		bool bGivenUp;
	};
	struct Case
	{
		float flDelay;
		std::vector<Step> steps;
	};
	// Delay 0: every request builds, until the first one more than 3 s after the
	// first failure. Delay 1: requests within a second of a failure build nothing.
	const Case cases[] = {
		{0.0f, {{0.0f, true, false}, {0.5f, true, false}, {2.9f, true, false}, {3.1f, false, true}}},
		{1.0f, {{0.0f, true, false}, {0.5f, false, false}, {1.1f, true, false}, {1.5f, false, false}}},
	};
	// Whether a route was built or given up is read from the debug output, so the developer mode,
	// the convar and the overlay bit must be on before the first request.
	CScopedDeveloper developer;
	CScopedConVar debugNav("ai_debug_nav", "1");
	m_pNPC->m_debugOverlays |= OVERLAY_NPC_TEXT_BIT;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.flDelay);
		m_pNavigator->ClearGoal();
		m_pNavigator->SetRouteSearchTime(3.0f);
		m_pNavigator->SetRouteRetryDelay(c.flDelay);
		// The steps are relative to this, so the clock only moves forward from one case to the
		// next.
		const float caseStart = m_Globals.m_flCurTime;
		for (const Step &step : c.steps)
		{
			SCOPED_TRACE(step.flAt);
			m_Globals.m_flCurTime = caseStart + step.flAt;
			testsupport::CSpewCapture spew;
			// The flag keeps a failed route from failing the NPC's task, so the test can go on
			// asking.
			EXPECT_FALSE(SetLocationGoal(unreachable, AIN_DEF_TOLERANCE, NAVGOAL_NO_TASK_FAIL));
			EXPECT_EQ(testsupport::CountOf(spew.Text(), "Finding new path"), step.bBuilt ? 1 : 0);
			// The memory of the failed path is there after every step: after a build, after a
			// request that built nothing, and still when the navigator gives up.
			EXPECT_TRUE(m_pNPC->HasMemory(AI_MEMORY_PATH_FAILED));
			EXPECT_EQ(m_pNavigator->LastNavFailed(), step.bGivenUp);
			EXPECT_EQ(testsupport::CountOf(spew.Text(), "Nav failed"), step.bGivenUp ? 1 : 0);
		}
		// Puts a gap between the cases: the first ends at 3.1, so the second starts at 8.1, well
		// after the first one's timers.
		m_Globals.m_flCurTime += 5.0f;
	}
	// A route that is found ends the retrying.
	m_Globals.m_flCurTime = start + 100.0f;
	m_pNavigator->ClearGoal();
	m_pNavigator->SetRouteSearchTime(3.0f);
	EXPECT_FALSE(SetLocationGoal(unreachable, AIN_DEF_TOLERANCE, NAVGOAL_NO_TASK_FAIL));
	// A reachable goal within the search time succeeds at once and takes back the memory of the
	// failure before it.
	EXPECT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z), AIN_DEF_TOLERANCE, NAVGOAL_NO_TASK_FAIL));
	EXPECT_FALSE(m_pNPC->HasMemory(AI_MEMORY_PATH_FAILED));
}

TEST_F(AINavigatorGoalTest, WithoutRetryTimeAFailedRouteFailsAtOnceAndMayDiscardTheOldRoute)
{
	const Vector unreachable(1500, 0, NAVGOAL_FLOOR_Z);
	ASSERT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z)));
	// No search time is set in this test, so the first failure is final: the navigation counts as
	// failed right away and no memory of a failed path is left for a retry.
	EXPECT_FALSE(SetLocationGoal(unreachable, AIN_DEF_TOLERANCE, NAVGOAL_NO_TASK_FAIL));
	EXPECT_TRUE(m_pNavigator->LastNavFailed());
	EXPECT_FALSE(m_pNPC->HasMemory(AI_MEMORY_PATH_FAILED));
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_NONE);

	ASSERT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z)));
	// Checked before the failing request so that the 0 further down is known to be a change.
	// Neither this tolerance nor the requested 5 survives the discard.
	EXPECT_FLOAT_EQ(m_pNavigator->GetGoalTolerance(), m_pNPC->GetDefaultNavGoalTolerance());
	EXPECT_FALSE(SetLocationGoal(unreachable, 5.0f, NAVGOAL_NO_TASK_FAIL | NAVGOAL_DISCARD_ON_FAIL));
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_NONE);
	EXPECT_FLOAT_EQ(m_pNavigator->GetGoalTolerance(), 0.0f) << "the route's goal data is cleared";
}

TEST_F(AINavigatorGoalTest, ADirectGoalIsOneWaypointOfTheGivenMoveType)
{
	const Vector goal(200, 100, NAVGOAL_FLOOR_Z);
	for (Navigation_t navType : {NAVTYPE_GROUND, NAVTYPE_FLY, NAVTYPE_CLIMB})
	{
		SCOPED_TRACE(navType);
		// The goal is set over the previous one without clearing it, so each round also shows that
		// a direct goal replaces the whole route instead of adding to it.
		EXPECT_TRUE(m_pNavigator->SetDirectGoal(goal, navType));
		EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_LOCATION);
		EXPECT_EQ(NavGoalChainPositions(m_pNavigator->GetCurWaypoint()), std::vector<Vector>{goal});
		EXPECT_EQ(m_pNavigator->GetCurWaypoint()->NavType(), navType);
		// Compares all the flags and not just the goal bit, so the waypoint must carry nothing
		// else.
		EXPECT_EQ(m_pNavigator->GetCurWaypointFlags(), WPFLAG_GOAL);
		EXPECT_EQ(m_pNavigator->GetGoalPos(), goal);
		EXPECT_FLOAT_EQ(m_pNavigator->GetGoalTolerance(), m_pNPC->GetDefaultNavGoalTolerance());
	}
}

TEST_F(AINavigatorGoalTest, AVectorGoalGoesAsFarAsTheWayIsOpenAndSlidesAlongWhatBlocksIt)
{
	// A box (16 by 8) whose near face is at x = 392 across the NPC's way.
	Spawn("func_brush", {{"model", "*1"}, {"origin", "400 0 -1000"}});
	// The goal is the middle of the hull, so it stops short of the face at 392 by the hull's
	// extent in x.
	const float stop = 392.0f - AI_HullMaxs(m_nHull).x;
	// Ignores the height, because the expected points are written with z = 0 while the goals lie
	// at the floor.
	const auto flatDistance = [](const Vector &a, const Vector &b) { return std::hypot(a.x - b.x, a.y - b.y); };
	ASSERT_TRUE(m_pNavigator->SetVectorGoal(Vector(0, 1, 0), 150.0f));
	EXPECT_NEAR(flatDistance(m_pNavigator->GetGoalPos(), Vector(100, 150, 0)), 0.0f, 0.01f);

	// From x = 100 the face is 292 away, and the hull's extent takes off some more. That is less
	// than the minimum of 300, so the goal is refused, while the minimum of 100 below accepts the
	// shortened way.
	EXPECT_FALSE(m_pNavigator->SetVectorGoal(Vector(1, 0, 0), 400.0f, 300.0f)) << "blocked short of the minimum";
	ASSERT_TRUE(m_pNavigator->SetVectorGoal(Vector(1, 0, 0), 400.0f, 100.0f));
	EXPECT_NEAR(m_pNavigator->GetGoalPos().x, stop, 1.0f);

	// Slanting into the face, the rest of the way slides along it.
	const Vector slant = Vector(1, 0.03f, 0) * (1.0f / std::sqrt(1.0f + 0.03f * 0.03f));
	ASSERT_TRUE(m_pNavigator->SetVectorGoal(slant, 400.0f, 0.0f, false));
	const Vector straight = m_pNavigator->GetGoalPos();
	ASSERT_TRUE(m_pNavigator->SetVectorGoal(slant, 400.0f, 0.0f, true));
	const Vector slid = m_pNavigator->GetGoalPos();
	EXPECT_NEAR(straight.x, stop, 1.0f);
	EXPECT_NEAR(slid.x, stop, 1.0f);
	// On the straight line y grows by 0.03 for each unit of x, which is under 9 over the 292 to
	// the face. A goal more than 50 further along y can only come from sliding.
	EXPECT_GT(slid.y, straight.y + 50.0f);

	// Takes its direction and distance from the NPC to the given point, so over open floor the
	// goal is that point.
	ASSERT_TRUE(m_pNavigator->SetVectorGoalFromTarget(Vector(100, -200, NAVGOAL_FLOOR_Z)));
	EXPECT_NEAR(flatDistance(m_pNavigator->GetGoalPos(), Vector(100, -200, 0)), 0.0f, 0.01f);
}

TEST_F(AINavigatorGoalTest, ARandomGoalWalksTheGraphFromTheNearestNode)
{
	EXPECT_FALSE(m_pNavigator->SetRandomGoal(100.0f)) << "an empty graph";
	// Nodes at x = 100, 300, 500 and 700. The NPC stands at the first, so the walk measures 200
	// after one link and 400 after two.
	const std::vector<int> chain = NodeChain(4, 100.0f);
	ASSERT_TRUE(m_pNavigator->SetRandomGoal(300.0f));
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_LOCATION);
	const AI_Waypoint_t *pLast = m_pNavigator->GetPath()->GetLastWaypoint();
	ASSERT_NE(pLast, nullptr);
	EXPECT_EQ(pLast->nNode, chain[2]) << "400 units: the first length past 300";
	EXPECT_TRUE(pLast->Flags() & WPFLAG_GOAL);
	EXPECT_EQ(m_pNavigator->GetGoalPos(), pLast->vecLocation);
	EXPECT_FLOAT_EQ(m_pNavigator->GetGoalTolerance(), m_pNPC->GetDefaultNavGoalTolerance());

	const int lonely = AddNode(100, 600);
	// Makes sure the walk below starts at the node without links. If a chain node were nearer, the
	// walk would have links to follow and the failure would not be tested.
	ASSERT_EQ(m_pNPC->GetPathfinder()->NearestNodeToPoint(Vector(100, 600, NAVGOAL_FLOOR_Z)), lonely);
	EXPECT_FALSE(m_pNavigator->SetRandomGoal(Vector(100, 600, NAVGOAL_FLOOR_Z), 10.0f)) << "a node without links";
}

TEST_F(AINavigatorGoalTest, AWanderGoalTakesARandomDirectionOrFallsBackToARandomWalk)
{
	// The direction is random, so several rounds are checked. The graph is still empty here, so
	// each success is a direct move. The bounds leave one unit for rounding.
	for (int i = 0; i < 8; ++i)
	{
		ASSERT_TRUE(m_pNavigator->SetWanderGoal(100.0f, 200.0f));
		const Vector offset = m_pNavigator->GetGoalPos() - m_pNPC->GetAbsOrigin();
		const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
		EXPECT_GE(distance, 99.0f);
		EXPECT_LE(distance, 201.0f);
	}
	// Too far for any direct move: the graph's walk is taken.
	EXPECT_FALSE(m_pNavigator->SetWanderGoal(700.0f, 800.0f)) << "no graph either";
	const std::vector<int> chain = NodeChain(3, 100.0f);
	ASSERT_TRUE(m_pNavigator->SetWanderGoal(700.0f, 800.0f));
	ASSERT_NE(m_pNavigator->GetPath()->GetLastWaypoint(), nullptr);
	// One link of 200 from the start, although 700 was the least asked for and chain[2] lies
	// further out: the fallback walk does not hold to the wander distances.
	EXPECT_EQ(m_pNavigator->GetPath()->GetLastWaypoint()->nNode, chain[1]);
}

TEST_F(AINavigatorGoalTest, ARadialGoalFollowsTheArcAroundTheCentre)
{
	// The NPC at (100, 0) is exactly 128 from this centre, so it already stands on the circle and
	// the arc starts where it is.
	const Vector center(100, 128, NAVGOAL_FLOOR_Z);
	ASSERT_TRUE(m_pNavigator->SetRadialGoal(center, 128.0f, 90.0f, 64.0f, false, false));
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_LOCATION);
	const AI_Waypoint_t *pLast = m_pNavigator->GetPath()->GetLastWaypoint();
	ASSERT_NE(pLast, nullptr);
	EXPECT_EQ(m_pNavigator->GetGoalPos(), pLast->vecLocation);
	EXPECT_NEAR((pLast->vecLocation - center).Length(), 128.0f, 1.0f);
	// A quarter round from straight below the centre ends level with it, 128 to one side. The
	// absolute value accepts either side, since the turning direction is not what is tested.
	EXPECT_NEAR(std::fabs(pLast->vecLocation.x - center.x), 128.0f, 1.0f) << "a quarter round";
	EXPECT_FALSE(m_pNavigator->SetRadialGoal(center, 128.0f, 360.0f, 0.0f, false, false)) << "no step: no arc";
	// The failed request also leaves the earlier arc inactive, so a caller cannot go on along the
	// old route.
	EXPECT_FALSE(m_pNavigator->IsGoalActive());
}

TEST_F(AINavigatorGoalTest, ANearestNodeGoalSearchesTheGraphBetweenTheNearestNodes)
{
	const std::vector<int> chain = NodeChain(4, 100.0f);
	// The point is close to the chain's last node at x = 700 but not on it, so the checks can tell
	// the node's position from the requested one.
	AI_NavGoal goal(GOALTYPE_LOCATION_NEAREST_NODE, Vector(690, 10, NAVGOAL_FLOOR_Z));
	ASSERT_TRUE(m_pNavigator->SetGoal(goal));
	std::vector<int> nodes;
	for (const AI_Waypoint_t *p = m_pNavigator->GetCurWaypoint(); p; p = p->GetNext())
		nodes.push_back(p->nNode);
	// The NPC stands at the first node: simplifying may take its waypoint off the route.
	ASSERT_GE(nodes.size(), 3u);
	// Counted from the end of the route: the last three nodes must be those at 300, 500 and 700,
	// whether or not the first node is still in front of them.
	EXPECT_EQ(std::vector<int>(nodes.end() - 3, nodes.end()), std::vector<int>(chain.begin() + 1, chain.end()));
	EXPECT_EQ(m_pNavigator->GetGoalPos(), m_Net.GetNodePosition(m_nHull, chain.back()));

	// A destination node stands for a missing position.
	goal.destination = AIN_NO_DEST;
	// The same goal record is used again. The position has to be blanked with AIN_NO_DEST first,
	// so that the node decides: the route now ends at x = 300.
	goal.destinationNode = chain[1];
	ASSERT_TRUE(m_pNavigator->SetGoal(goal));
	EXPECT_EQ(m_pNavigator->GetPath()->GetLastWaypoint()->nNode, chain[1]);
}

TEST_F(AINavigatorGoalTest, PathCornerGoalsRouteToTheCornerAndOnToTheNextOne)
{
	CBaseEntity *pSecond = Spawn("path_corner", {{"targetname", "second"}, {"origin", "300 200 -999"}});
	CBaseEntity *pFirst =
		Spawn("path_corner", {{"targetname", "first"}, {"target", "second"}, {"origin", "300 0 -999"}, {"speed", "90"}});
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	pFirst->Activate();
	// The corner is given to the NPC as well as to the goal: the route goes by the NPC's goal
	// entity, and with it the way on to the next corner.
	m_pNPC->SetGoalEnt(pFirst);
	ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_PATHCORNER, pFirst->GetAbsOrigin(), ACT_WALK, 10.0f)));
	EXPECT_FLOAT_EQ(m_pNPC->m_flSpeed, 90.0f) << "the corner's speed";
	const AI_Waypoint_t *pCorner = m_pNavigator->GetCurWaypoint();
	ASSERT_NE(pCorner, nullptr);
	EXPECT_EQ(pCorner->hPathCorner.Get(), pFirst);
	// Masked to the two flags of interest. The first corner is only passed through, so it must not
	// carry the goal flag, which belongs to the second.
	EXPECT_EQ(pCorner->Flags() & (WPFLAG_PATH_CORNER | WPFLAG_GOAL), WPFLAG_PATH_CORNER);
	const AI_Waypoint_t *pNext = pCorner->GetNext();
	ASSERT_NE(pNext, nullptr);
	EXPECT_EQ(pNext->hPathCorner.Get(), pSecond);
	EXPECT_EQ(pNext->Flags() & (WPFLAG_PATH_CORNER | WPFLAG_GOAL), WPFLAG_PATH_CORNER | WPFLAG_GOAL);
	EXPECT_EQ(m_pNavigator->GetGoalPos(), pSecond->GetAbsOrigin());
	// The goal asks for 10, but a path corner goal gets at least the NPC's default, so this is a
	// lower bound and not an exact value.
	EXPECT_GE(m_pNavigator->GetGoalTolerance(), m_pNPC->GetDefaultNavGoalTolerance());

	// Corner to corner, the route is the two corners as they stand.
	m_pNavigator->SetPathcornerPathfinding(false);
	// The second corner names no target, so nothing follows it: the route is a single waypoint,
	// and the goal flag is on it.
	m_pNPC->SetGoalEnt(pSecond);
	ASSERT_TRUE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_PATHCORNER, pSecond->GetAbsOrigin(), ACT_WALK, 10.0f)));
	EXPECT_EQ(NavGoalChainPositions(m_pNavigator->GetCurWaypoint()), std::vector<Vector>{pSecond->GetAbsOrigin()});
	EXPECT_TRUE(m_pNavigator->CurWaypointIsGoal());
	m_pNPC->SetGoalEnt(nullptr);
	EXPECT_FALSE(m_pNavigator->SetGoal(AI_NavGoal(GOALTYPE_PATHCORNER, AIN_NO_DEST, ACT_WALK, 10.0f)));
}

TEST_F(AINavigatorGoalTest, AGroundStoppingPathIsCapturedOnlyWithClippedPathsAndAClimbAlways)
{
	struct Case
	{
		const char *pszClipped;
		Navigation_t navType;
		bool bCaptured;
	};
	// The ground rows come before the climb rows on purpose. A climb stays held after
	// DiscardStoppingPath, so it could still be there when a ground row expects no stopping path.
	const Case cases[] = {
		{"0", NAVTYPE_GROUND, false},
		{"1", NAVTYPE_GROUND, true},
		{"0", NAVTYPE_CLIMB, true},
		{"1", NAVTYPE_CLIMB, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.pszClipped << " " << c.navType);
		CScopedConVar clipped("ai_use_clipped_paths", c.pszClipped);
		m_pNavigator->SetDirectGoal(Vector(300, 0, NAVGOAL_FLOOR_Z), c.navType);
		// Clearing the goal is what captures the stopping path from the route just set, so the
		// direct goal has to come first.
		m_pNavigator->ClearGoal();
		EXPECT_EQ(m_pNavigator->HasStoppingPath(), c.bCaptured);
		if (!c.bCaptured)
			continue;
		EXPECT_FLOAT_EQ(m_pNavigator->GetStoppingPathTime(), m_Globals.m_flCurTime);
		const AI_Waypoint_t *pLast = m_pNavigator->GetStoppingPath().GetLast();
		// A ground path ends where the motor stops; a climb is taken to its end.
		const float expectedX = c.navType == NAVTYPE_GROUND ? 100.0f + TEST_STOPPING_DISTANCE : 300.0f;
		EXPECT_NEAR(pLast->vecLocation.x, expectedX, 0.5f);
		EXPECT_EQ(pLast->NavType(), c.navType);
		// The held path is freed by the NPC's tasks unless it is a climb.
		m_pNavigator->DiscardStoppingPath();
		EXPECT_EQ(m_pNavigator->HasStoppingPath(), c.navType == NAVTYPE_CLIMB);
	}
}

TEST_F(AINavigatorGoalTest, StoppingTakesOverTheStoppingPathUnlessImmediate)
{
	CScopedConVar clipped("ai_use_clipped_paths", "1");
	ASSERT_TRUE(SetLocationGoal(Vector(400, 0, NAVGOAL_FLOOR_Z)));
	// Set before stopping, to show that the arrival activity is carried over to the short route
	// that replaces the long one.
	m_pNavigator->SetArrivalActivity(ACT_IDLE);
	EXPECT_TRUE(m_pNavigator->StopMoving(false));
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_LOCATION);
	ASSERT_TRUE(m_pNavigator->IsGoalActive());
	// The goal is no longer the 400 asked for but the end of the stopping path at 150, so the NPC
	// is still moving after this call.
	EXPECT_NEAR(m_pNavigator->GetGoalPos().x, 100.0f + TEST_STOPPING_DISTANCE, 0.5f);
	EXPECT_TRUE(m_pNavigator->CurWaypointIsGoal());
	EXPECT_EQ(m_pNavigator->GetMovementActivity(), ACT_WALK);
	EXPECT_EQ(m_pNavigator->GetArrivalActivity(), ACT_IDLE);

	// An immediate stop drops even the stopping route that the call before it made active.
	EXPECT_TRUE(m_pNavigator->StopMoving(true));
	EXPECT_FALSE(m_pNavigator->IsGoalActive());
	EXPECT_EQ(m_pNavigator->GetGoalType(), GOALTYPE_NONE);
}

TEST_F(AINavigatorGoalTest, ANewRouteStartsFromAFreshStoppingPath)
{
	CScopedConVar clipped("ai_use_clipped_paths", "1");
	// This route along x only serves to be interrupted: its first 50 units become the stopping
	// path that the next goal starts with.
	ASSERT_TRUE(SetLocationGoal(Vector(400, 0, NAVGOAL_FLOOR_Z)));
	// Clearing the state captures the stopping path the new route starts with.
	ASSERT_TRUE(SetLocationGoal(Vector(100, 200, NAVGOAL_FLOOR_Z), AIN_DEF_TOLERANCE, NAVGOAL_CLEAR_STATE));
	const AI_Waypoint_t *pFirst = m_pNavigator->GetCurWaypoint();
	ASSERT_NE(pFirst, nullptr);
	// The new goal lies along y, so a first waypoint at x = 150 can only be the end of the old
	// route's stopping path. The flag checked next keeps simplification from cutting that corner.
	EXPECT_NEAR(pFirst->vecLocation.x, 100.0f + TEST_STOPPING_DISTANCE, 0.5f);
	EXPECT_TRUE(pFirst->Flags() & WPFLAG_NO_SIMPLIFY);
	EXPECT_FALSE(pFirst->Flags() & WPFLAG_GOAL) << "only the route's end is its goal";
	EXPECT_EQ(m_pNavigator->GetPath()->GetLastWaypoint()->vecLocation, Vector(100, 200, NAVGOAL_FLOOR_Z));
	// The new route has taken the stopping path over, so the navigator must not hold it any longer
	// and use it a second time.
	EXPECT_FALSE(m_pNavigator->HasStoppingPath());

	// One that has aged past a few ticks is dropped.
	ASSERT_TRUE(SetLocationGoal(Vector(100, -200, NAVGOAL_FLOOR_Z), AIN_DEF_TOLERANCE, NAVGOAL_CLEAR_STATE));
	AdvanceTime(0.2f);
	ASSERT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z)));
	// A single waypoint at the goal means that no stopping path was put in front of the route.
	EXPECT_EQ(NavGoalChainPositions(m_pNavigator->GetCurWaypoint()), std::vector<Vector>{Vector(300, 0, NAVGOAL_FLOOR_Z)});
}

TEST_F(AINavigatorGoalTest, AnNPCSavedInTheMiddleOfAClimbRestoresTheRestOfTheClimb)
{
	// The copy stands far from the ladder, so the positions it restores must come from the record
	// and not from where it stands.
	CNavGoalTestNPC *pCopy = SpawnNPC<CNavGoalTestNPC>("test_navgoal_npc", NPC_BIPED, "-300 0 -999");
	ASSERT_NE(pCopy, nullptr);
	pCopy->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
	// Climbing down a ladder onto the floor, then walking on.
	m_pNPC->SetAbsOrigin(Vector(100, 0, -900));
	SetRoute({{Vector(100, 0, -950), NAVTYPE_CLIMB},
			  {Vector(100, 0, NAVGOAL_FLOOR_Z), NAVTYPE_CLIMB},
			  {Vector(300, 0, NAVGOAL_FLOOR_Z), NAVTYPE_GROUND}});
	// SetRoute leaves the navigator's move type alone, so the climb has to be declared by hand for
	// the save to treat the NPC as climbing.
	m_pNavigator->SetNavType(NAVTYPE_CLIMB);

	SaveAndRestoreNavigator(m_pNPC, pCopy);

	CAI_Navigator *pNavigator = pCopy->GetNavigator();
	EXPECT_EQ(pNavigator->GetNavType(), NAVTYPE_CLIMB);
	EXPECT_EQ(pNavigator->GetGoalType(), GOALTYPE_LOCATION);
	EXPECT_EQ(pNavigator->GetGoalPos(), Vector(300, 0, NAVGOAL_FLOOR_Z));
	EXPECT_FALSE(pNavigator->IsGoalActive()) << "the route itself is built again";
	ASSERT_TRUE(pNavigator->HasStoppingPath());
	const AI_Waypoint_t *pStop = pNavigator->GetStoppingPath().GetFirst();
	// After the climb the restored path goes on along the ground for two hull lengths: 2 * 26 =
	// 52, so it ends at x = 152 and not at the goal at 300.
	const float climbEnd = 2.0f * AI_HullLength(m_nHull);
	const std::vector<Vector> expected = {Vector(100, 0, -950), Vector(100, 0, NAVGOAL_FLOOR_Z),
										  Vector(100 + climbEnd, 0, NAVGOAL_FLOOR_Z)};
	const std::vector<Vector> restored = NavGoalChainPositions(pStop);
	// Fatal on a mismatch, because the loop below indexes both vectors by the expected size.
	ASSERT_EQ(restored.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
		EXPECT_NEAR((restored[i] - expected[i]).Length(), 0.0f, 1.0f) << i;
	EXPECT_EQ(NavGoalChainTypes(pStop), (std::vector<int>{NAVTYPE_CLIMB, NAVTYPE_CLIMB, NAVTYPE_GROUND}));
	// Stamped 1000 seconds ahead. A stopping path is dropped when it is a few ticks old, and this
	// one has to last until the first route after loading.
	EXPECT_FLOAT_EQ(pNavigator->GetStoppingPathTime(), m_Globals.m_flCurTime + 1000.0f);

	// Once off the ladder, the first route after loading starts with the rest of the climb.
	pCopy->SetAbsOrigin(Vector(100, 0, -900));
	pNavigator->SetNavType(NAVTYPE_GROUND);
	ASSERT_TRUE(pNavigator->RefindPathToGoal());
	// The first three are the restored stopping path, with its ground waypoint at x = 152, and the
	// last is the newly found way to the goal at 300.
	EXPECT_EQ(NavGoalChainTypes(pNavigator->GetCurWaypoint()),
			  (std::vector<int>{NAVTYPE_CLIMB, NAVTYPE_CLIMB, NAVTYPE_GROUND, NAVTYPE_GROUND}));
	EXPECT_EQ(pNavigator->GetPath()->GetLastWaypoint()->vecLocation, Vector(300, 0, NAVGOAL_FLOOR_Z));
}

TEST_F(AINavigatorGoalTest, AGroundRouteSavesNoStoppingPath)
{
	CNavGoalTestNPC *pCopy = SpawnNPC<CNavGoalTestNPC>("test_navgoal_npc", NPC_BIPED, "-300 0 -999");
	ASSERT_NE(pCopy, nullptr);
	// With clipped paths on, a ground route can yield a stopping path, so its absence after the
	// restore comes from the save and not from the setting. The goal itself is still restored.
	CScopedConVar clipped("ai_use_clipped_paths", "1");
	ASSERT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z)));
	SaveAndRestoreNavigator(m_pNPC, pCopy);
	EXPECT_FALSE(pCopy->GetNavigator()->HasStoppingPath());
	EXPECT_EQ(pCopy->GetNavigator()->GetGoalPos(), Vector(300, 0, NAVGOAL_FLOOR_Z));
}

TEST_F(AINavigatorGoalTest, FitTestsSweepTheHullAtThePositionOrTheNode)
{
	Spawn("func_brush", {{"model", "*1"}, {"origin", "400 0 -1000"}});
	EXPECT_TRUE(m_pNavigator->CanFitAtPosition(Vector(100, 200, NAVGOAL_FLOOR_Z), MASK_NPC_MOVE));
	// The position is in the middle of the brush spawned above.
	EXPECT_FALSE(m_pNavigator->CanFitAtPosition(Vector(400, 0, NAVGOAL_FLOOR_Z), MASK_NPC_MOVE));
	// Other characters are ignored unless only the NPC itself is.
	CNavGoalTestNPC *pOther = SpawnNPC<CNavGoalTestNPC>("test_navgoal_npc", NPC_BIPED, "100 300 -999");
	ASSERT_NE(pOther, nullptr);
	// The flag decides who is left out of the sweep: with false the NPC standing there does not
	// block, with true only the asking NPC is ignored and the other one does.
	EXPECT_TRUE(m_pNavigator->CanFitAtPosition(Vector(100, 300, NAVGOAL_FLOOR_Z), MASK_NPC_MOVE, false));
	EXPECT_FALSE(m_pNavigator->CanFitAtPosition(Vector(100, 300, NAVGOAL_FLOOR_Z), MASK_NPC_MOVE, true));

	const int open = AddNode(100, -200);
	const int buried = AddNode(400, 0);
	EXPECT_TRUE(m_pNavigator->CanFitAtNode(open, MASK_NPC_MOVE));
	EXPECT_FALSE(m_pNavigator->CanFitAtNode(buried, MASK_NPC_MOVE));
	// The graph has two nodes, so 99 is no valid id. That must give false and not a read outside
	// the graph.
	EXPECT_FALSE(m_pNavigator->CanFitAtNode(99, MASK_NPC_MOVE));

	CScopedDeveloper developer;
	// From here on the navigator has no graph, so the node that fitted a moment ago is refused
	// with a message. This has to stay at the end of the test.
	m_pNavigator->Init(nullptr);
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(m_pNavigator->CanFitAtNode(open, MASK_NPC_MOVE));
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "CanFitAtNode() called with no network!\n"), 1);
}

TEST_F(AINavigatorGoalTest, ArrivalSettingsKeepTheirActivitySequenceAndDirection)
{
	ASSERT_TRUE(SetLocationGoal(Vector(300, 0, NAVGOAL_FLOOR_Z)));
	m_pNavigator->SetArrivalActivity(ACT_IDLE);
	// Activity and sequence exclude each other in this direction: a sequence set by hand
	// invalidates the activity. The other way round, setting an activity replaces the sequence
	// with the one that belongs to it.
	m_pNavigator->SetArrivalSequence(5);
	EXPECT_EQ(m_pNavigator->GetArrivalSequence(), 5);
	EXPECT_EQ(m_pNavigator->GetArrivalActivity(), ACT_INVALID);
	m_pNavigator->SetArrivalActivity(ACT_IDLE);
	EXPECT_EQ(m_pNavigator->GetArrivalActivity(), ACT_IDLE);
	EXPECT_EQ(m_pNavigator->GetArrivalSequence(), NPC_BIPED_IDLE) << "resolved from the activity";

	// Both forms end up as a unit vector: a yaw of 90 becomes +y, and (0, -3, 0) is shortened to
	// (0, -1, 0).
	m_pNavigator->SetArrivalDirection(QAngle(0, 90, 0));
	EXPECT_NEAR((m_pNavigator->GetArrivalDirection() - Vector(0, 1, 0)).Length(), 0.0f, 1e-4f);
	m_pNavigator->SetArrivalDirection(Vector(0, -3, 0));
	EXPECT_NEAR((m_pNavigator->GetArrivalDirection() - Vector(0, -1, 0)).Length(), 0.0f, 1e-4f);
	m_pNavigator->SetArrivalSpeed(42.0f);
	EXPECT_FLOAT_EQ(m_pNavigator->GetArrivalSpeed(), 42.0f);

	// Follows from the walking activity of SetLocationGoal. Changing the activity must bring the
	// matching sequence with it at once.
	EXPECT_EQ(m_pNavigator->GetMovementSequence(), NPC_BIPED_WALK);
	m_pNavigator->SetMovementActivity(ACT_RUN);
	EXPECT_EQ(m_pNavigator->GetMovementSequence(), NPC_BIPED_RUN);
}

TEST(AINavGoalRecord, InitFillsTheGivenValuesAndTheDefaults)
{
	AI_NavGoal goal;
	// Only five values are given. Whatever Init does not get has to read as not set, which is -1
	// for the node, the arrival activity and sequence and the simplify distance.
	goal.Init(GOALTYPE_COVER, Vector(1, 2, 3), ACT_RUN, 12.0f, GOALFLAG_YAW_TO_DEST);
	EXPECT_EQ(goal.goalType, GOALTYPE_COVER);
	EXPECT_EQ(goal.destination, Vector(1, 2, 3));
	EXPECT_EQ(goal.destinationNode, -1);
	EXPECT_EQ(goal.movementActivity, ACT_RUN);
	EXPECT_EQ(goal.arrivalActivity, -1);
	EXPECT_EQ(goal.arrivalSequence, -1);
	EXPECT_FLOAT_EQ(goal.tolerance, 12.0f);
	EXPECT_FLOAT_EQ(goal.maxInitialSimplifyDist, -1.0f);
	EXPECT_EQ(goal.flags, GOALFLAG_YAW_TO_DEST);
	EXPECT_FALSE(goal.HasRealTarget());
	// An untouched target and one explicitly set to null are checked separately, and neither may
	// count as a real target.
	goal.target = nullptr;
	EXPECT_FALSE(goal.HasRealTarget());
	EXPECT_EQ(AI_NavGoal().destination, AIN_NO_DEST);
}

TEST(AINavGoalRecord, GoalTypesAreNamedInOrder)
{
	// The index is the numeric value of the goal type, so a type inserted in the enumeration
	// shifts the names here. A new one also needs the loop's 8 and the first unknown value below
	// raised.
	const char *const names[] = {"GOALTYPE_NONE",	  "GOALTYPE_TARGETENT",			   "GOALTYPE_ENEMY",
								 "GOALTYPE_PATHCORNER", "GOALTYPE_LOCATION",			   "GOALTYPE_LOCATION_NEAREST_NODE",
								 "GOALTYPE_FLANK",	  "GOALTYPE_COVER"};
	for (int type = 0; type < 8; ++type)
		EXPECT_STREQ(AI_GoalTypeName(type), names[type]);
	// The first value past the last name and the one below the first: both ends of the range must
	// give the placeholder text and not index outside the names.
	EXPECT_STREQ(AI_GoalTypeName(8), "<unknown>");
	EXPECT_STREQ(AI_GoalTypeName(-1), "<unknown>");
}
} // namespace
