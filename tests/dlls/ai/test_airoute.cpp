// Route waypoints and CAI_Path: the pool, splicing on a shared node, the
// distance cache per move type, advancing, goal data and the neutral answers
// of an empty route.
#include "dlls/ai/navigation/ai_navgoal.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "ostrum1/containers/mempool.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Checks waypoint chains at three levels: the raw chain with its splice and delete functions, the
// small owner WaypointChain, and CAI_Path, which adds goal data and cached distances. Tests
// describe a route as a list of these specs, have it built into a linked chain and compare node
// ids, goal flags or lengths. A chain handed to an owner is freed by it, while a bare one must be
// deleted by the test. The fixture compares the shared pool's count before and after each test, so
// a leak or a lost waypoint fails whichever test caused it.
struct WaypointSpec
{
	float x, y, z;
	int nNode;
	Navigation_t eNavType;
};

// A chain of the waypoints, first to last.
AI_Waypoint_t *MakeChain(const std::vector<WaypointSpec> &specs)
{
	AI_Waypoint_t *pFirst = nullptr;
	for (const WaypointSpec &spec : specs)
	{
		// Node -1 means a waypoint off the graph, which therefore gets no node flag.
		auto *pWaypoint = new AI_Waypoint_t(Vector(spec.x, spec.y, spec.z), 0.0f, spec.eNavType,
											spec.nNode != -1 ? WPFLAG_NODE : 0, spec.nNode);
		// Neighbouring specs with the same node would be merged by the splice. A single spec is
		// not spliced at all and so has no goal flag, which the test of the forced goal needs. An
		// empty list gives null.
		pFirst = pFirst ? SpliceWaypoints(pFirst, pWaypoint) : pWaypoint;
	}
	return pFirst;
}

std::vector<int> NodesOf(const AI_Waypoint_t *pFirst)
{
	std::vector<int> nodes;
	for (; pFirst; pFirst = pFirst->GetNext())
		nodes.push_back(pFirst->nNode);
	return nodes;
}

// One entry per waypoint, so a goal flag left behind in the middle of a chain shows up as well as
// a missing one at its end.
std::vector<bool> GoalFlagsOf(const AI_Waypoint_t *pFirst)
{
	std::vector<bool> goals;
	for (; pFirst; pFirst = pFirst->GetNext())
		goals.push_back((pFirst->Flags() & WPFLAG_GOAL) != 0);
	return goals;
}

class AIRouteTest : public ::testing::Test
{
protected:
	// The pool is shared by everything that makes waypoints, so the count is compared with its
	// value at the start and not with zero.
	void SetUp() override { m_nPoolCount = AI_Waypoint_t::Pool().Count(); }
	// Every waypoint a test made went back to the pool.
	void TearDown() override { EXPECT_EQ(AI_Waypoint_t::Pool().Count(), m_nPoolCount); }

	int m_nPoolCount = 0;
};

TEST_F(AIRouteTest, WaypointsComeFromTheNamedPoolWithClearedFieldsAndCopiesStandAlone)
{
	EXPECT_STREQ(AI_Waypoint_t::Pool().Name(), "AI_Waypoint_t pool");
	const AI_Waypoint_t plain;
	EXPECT_EQ(plain.nNode, -1);
	EXPECT_EQ(plain.flDistToGoal, -1.0f);
	EXPECT_EQ(plain.vecLocation, Vector(0, 0, 0));
	EXPECT_EQ(plain.hPathCorner.ToInt(), 0u) << "the zero handle, not the invalid one";

	AI_Waypoint_t *pChain = MakeChain({{0, 0, 0, 1, NAVTYPE_GROUND}, {10, 0, 0, 2, NAVTYPE_FLY}});
	// Filled in before copying: otherwise the -1 expected of the copy would prove nothing.
	ComputeRouteGoalDistances(pChain);
	const AI_Waypoint_t copy(*pChain);
	EXPECT_EQ(copy.nNode, 1);
	EXPECT_EQ(copy.pNextWaypoint, nullptr);
	EXPECT_EQ(copy.flDistToGoal, -1.0f) << "the copy's cache is not the original's";
	// Frees the two pooled waypoints. The copy lives on the stack and is linked to neither.
	DeleteWaypointChain(pChain);
}

TEST_F(AIRouteTest, SplicingMergesTheSeamOnlyWhenBothWaypointsStandOnTheSameNode)
{
	struct Case
	{
		int nFirstSeam;
		int nSecondSeam;
		std::vector<int> expected;
	};
	// In the first row two waypoints on node 7 become one, and the spare must go back to the pool.
	// Two seams of -1 stay apart although they share a position, because -1 names no node.
	const Case cases[] = {
		{7, 7, {3, 7, 9}},
		{-1, -1, {3, -1, -1, 9}},
		{7, 8, {3, 7, 8, 9}},
	};
	for (const Case &c : cases)
	{
		AI_Waypoint_t *pFirst = MakeChain({{0, 0, 0, 3, NAVTYPE_GROUND}, {10, 0, 0, c.nFirstSeam, NAVTYPE_GROUND}});
		AI_Waypoint_t *pSecond = MakeChain({{10, 0, 0, c.nSecondSeam, NAVTYPE_GROUND}, {20, 0, 0, 9, NAVTYPE_GROUND}});
		AI_Waypoint_t *pJoined = SpliceWaypoints(pFirst, pSecond);
		EXPECT_EQ(NodesOf(pJoined), c.expected) << c.nFirstSeam << "/" << c.nSecondSeam;
		std::vector<bool> goals(c.expected.size(), false);
		goals.back() = true;
		EXPECT_EQ(GoalFlagsOf(pJoined), goals) << "the goal flag is on the joined chain's last waypoint only";
		DeleteWaypointChain(pJoined);
	}
	// Nothing to append: the last waypoint regains the goal flag.
	AI_Waypoint_t *pAlone = MakeChain({{0, 0, 0, 3, NAVTYPE_GROUND}});
	SpliceWaypoints(pAlone, nullptr);
	EXPECT_TRUE(pAlone->Flags() & WPFLAG_GOAL);
	DeleteWaypointChain(pAlone);
}

TEST_F(AIRouteTest, DistancesToTheGoalFollowEachLegsMoveType)
{
	struct Case
	{
		Navigation_t eNavType;
		float flExpected;
	};
	// From (0 0 0) the head stands 30 ahead and 40 up; the goal 30 further on, level.
	const Case cases[] = {{NAVTYPE_GROUND, 60.0f}, {NAVTYPE_FLY, 80.0f}};
	for (const Case &c : cases)
	{
		CAI_Path path;
		// The path takes the chain over and frees it, so there is no delete in this test.
		path.SetWaypoints(MakeChain({{30, 0, 40, -1, c.eNavType}, {60, 0, 40, -1, c.eNavType}}), true);
		EXPECT_FLOAT_EQ(path.GetPathLength(), 30.0f);
		// To the head a walker counts the level 30 and a flyer the true 50 (30 across, 40 up).
		// Adding the last leg of 30 gives 60 and 80.
		EXPECT_FLOAT_EQ(path.GetPathDistanceToGoal(Vector(0, 0, 0)), c.flExpected) << c.eNavType;
		// The new waypoint is level with the others, so its leg measures 30 for both move types
		// and the length becomes 60 either way.
		ASSERT_TRUE(path.PrependWaypoint(Vector(0, 0, 40), c.eNavType, 0));
		EXPECT_FLOAT_EQ(path.GetPathLength(), 60.0f) << "a prepended waypoint makes the cache stale";
		EXPECT_EQ(path.ActualGoalPosition(), Vector(60, 0, 40));
	}
}

TEST_F(AIRouteTest, AdvancingStopsAtTheGoalAndForcesAGoalOntoARouteWithoutOne)
{
	CScopedDeveloper developer;
	CAI_Path path;
	path.SetWaypoints(MakeChain({{0, 0, 0, 4, NAVTYPE_GROUND}, {10, 0, 0, -1, NAVTYPE_GROUND}}), true);
	const AI_Waypoint_t *pLast = path.NextWaypoint();
	EXPECT_EQ(pLast, path.GetCurWaypoint());
	EXPECT_EQ(path.GetLastNodeReached(), 4) << "a node waypoint passed is remembered";
	EXPECT_EQ(path.NextWaypoint(), pLast) << "a goal waypoint is not passed";
	EXPECT_EQ(path.GetCurWaypoint(), pLast);

	// Clearing also forgets the last node reached. The route that follows is a lone waypoint with
	// no goal flag.
	path.ClearWaypoints();
	EXPECT_EQ(path.GetLastNodeReached(), -1);
	path.SetWaypoints(MakeChain({{0, 0, 0, -1, NAVTYPE_GROUND}}));
	ASSERT_FALSE(path.CurWaypointIsGoal());
	testsupport::CSpewCapture spew;
	// The caller gets null although the route still has its waypoint, so null here does not mean
	// an empty path.
	EXPECT_EQ(path.NextWaypoint(), nullptr);
	EXPECT_NE(spew.Text().find("!!ERROR!! Force end of route with no goal!\n"), std::string::npos);
	EXPECT_TRUE(path.CurWaypointIsGoal());
	EXPECT_NE(path.GetCurWaypoint(), nullptr) << "the waypoint stays, now the goal";
}

TEST_F(AIRouteTest, ArrivalActivityDropsTheArrivalSequenceButNotTheOtherWayRound)
{
	CAI_Path path;
	// A waypoint is needed, because an empty route answers -1 for both whatever was set.
	path.SetWaypoints(MakeChain({{0, 0, 0, -1, NAVTYPE_GROUND}}));
	path.SetArrivalSequence(5);
	path.SetArrivalActivity(ACT_IDLE);
	EXPECT_EQ(path.GetArrivalSequence(), -1);
	EXPECT_EQ(path.GetArrivalActivity(), ACT_IDLE);
	path.SetArrivalSequence(6);
	EXPECT_EQ(path.GetArrivalSequence(), 6);
	EXPECT_EQ(path.GetArrivalActivity(), ACT_IDLE);
}

TEST_F(AIRouteTest, AnEmptyRouteGivesNeutralAnswers)
{
	CAI_Path path;
	path.SetGoalSpeed(120.0f);
	path.SetGoalDirection(Vector(0, 3, 0));
	path.SetArrivalActivity(ACT_IDLE);
	path.SetArrivalSequence(3);
	EXPECT_EQ(path.GetArrivalActivity(), -1) << "no waypoint: no arrival activity";
	EXPECT_EQ(path.GetArrivalSequence(), -1);
	// Unlike the arrival data, the direction is given back without any waypoint. (0, 3, 0) is
	// stored as the unit vector (0, 1, 0).
	EXPECT_EQ(path.GetGoalDirection(Vector(1, 2, 3)), Vector(0, 1, 0)) << "stored normalised";
	// Drops the stored goal data too: speed and direction, set above, fall back to -1 and zero.
	path.Clear();
	EXPECT_EQ(path.GetPathLength(), 0.0f);
	EXPECT_EQ(path.GetPathDistanceToGoal(Vector(5, 5, 5)), 0.0f);
	EXPECT_EQ(path.CurWaypointNavType(), NAVTYPE_NONE);
	EXPECT_EQ(path.CurWaypointFlags(), 0);
	EXPECT_FALSE(path.CurWaypointIsGoal());
	EXPECT_EQ(path.CurWaypointPos(), Vector(0, 0, 0));
	EXPECT_EQ(path.GetGoalSpeed(Vector(0, 0, 0)), -1.0f);
	EXPECT_EQ(path.GetGoalDirection(Vector(1, 2, 3)), Vector(0, 0, 0));
	EXPECT_EQ(path.NextWaypoint(), nullptr);
}

TEST_F(AIRouteTest, AGoalDirectionWithoutOneStoredLeadsAlongTheLastLeg)
{
	CAI_Path path;
	path.SetWaypoints(MakeChain({{0, 0, 0, -1, NAVTYPE_GROUND}, {0, 10, 0, -1, NAVTYPE_GROUND}}), true);
	// With two waypoints the direction runs from the first to the last, and the far-off position
	// passed in has no influence.
	EXPECT_EQ(path.GetGoalDirection(Vector(99, 99, 99)), Vector(0, 1, 0));
	// Replaces the earlier chain, which the path has to free for the pool count to come out even.
	path.SetWaypoints(MakeChain({{10, 0, 0, -1, NAVTYPE_GROUND}}), true);
	EXPECT_EQ(path.GetGoalDirection(Vector(0, 0, 0)), Vector(1, 0, 0)) << "a single waypoint: from the position given";
}

TEST_F(AIRouteTest, TheGoalTypeCountsAsSetOnlyWhenOneWasHeldBefore)
{
	CAI_Path path;
	path.SetGoalType(GOALTYPE_NONE);
	// The path held GOALTYPE_NONE until now, so this counts as a first goal and leaves the start
	// time alone. The next change finds a real type in place and stamps the time.
	path.SetGoalType(GOALTYPE_LOCATION);
	EXPECT_EQ(path.GoalType(), GOALTYPE_LOCATION);
	EXPECT_EQ(path.GetStartTime(), std::numeric_limits<float>::max()) << "the start time stays untouched";
	path.SetGoalType(GOALTYPE_TARGETENT);
	EXPECT_EQ(path.GetStartTime(), 0.0f) << "now, with no server clock";
	path.SetTargetOffset(Vector(0, 0, 8));
	path.SetGoalPosition(Vector(1, 2, 3));
	// The offset is added on reading, 3 + 8 = 11 in z, while the target position comes back
	// without it.
	EXPECT_EQ(path.ActualGoalPosition(), Vector(1, 2, 11));
	EXPECT_EQ(path.GetGoalTargetPosition(), Vector(1, 2, 3));
}

TEST_F(AIRouteTest, TheChainPrependsInFrontAndFreesItselfWhenDropped)
{
	WaypointChain chain;
	chain.Set(MakeChain({{10, 0, 0, 2, NAVTYPE_GROUND}}));
	chain.PrependWaypoints(MakeChain({{0, 0, 0, 1, NAVTYPE_GROUND}}));
	ASSERT_TRUE(chain.PrependWaypoint(Vector(-5, 0, 0), NAVTYPE_GROUND, WPFLAG_DETOUR));
	// Each prepend goes in front of what is there: node 2 first, then node 1, then the detour
	// point, which stands on no node.
	EXPECT_EQ(NodesOf(chain.GetFirst()), (std::vector<int>{-1, 1, 2}));
	// Prepending has to mend the backward link as well as the forward one.
	EXPECT_EQ(chain.GetFirst()->GetNext()->GetPrev(), chain.GetFirst());
	EXPECT_TRUE(chain.GetLast()->Flags() & WPFLAG_GOAL);
}
} // namespace
