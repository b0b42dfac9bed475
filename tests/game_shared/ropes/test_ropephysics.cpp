// The rope simulation: springs joining consecutive nodes, the spring lengths
// that follow the node count and the spring distance, the pull-only spring
// passes, the delegate's forces and constraints, and the hanging-rope solver.
#include "game_shared/ropes/hangrope.h"
#include "game_shared/ropes/ropephysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// A delegate of constant gravity that counts its constraint runs.
class CGravityDelegate final : public CSimplePhysics::IHelper
{
public:
	// The acceleration ignores the node and its position, so the distance a node falls can be
	// worked out by hand.
	void ComputeNodeAcceleration(SimplePhysicsNode *, int, Vector *pAcceleration) override
	{
		pAcceleration->Init(0.0f, 0.0f, -100.0f);
	}
	// The nodes are left untouched, so the positions a test sees come from gravity and the springs
	// alone. The count then tells how many constraint passes ran.
	void ApplyNodeConstraints(SimplePhysicsNode *, int) override { ++m_nConstraintRuns; }

	int m_nConstraintRuns = 0;
};

void PlaceRopeNode(CBaseRopePhysics &rope, int i, const Vector &position)
{
	// All the node's stored positions are set alike. A previous position that differed from the
	// current one would count as motion in the next simulation step.
	rope.GetNode(i) = {position, position, position};
}

struct nodecountcase_t
{
	// The node count fixes the number of springs, which is one less.
	int m_nNodes;
	float m_flSpringDistance;
	float m_flExpectedLengthSqr;
};
} // namespace

TEST(RopePhysics, ANewRopeHasEveryNodeAtRestAtTheOriginAndUnitSprings)
{
	CRopePhysics<4> rope;
	EXPECT_EQ(rope.NumNodes(), 4);
	EXPECT_FLOAT_EQ(rope.GetSpringDistance(), 1.0f);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(rope.GetNode(i).m_vecPosition, Vector(0.0f, 0.0f, 0.0f));
		EXPECT_EQ(rope.GetNode(i).m_vecPrevPosition, Vector(0.0f, 0.0f, 0.0f));
	}
	for (int i = 0; i < 3; ++i)
	{
		// A spring holds the addresses of the node positions rather than copies, so moving a node
		// moves the spring's end. Four nodes need three springs, and spring i joins nodes i and i
		// + 1.
		EXPECT_EQ(rope.GetSpring(i).m_pNode1, &rope.GetNode(i).m_vecPosition);
		EXPECT_EQ(rope.GetSpring(i).m_pNode2, &rope.GetNode(i + 1).m_vecPosition);
	}
}

TEST(RopePhysics, EachSpringsSquaredLengthIsTheSquaredDistanceSharedAmongTheSprings)
{
	// The squared distance is divided, not the distance: 5 nodes have 4 springs, so 8 gives 64 / 4
	// = 16. With 2 nodes the one spring takes the whole 9. A negative distance gives 0 rather than
	// the 16 / 9 its square would yield.
	constexpr nodecountcase_t cases[] = {
		{5, 8.0f, 64.0f / 4.0f},
		{2, 3.0f, 9.0f},
		{10, -4.0f, 0.0f},
	};
	for (const nodecountcase_t &test : cases)
	{
		SCOPED_TRACE(test.m_nNodes);
		CRopePhysics<10> rope;
		rope.SetNumNodes(test.m_nNodes);
		rope.SetSpringDistance(test.m_flSpringDistance);
		EXPECT_EQ(rope.NumNodes(), test.m_nNodes);
		for (int i = 0; i < test.m_nNodes - 1; ++i)
			EXPECT_FLOAT_EQ(rope.GetSpringLengthSqr(i), test.m_flExpectedLengthSqr);
	}
}

TEST(RopePhysics, OneNodeLinksNoSpringAndNeverMoves)
{
	CRopePhysics<3> rope;
	// The links are cleared first, so that a relink by SetNumNodes would show as a non-null
	// pointer.
	rope.GetSpring(0) = {nullptr, nullptr};
	rope.SetNumNodes(1);
	EXPECT_EQ(rope.NumNodes(), 1);
	EXPECT_EQ(rope.GetSpring(0).m_pNode1, nullptr);
	rope.Simulate(0.1f);
	EXPECT_EQ(rope.GetNode(0).m_vecPosition, Vector(0.0f, 0.0f, 0.0f));
}

TEST(RopePhysics, AStretchedSpringPullsBothEndsInToItsDistanceAndASlackOneStays)
{
	CRopePhysics<2> rope;
	rope.SetSpringDistance(10.0f);
	PlaceRopeNode(rope, 0, Vector(0.0f, 0.0f, 0.0f));
	PlaceRopeNode(rope, 1, Vector(30.0f, 0.0f, 0.0f));
	// The nodes are 30 apart and the spring allows 10. The excess of 20 is shared equally, so each
	// end moves 10 inwards, to 10 and 20.
	rope.ApplyConstraints(rope.GetNodes(), 2);
	EXPECT_FLOAT_EQ(rope.GetNode(0).m_vecPosition.x, 10.0f);
	EXPECT_FLOAT_EQ(rope.GetNode(1).m_vecPosition.x, 20.0f);

	// A gap of 4 is under the spring's 10. A spring that also pushed would drive the nodes apart
	// here.
	PlaceRopeNode(rope, 0, Vector(0.0f, 0.0f, 0.0f));
	PlaceRopeNode(rope, 1, Vector(0.0f, 4.0f, 0.0f));
	rope.ApplyConstraints(rope.GetNodes(), 2);
	EXPECT_EQ(rope.GetNode(1).m_vecPosition, Vector(0.0f, 4.0f, 0.0f));
}

TEST(RopePhysics, WithoutASpringDistanceEachSpringKeepsItsOwnLength)
{
	CRopePhysics<3> rope;
	// A spring distance of zero hands the lengths over to the values set for each spring.
	rope.SetSpringDistance(0.0f);
	rope.SetSpringLength(0, 2.0f);
	rope.SetSpringLength(1, 6.0f);
	PlaceRopeNode(rope, 0, Vector(0.0f, 0.0f, 0.0f));
	PlaceRopeNode(rope, 1, Vector(4.0f, 0.0f, 0.0f));
	PlaceRopeNode(rope, 2, Vector(8.0f, 0.0f, 0.0f));
	// The first gap of 4 shrinks to 2 by moving nodes 0 and 1 to 1 and 3. That widens the second
	// gap to 5, still below its own limit of 6, so the second spring stays slack.
	rope.ApplyConstraints(rope.GetNodes(), 3);
	EXPECT_NEAR(rope.GetNode(0).m_vecPosition.DistTo(rope.GetNode(1).m_vecPosition), 2.0f, 0.5f);
	EXPECT_LE(rope.GetNode(1).m_vecPosition.DistTo(rope.GetNode(2).m_vecPosition), 6.0f + 1e-4f);
}

TEST(RopePhysics, TheDelegateGivesTheForcesAndConstrainsAfterEachOfTheThreePasses)
{
	CRopePhysics<3> rope;
	CGravityDelegate delegate;
	rope.SetupSimulation(100.0f, &delegate);
	// One step of 0.02 s from rest: 100 * 0.02^2 / 2 down.
	rope.Simulate(0.02f);
	// The delegate is called once for each pass, so a total equal to the pass count also shows
	// that exactly one step ran.
	EXPECT_EQ(delegate.m_nConstraintRuns, CBaseRopePhysics::CONSTRAINT_PASSES);
	// Every node falls equally, so no spring stretches and the last node shows the plain free
	// fall.
	EXPECT_NEAR(rope.GetNode(2).m_vecPosition.z, -0.02f, 1e-6f);

	// This rope has no delegate, so no force acts and the nodes stay where they began.
	CRopePhysics<3> alone;
	alone.Simulate(0.1f);
	EXPECT_EQ(alone.GetNode(1).m_vecPosition, Vector(0.0f, 0.0f, 0.0f));
}

TEST(RopePhysics, RestartingStartsTheClockAgain)
{
	CRopePhysics<2> rope;
	CGravityDelegate delegate;
	rope.SetupSimulation(100.0f, &delegate);
	rope.Simulate(0.05f);
	// The delegate's counter runs on through a restart, so the runs so far are subtracted below.
	const int runs = delegate.m_nConstraintRuns;
	rope.Restart();
	rope.Simulate(0.01f);
	// The 0.01 s is shorter than a step, yet from a fresh clock it is enough to start one, and a
	// step brings one full set of passes.
	EXPECT_EQ(delegate.m_nConstraintRuns - runs, CBaseRopePhysics::CONSTRAINT_PASSES);
}

TEST(HangRope, TheRopeSettlesWithTheSlackItsSagAsks)
{
	struct hangcase_t
	{
		float m_flHang;
	};
	// The sags must rise from case to case, because each slack is compared with the one before.
	constexpr hangcase_t cases[] = {{40.0f}, {60.0f}, {100.0f}};
	// This starts far below any expected slack, so the first case passes the comparison.
	float previousSlack = -1e9f;
	for (const hangcase_t &test : cases)
	{
		SCOPED_TRACE(test.m_flHang);
		CHangRope rope;
		rope.Solve(Vector(0.0f, 0.0f, 0.0f), Vector(200.0f, 0.0f, 0.0f), test.m_flHang);
		// The length is the straight distance between the ends and does not change with the sag.
		// Only the slack does.
		EXPECT_FLOAT_EQ(rope.GetLength(), 200.0f);
		EXPECT_GT(rope.GetSlack(), previousSlack);
		previousSlack = rope.GetSlack();
		// Exact equality is asked of both end nodes: the solver has to keep them pinned while the
		// nodes between them settle.
		EXPECT_EQ(rope.GetNode(0).m_vecPosition, Vector(0.0f, 0.0f, 0.0f));
		EXPECT_EQ(rope.GetNode(CHangRope::NODES - 1).m_vecPosition, Vector(200.0f, 0.0f, 0.0f));
		// The lowest node hangs about as far as asked.
		float lowest = 0.0f;
		for (int i = 0; i < CHangRope::NODES; ++i)
			lowest = std::min(lowest, rope.GetNode(i).m_vecPosition.z);
		// The ends lie at height 0, so the lowest z, negated, is the sag. A quarter either way is
		// allowed: 30 to 50 for a sag of 40, and 75 to 125 for 100.
		EXPECT_NEAR(-lowest, test.m_flHang, test.m_flHang * 0.25f);
	}
	EXPECT_GT(previousSlack, 0.0f);
}
