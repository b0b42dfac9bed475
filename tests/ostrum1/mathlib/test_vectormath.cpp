// Plain vector arithmetic and bounds accumulation.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/scalarmath.h"
#include "ostrum1/mathlib/vectormath.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
TEST(VectorMath, CrossProductFollowsTheRightHand)
{
	Vector out;
	CrossProduct(Vector(1, 0, 0), Vector(0, 1, 0), out);
	EXPECT_EQ(out, Vector(0, 0, 1));
	// The components all differ, so a swapped term or sign would show; the result is (-3, 6, -3).
	CrossProduct(Vector(2, 3, 4), Vector(5, 6, 7), out);
	EXPECT_EQ(out, Vector(3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5));
}

TEST(VectorMath, MultiplyAddScaleAndAbsoluteDot)
{
	Vector out;
	VectorMultiplyAdd(Vector(1, 2, 3), 2.0f, Vector(1, -1, 0.5f), out);
	EXPECT_EQ(out, Vector(3, 0, 4));

	Vector v(1, 1, 1);
	// MulAdd takes the direction before the scale, VectorMultiplyAdd the scale before the
	// direction. Both compute 1 + 2 * 1, 2 - 2 * 1 and 3 + 2 * 0.5.
	v.MulAdd(Vector(1, 2, 3), Vector(1, -1, 0.5f), 2.0f);
	EXPECT_EQ(v, Vector(3, 0, 4));

	Vector2D planar(0, 0);
	planar.MulAdd(Vector2D(1, 2), Vector2D(3, 4), 0.5f);
	EXPECT_EQ(planar, Vector2D(2.5f, 4.0f));

	VectorScale(Vector(1, -2, 3), -2.0f, out);
	EXPECT_EQ(out, Vector(-2, 4, -6));

	// Each product loses its sign before the sum, giving 32; the ordinary dot product would be -4
	// + 10 - 18 = -12.
	EXPECT_FLOAT_EQ(DotProductAbs(Vector(1, -2, 3), Vector(-4, -5, -6)), 4.0f + 10.0f + 18.0f);
}

TEST(VectorMath, VectorsEqualIsExact)
{
	EXPECT_TRUE(VectorsEqual(Vector(1, 2, 3), Vector(1, 2, 3)));
	// Components compare as floats, not as bits: the two zeros are equal, while NaN below differs
	// even from itself.
	EXPECT_TRUE(VectorsEqual(Vector(0.0f, 0, 0), Vector(-0.0f, 0, 0)));
	EXPECT_FALSE(VectorsEqual(Vector(1, 2, 3), Vector(1, 2, 3.0000002f)));
	EXPECT_FALSE(VectorsEqual(Vector(NAN, 0, 0), Vector(NAN, 0, 0)));

	const float a[3] = {1, 2, 3}, b[3] = {1, 2, 3}, c[3] = {1, 2, 4};
	EXPECT_TRUE(VectorsEqual(a, b));
	EXPECT_FALSE(VectorsEqual(a, c));
}

TEST(VectorMath, RoundToIntTiesToEven)
{
	// Adding a half and truncating would turn 2.5 into 3; ties to even gives 2.
	const struct
	{
		float m_flValue;
		int m_nExpected;
	} cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.4999998f, 2}, {-2.6f, -3}};
	for (const auto &c : cases)
		EXPECT_EQ(RoundToInt(c.m_flValue), c.m_nExpected) << c.m_flValue;
}

TEST(VectorMath, TruncateToIntOutsideTheIntRangeGivesIntMin)
{
	EXPECT_EQ(TruncateToInt(-2.9f), -2);
	// Both directions of overflow give INT_MIN, so a huge positive value comes back negative
	// instead of clamped to INT_MAX.
	EXPECT_EQ(TruncateToInt(3.0e9f), INT_MIN);
	EXPECT_EQ(TruncateToInt(-3.0e9f), INT_MIN);
	EXPECT_EQ(TruncateToInt(NAN), INT_MIN);
}

TEST(VectorMath, RotateAboutZInPlace)
{
	Vector v(1, 0, 5);
	// Input and output are the same vector, so the old x must still be at hand when y is computed.
	RotateVectorAboutZ(v, 90.0f, v);
	EXPECT_TRUE(VectorNear(v, Vector(0, 1, 5), 1e-6f));

	Vector out;
	RotateVectorAboutZ(Vector(1, 1, -2), 180.0f, out);
	EXPECT_TRUE(VectorNear(out, Vector(-1, -1, -2), 1e-6f));
}

TEST(VectorMath, BoundsStartEmptyAndGrowPerComponent)
{
	Vector mins, maxs;
	// The corners start inside out, so a first point within +-99999 replaces both of them.
	InitEmptyBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(99999, 99999, 99999));
	EXPECT_EQ(maxs, Vector(-99999, -99999, -99999));

	// The first point sets both corners, even on one axis at once.
	ExtendBounds(Vector(1, 2, 3), mins, maxs);
	EXPECT_EQ(mins, Vector(1, 2, 3));
	EXPECT_EQ(maxs, Vector(1, 2, 3));

	// Here x lowers only the minimum, y raises only the maximum, and z changes neither.
	ExtendBounds(Vector(-1, 5, 3), mins, maxs);
	EXPECT_EQ(mins, Vector(-1, 2, 3));
	EXPECT_EQ(maxs, Vector(1, 5, 3));
}
} // namespace
