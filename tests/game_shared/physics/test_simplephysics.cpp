// The fixed-step integrator: whole steps for the time handed to it, the
// smoothing factor between the last two steps, the node order of the
// accelerations and the step's half-squared length.
#include "game_shared/physics/simplephysics.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A helper of a constant acceleration that counts its constraint runs and
// keeps where node 0 was when node 1's acceleration was asked for.
class CCountingHelper final : public CSimplePhysics::IHelper
{
public:
	void ComputeNodeAcceleration(SimplePhysicsNode *pNodes, int node, Vector *pAcceleration) override
	{
		if (node == 1)
			m_vecNode0SeenByNode1 = pNodes[0].m_vecPosition;
		*pAcceleration = m_vecAcceleration;
	}
	void ApplyNodeConstraints(SimplePhysicsNode *, int) override { ++m_nConstraintRuns; }

	Vector m_vecAcceleration{0.0f, 0.0f, 0.0f};
	Vector m_vecNode0SeenByNode1{0.0f, 0.0f, 0.0f};
	int m_nConstraintRuns = 0;
};

// A node moving one unit along x per step (undamped), last at x = 0.
SimplePhysicsNode MovingNode()
{
	SimplePhysicsNode node;
	node.m_vecPosition.Init(0.0f, 0.0f, 0.0f);
	node.m_vecPrevPosition.Init(-1.0f, 0.0f, 0.0f);
	node.m_vecSmoothPosition.Init(0.0f, 0.0f, 0.0f);
	return node;
}

struct framecase_t
{
	std::vector<float> framesInSteps;
	int steps;
	float smoothX;
};

class SimplePhysicsFrameTest : public ::testing::TestWithParam<framecase_t>
{
};
} // namespace

TEST_P(SimplePhysicsFrameTest, WholeStepsAreTakenAndTheDrawnPositionLiesBetweenTheLastTwo)
{
	const framecase_t &c = GetParam();
	CSimplePhysics physics;
	CCountingHelper helper;
	SimplePhysicsNode node = MovingNode();
	for (float frame : c.framesInSteps)
		physics.Simulate(&node, 1, &helper, frame * physics.GetTimeStep(), 1.0f);
	EXPECT_EQ(physics.GetCurrentStep(), c.steps);
	EXPECT_EQ(helper.m_nConstraintRuns, c.steps);
	EXPECT_FLOAT_EQ(node.m_vecPosition.x, static_cast<float>(c.steps));
	// The smoothed x is the previous step's x plus the factor.
	EXPECT_NEAR(node.m_vecSmoothPosition.x, c.smoothX, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Frames, SimplePhysicsFrameTest,
						 ::testing::Values(framecase_t{{0.25f}, 1, 0.25f}, framecase_t{{0.25f, 0.5f}, 1, 0.75f},
										   framecase_t{{2.5f}, 3, 2.5f}, framecase_t{{0.0f}, 0, 0.0f},
										   framecase_t{{1.5f, 1.0f}, 3, 2.5f}));

TEST(SimplePhysics, AFreshIntegratorStepsAThirtiethOfASecond)
{
	CSimplePhysics physics;
	EXPECT_FLOAT_EQ(physics.GetTimeStep(), 1.0f / 30.0f);
	EXPECT_EQ(physics.GetCurrentStep(), 0);
	EXPECT_FLOAT_EQ(physics.GetPredictedTime(), 0.0f);
}

TEST(SimplePhysics, AStepMovesANodeAtRestByHalfTheStepSquaredTimesItsAcceleration)
{
	CSimplePhysics physics;
	physics.Init(0.1f);
	CCountingHelper helper;
	helper.m_vecAcceleration.Init(0.0f, 0.0f, -600.0f);
	SimplePhysicsNode node{};
	physics.Simulate(&node, 1, &helper, 0.1f, 1.0f);
	EXPECT_NEAR(node.m_vecPosition.z, -3.0f, 1e-4f);
	EXPECT_FLOAT_EQ(node.m_vecPrevPosition.z, 0.0f);
}

TEST(SimplePhysics, DampingScalesTheCarriedMotion)
{
	CSimplePhysics physics;
	CCountingHelper helper;
	SimplePhysicsNode node = MovingNode();
	physics.Simulate(&node, 1, &helper, physics.GetTimeStep(), 0.5f);
	EXPECT_FLOAT_EQ(node.m_vecPosition.x, 0.5f);
}

TEST(SimplePhysics, ALaterNodesAccelerationSeesTheEarlierNodesAlreadyAdvanced)
{
	CSimplePhysics physics;
	CCountingHelper helper;
	SimplePhysicsNode nodes[2] = {MovingNode(), MovingNode()};
	physics.Simulate(nodes, 2, &helper, physics.GetTimeStep(), 1.0f);
	EXPECT_FLOAT_EQ(helper.m_vecNode0SeenByNode1.x, 1.0f);
}

TEST(SimplePhysics, InitStartsTheClockAgain)
{
	CSimplePhysics physics;
	CCountingHelper helper;
	SimplePhysicsNode node = MovingNode();
	physics.Simulate(&node, 1, &helper, 2.0f * physics.GetTimeStep(), 1.0f);
	physics.Init(0.05f);
	EXPECT_EQ(physics.GetCurrentStep(), 0);
	EXPECT_FLOAT_EQ(physics.GetPredictedTime(), 0.0f);
	EXPECT_FLOAT_EQ(physics.GetTimeStep(), 0.05f);
}
