// Integer helpers and quadratic equations.
#include "ostrum1/mathlib/intmath.h"
#include "ostrum1/mathlib/polynomial.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Runs integer, floor-division, denormal and quadratic helpers over tables of inputs with known
// answers. The rows include zeros, negatives and the ends of the int range, where a helper has to
// settle on some answer. The quadratic fits are checked by recovering the coefficients of a known
// curve from three of its points.
struct IntCase
{
	int m_nInput;
	int m_nExpected;
};

TEST(IntMath, PowersOfTwo)
{
	// The logarithm is rounded down, so 7 gives 2. An input of 0 gives 0, the same as 1 does.
	for (const IntCase &c : {IntCase{0, 0}, IntCase{1, 0}, IntCase{2, 1}, IntCase{3, 1}, IntCase{4, 2}, IntCase{7, 2},
							 IntCase{1024, 10}, IntCase{INT_MAX, 30}})
		EXPECT_EQ(IntegerLog2(c.m_nInput), c.m_nExpected) << c.m_nInput;

	// Inputs below 1 give 1. For INT_MAX the next power, 2^31, does not fit an int, and the result
	// is 2^30, less than the input.
	for (const IntCase &c : {IntCase{-5, 1}, IntCase{0, 1}, IntCase{1, 1}, IntCase{2, 2}, IntCase{3, 4}, IntCase{8, 8},
							 IntCase{9, 16}, IntCase{INT_MAX, 1 << 30}})
		EXPECT_EQ(SmallestPowerOfTwoAtLeast(c.m_nInput), c.m_nExpected) << c.m_nInput;

	// Strictly below: 8 gives 4. No power lies below 1, so 0 and 1 give 0.
	for (const IntCase &c : {IntCase{0, 0}, IntCase{1, 0}, IntCase{2, 1}, IntCase{8, 4}, IntCase{9, 8}})
		EXPECT_EQ(LargestPowerOfTwoBelow(c.m_nInput), c.m_nExpected) << c.m_nInput;
}

TEST(IntMath, PowersAndDivisors)
{
	EXPECT_EQ(IntPower(3.0f, 0), 1.0f);
	EXPECT_EQ(IntPower(3.0f, 5), 243.0f);
	EXPECT_EQ(IntPower(2.0f, -3), 0.125f);
	// INT_MIN has no positive counterpart in an int, which makes it the hardest exponent to
	// negate.
	EXPECT_EQ(IntPower(1.0f, INT_MIN), 1.0f);
	EXPECT_EQ(PowFloat(9.0f, 0.5f), 3.0f);

	EXPECT_EQ(GreatestCommonDivisor(12, 18), 6);
	EXPECT_EQ(GreatestCommonDivisor(18, 12), 6);
	EXPECT_EQ(GreatestCommonDivisor(7, 0), 7);
	EXPECT_EQ(GreatestCommonDivisor(0, 7), 7);
	EXPECT_EQ(GreatestCommonDivisor(17, 5), 1);
}

struct FloorDivCase
{
	double m_flNumerator, m_flDenominator;
	int m_nQuotient, m_nRemainder;
};

TEST(IntMath, FloorDivMod)
{
	// The quotient rounds down, not toward zero: -7 / 3 is -3, leaving the remainder -7 + 9 = 2.
	const FloorDivCase cases[] = {
		{7, 3, 2, 1}, {6, 3, 2, 0}, {-7, 3, -3, 2}, {-6, 3, -2, 0}, {-1, 4, -1, 3}, {0, 5, 0, 0},
		// Nothing divides by zero.
		{7, 0, 0, 0}, {-7, 0, 0, 0}, {0, 0, 0, 0},
		// Quotients an int cannot hold saturate.
		{1e12, 1, INT_MAX, 0}, {-1e12, 1, INT_MIN, 0}, {5e9, 0.5, INT_MAX, 0},
		// So does a remainder: -5 mod 1e12 is 1e12 - 5.
		{-5, 1e12, -1, INT_MAX},
	};
	for (const FloorDivCase &c : cases)
	{
		// Neither is initialised, so FloorDivMod has to write both, even for a denominator of 0.
		int quotient, remainder;
		FloorDivMod(c.m_flNumerator, c.m_flDenominator, quotient, remainder);
		EXPECT_EQ(quotient, c.m_nQuotient) << c.m_flNumerator << " / " << c.m_flDenominator;
		EXPECT_EQ(remainder, c.m_nRemainder) << c.m_flNumerator << " / " << c.m_flDenominator;
	}
}

TEST(IntMath, Denormals)
{
	EXPECT_TRUE(IsDenormal(1e-40f));
	EXPECT_TRUE(IsDenormal(-1e-40f));
	EXPECT_FALSE(IsDenormal(0.0f));
	EXPECT_FALSE(IsDenormal(-0.0f));
	// This is the smallest normal float, just outside the denormal range.
	EXPECT_FALSE(IsDenormal(1.17549435e-38f));
	EXPECT_FALSE(IsDenormal(1.0f));
}

struct QuadraticCase
{
	float m_flA, m_flB, m_flC;
	bool m_bSolvable;
	float m_flR1, m_flR2;
};

TEST(Polynomial, SolveQuadratic)
{
	// The root with the added square root comes first, so a negative leading coefficient swaps the
	// order. With A zero the equation is linear and both roots are equal; all zeros count as
	// solvable with root 0.
	const QuadraticCase cases[] = {
		{1, -3, 2, true, 2, 1},
		{-1, 3, -2, true, 1, 2},
		{1, 0, 1, false, 0, 0},
		{0, 2, -4, true, 2, 2},
		{0, 0, 0, true, 0, 0},
		{0, 0, 1, false, 0, 0},
		{1, -2, 1, true, 1, 1},
	};
	for (const QuadraticCase &c : cases)
	{
		float r1 = -7, r2 = -7;
		EXPECT_EQ(SolveQuadratic(c.m_flA, c.m_flB, c.m_flC, r1, r2), c.m_bSolvable) << c.m_flA << " " << c.m_flB << " " << c.m_flC;
		if (c.m_bSolvable)
		{
			EXPECT_EQ(r1, c.m_flR1);
			EXPECT_EQ(r2, c.m_flR2);
		}
	}
}

TEST(Polynomial, FitThroughThreePoints)
{
	float A, B, C;
	// The points lie on 3x^2 - 2x + 1, which is 6 at -1, 1 at 0 and 9 at 2.
	ASSERT_TRUE(FitQuadratic3(-1, 6, 0, 1, 2, 9, A, B, C));
	EXPECT_FLOAT_EQ(A, 3.0f);
	EXPECT_FLOAT_EQ(B, -2.0f);
	EXPECT_FLOAT_EQ(C, 1.0f);
	// Two points share x = 1, so no single curve is fixed.
	EXPECT_FALSE(FitQuadratic3(1, 1, 1, 2, 3, 4, A, B, C));

	// The same curve, now fitted to 1/y.
	ASSERT_TRUE(FitReciprocalQuadratic3(-1, 1.0f / 6, 0, 1, 2, 1.0f / 9, A, B, C));
	EXPECT_NEAR(A, 3.0f, 1e-5f);
	EXPECT_NEAR(B, -2.0f, 1e-5f);
	EXPECT_NEAR(C, 1.0f, 1e-5f);
	// A y of 0 has no reciprocal.
	EXPECT_FALSE(FitReciprocalQuadratic3(-1, 0, 0, 1, 2, 1, A, B, C));
	EXPECT_FALSE(FitReciprocalQuadratic3(2, 1, 0, 1, 2, 3, A, B, C));
}
} // namespace
