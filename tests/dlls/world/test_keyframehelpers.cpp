// The helpers of keyframed movement, platforms and trains: angles wrapped into
// [0, 360] and the shared position interpolator of each kind.
#include "dlls/world/keyframe/positioninterpolators.h"
#include "dlls/world/keyframe/wrapangles.h"

#include "ostrum1/keyframe/keyframe.h"
#include "ostrum1/mathlib/vector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Two helpers are checked here through plain calls, without a world: one brings angles into a
// single turn, the other hands out position interpolators by kind number. The angle tests go from
// ordinary values to those where float arithmetic gives out, and the interpolator tests compare
// pointers to tell shared objects from new ones. Both ends of the range are valid results: 720
// stops at 360, while -360 comes up to 0.
TEST(WrapAngle360Test, WholeTurnsAreAddedOrTakenAway)
{
	struct Case
	{
		float m_flAngle;
		float m_flExpected;
	};
	const Case cases[] = {
		{-10.0f, 350.0f}, {370.0f, 10.0f},	 {720.0f, 360.0f}, {-360.0f, 0.0f},	   {360.0f, 360.0f},
		{0.0f, 0.0f},	  {180.0f, 180.0f}, {-720.5f, 359.5f}, {1080.25f, 0.25f}, {-0.25f, 359.75f},
		// Too small to count beside a turn: the sum rounds to a whole turn.
		{-1e-30f, 360.0f},
	};
	for (const Case &c : cases)
		EXPECT_EQ(WrapAngle360(c.m_flAngle), c.m_flExpected) << c.m_flAngle;
	// Negative zero equals zero in a comparison, so the table above cannot tell them apart; the
	// sign needs its own check.
	EXPECT_FALSE(std::signbit(WrapAngle360(-360.0f)));
}

TEST(WrapAngle360Test, HugeAndInfiniteAnglesEndInRange)
{
	// 2^40 degrees is a whole number of degrees; 2^40 mod 360 = 16.
	EXPECT_EQ(WrapAngle360(1099511627776.0f), 16.0f);
	// The negative angle is the complement of the one above: 360 - 16 = 344.
	EXPECT_EQ(WrapAngle360(-1099511627776.0f), 344.0f);
	// Floats this large lie much further apart than 360, so taking away one turn changes nothing
	// and a loop of subtractions would never end. Only the range is checked.
	const float largest = std::numeric_limits<float>::max();
	for (float angle : {largest, -largest})
	{
		float wrapped = WrapAngle360(angle);
		EXPECT_GE(wrapped, 0.0f) << angle;
		EXPECT_LE(wrapped, 360.0f) << angle;
	}
	// Infinity and NaN have no remainder after whole turns, so they give 0.
	EXPECT_EQ(WrapAngle360(std::numeric_limits<float>::infinity()), 0.0f);
	EXPECT_EQ(WrapAngle360(-std::numeric_limits<float>::infinity()), 0.0f);
	EXPECT_EQ(WrapAngle360(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(WrapAngle360Test, EachComponentOfAnAngleTriple)
{
	QAngle angles(-90.0f, 450.0f, 360.0f);
	WrapAngles360(angles);
	EXPECT_EQ(angles, QAngle(270.0f, 90.0f, 360.0f));
}

TEST(PositionInterpolatorByKindTest, EachKindIsMadeOnceAndShared)
{
	IPositionInterpolator *pRope = GetPositionInterpolatorByKind(2);
	ASSERT_NE(pRope, nullptr);
	EXPECT_EQ(GetPositionInterpolatorByKind(2), pRope);
	const char *pszName = nullptr;
	int nMinKey = 0, nMaxKey = 0;
	pRope->GetDetails(&pszName, &nMinKey, &nMaxKey);
	const char *pszRopeName = nullptr;
	// For kind 2, Create makes an object that the caller must release, so it is compared with the
	// shared one by name. Kinds 0 and 1 return the same object from both functions and are not
	// released here.
	IPositionInterpolator *pOwnRope = CreatePositionInterpolator(2);
	pOwnRope->GetDetails(&pszRopeName, &nMinKey, &nMaxKey);
	pOwnRope->Release();
	EXPECT_STREQ(pszName, pszRopeName);

	EXPECT_EQ(GetPositionInterpolatorByKind(0), CreatePositionInterpolator(0));
	EXPECT_EQ(GetPositionInterpolatorByKind(1), CreatePositionInterpolator(1));
	EXPECT_NE(GetPositionInterpolatorByKind(0), GetPositionInterpolatorByKind(1));
}

TEST(PositionInterpolatorByKindTest, UnknownKindsHaveNone)
{
	// Covers the first number on either side of the known kinds 0 to 2, and both ends of int.
	for (int kind : {-1, 3, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
		EXPECT_EQ(GetPositionInterpolatorByKind(kind), nullptr) << kind;
}
