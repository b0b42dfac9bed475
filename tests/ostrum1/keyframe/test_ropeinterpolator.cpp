// The rope position interpolator: the rope hangs between its two key ends with
// the length its slack gives it, and its keys are read without regard to case.
#include "ostrum1/keyframe/keyframe.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class RopeInterpolator : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pRope = CreatePositionInterpolator(2);
		m_pRope->SetKeyPosition(0, Vector(0.0f, 0.0f, 100.0f));
		m_pRope->SetKeyPosition(1, Vector(100.0f, 0.0f, 100.0f));
	}
	void TearDown() override { m_pRope->Release(); }

	Vector At(float t)
	{
		Vector vecPos;
		m_pRope->InterpolatePosition(t, vecPos);
		return vecPos;
	}

	// The length of the polyline through points sampled finely enough to hit every node.
	float Length()
	{
		float flLength = 0.0f;
		Vector vecPrev = At(0.0f);
		for (int i = 1; i <= 90; ++i)
		{
			Vector vecPos = At(i / 90.0f);
			flLength += vecPos.DistTo(vecPrev);
			vecPrev = vecPos;
		}
		return flLength;
	}

	IPositionInterpolator *m_pRope = nullptr;
};

TEST_F(RopeInterpolator, WithoutExtraSlackItSpansItsEnds)
{
	ASSERT_TRUE(m_pRope->ProcessKey("Slack", "100"));
	ASSERT_TRUE(m_pRope->ProcessKey("Type", "0"));
	EXPECT_EQ(At(0.0f), Vector(0.0f, 0.0f, 100.0f));
	EXPECT_EQ(At(1.0f), Vector(100.0f, 0.0f, 100.0f));
	// The spring constraints hold the rope near its length while gravity stretches it a little.
	EXPECT_NEAR(Length(), 100.0f, 10.0f);
	EXPECT_GT(At(0.5f).z, 100.0f - 25.0f);
}

TEST_F(RopeInterpolator, ExtraSlackLengthensItAndTheMiddleSags)
{
	ASSERT_TRUE(m_pRope->ProcessKey("SLACK", "150"));
	ASSERT_TRUE(m_pRope->ProcessKey("type", "0"));
	EXPECT_NEAR(Length(), 150.0f, 15.0f);
	Vector vecMiddle = At(0.5f);
	EXPECT_NEAR(vecMiddle.x, 50.0f, 2.0f);
	EXPECT_LT(vecMiddle.z, 100.0f - 40.0f);
	EXPECT_LT(At(0.5f).z, At(0.2f).z);
}

TEST_F(RopeInterpolator, TypeChoosesTheNodeCount)
{
	// Two nodes are just the ends: the middle is their midpoint whatever the slack.
	m_pRope->ProcessKey("Slack", "200");
	ASSERT_TRUE(m_pRope->ProcessKey("Type", "5"));
	EXPECT_EQ(At(0.5f), Vector(50.0f, 0.0f, 100.0f));

	// Four nodes: t = 1/3 lies on the second node, which sags.
	m_pRope->ProcessKey("Type", "1");
	EXPECT_LT(At(1.0f / 3.0f).z, 90.0f);
	EXPECT_EQ(At(1.0f), Vector(100.0f, 0.0f, 100.0f));
}

TEST_F(RopeInterpolator, MovedEndsReshapeTheRopeAndTIsHeldToItsEnds)
{
	m_pRope->ProcessKey("Slack", "100");
	EXPECT_EQ(At(1.0f), Vector(100.0f, 0.0f, 100.0f));
	m_pRope->SetKeyPosition(1, Vector(0.0f, 50.0f, 100.0f));
	m_pRope->SetKeyPosition(2, Vector(7.0f, 7.0f, 7.0f));
	EXPECT_EQ(At(1.0f), Vector(0.0f, 50.0f, 100.0f));
	EXPECT_EQ(At(2.0f), Vector(0.0f, 50.0f, 100.0f));
	EXPECT_EQ(At(-1.0f), Vector(0.0f, 0.0f, 100.0f));
	// NaN reads as the start instead of a node outside the rope.
	EXPECT_EQ(At(std::numeric_limits<float>::quiet_NaN()), Vector(0.0f, 0.0f, 100.0f));
	EXPECT_FALSE(m_pRope->ProcessKey("Width", "3"));
}
} // namespace
