// Bias and gain, easing, range compression and the splines.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/curves.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
class CurvesTest : public mathtest::CPortableRoutinesTest
{
};

TEST_F(CurvesTest, BiasAndGain)
{
	for (float amount : {0.2f, 0.5f, 0.8f})
	{
		EXPECT_NEAR(Bias(0.5f, amount), amount, 1e-4f) << amount;
		EXPECT_NEAR(Gain(0.25f, amount), 0.5f * Bias(0.5f, 1.0f - amount), 1e-6f) << amount;
		EXPECT_NEAR(Gain(0.5f, amount), 0.5f, 1e-6f) << amount;
		EXPECT_EQ(Bias(0.0f, amount), 0.0f);
		EXPECT_EQ(Bias(1.0f, amount), 1.0f);
	}
	// The cached exponent follows a change of amount.
	EXPECT_NEAR(Bias(0.25f, 0.5f), 0.25f, 1e-4f);
	EXPECT_NEAR(Bias(0.25f, 0.8f), std::pow(0.25f, std::log(0.8f) / std::log(0.5f)), 1e-4f);
}

TEST_F(CurvesTest, Easing)
{
	EXPECT_EQ(CosineEase(0.0f), 0.0f);
	EXPECT_FLOAT_EQ(CosineEase(0.5f), 0.5f);
	EXPECT_FLOAT_EQ(CosineEase(1.0f), 1.0f);
	EXPECT_EQ(RemapPeak(0.1f, 0.2f), 0.25f);
	EXPECT_FLOAT_EQ(RemapPeak(0.6f, 0.2f), 0.75f);
	EXPECT_FLOAT_EQ(CosineEaseTweaked(0.2f, 0.2f, 0.5f), 0.5f);
}

struct CompressCase
{
	float m_flValue, m_flMin, m_flMax, m_flBase;
	float m_flExpected;
};

TEST_F(CurvesTest, CompressRange)
{
	const CompressCase cases[] = {
		{5, 0, 10, 0, 5},        // the middle value is unchanged
		{8.5f, 0, 10, 0, 8.5f},  // so is the whole middle three quarters
		{100, 0, 10, 0, 10},     // far outside: the nearer end
		{-100, 0, 10, 0, 0},
		{3, 0, 10, 2, 3},        // base shifts the value into the range and back
		// The eased band: f = 0.9 gives g = 0.12 and the Hermite value 0.829632,
		// so h = 0.914816; f = 1.5 gives g = 0.6, 0.984 and h = 0.992.
		{9.5f, 0, 10, 0, 9.14816f},
		{0.5f, 0, 10, 0, 0.85184f},
		{12.5f, 0, 10, 0, 9.92f},
		{24, 10, 30, 5, 23.29632f}, // value + base = 29: f = 0.9 again
	};
	for (const CompressCase &c : cases)
		EXPECT_NEAR(CompressRange(c.m_flValue, c.m_flMin, c.m_flMax, c.m_flBase), c.m_flExpected, 1e-5f) << c.m_flValue;

	// Beyond three quarters the output eases toward the end without reaching it.
	float previous = CompressRange(8.75f, 0, 10, 0);
	for (float value = 9.0f; value < 12.5f; value += 0.25f)
	{
		const float compressed = CompressRange(value, 0, 10, 0);
		EXPECT_GT(compressed, previous) << value;
		EXPECT_LT(compressed, 10.0f) << value;
		previous = compressed;
	}
}

TEST_F(CurvesTest, HermiteSplines)
{
	float basis[4];
	HermiteBasis(0.5f, basis);
	EXPECT_EQ(basis[0], 0.5f);
	EXPECT_EQ(basis[1], 0.5f);
	EXPECT_EQ(basis[2], 0.125f);
	EXPECT_EQ(basis[3], -0.125f);

	EXPECT_EQ(HermiteSplineFloat(2, 6, 1, 1, 0), 2.0f);
	EXPECT_EQ(HermiteSplineFloat(2, 6, 1, 1, 1), 6.0f);
	// Evenly spaced points give a straight line through the middle pair.
	EXPECT_FLOAT_EQ(HermiteSpline3Float(0, 1, 2, 0.25f), 1.25f);

	Vector out;
	HermiteSpline3(Vector(0, 0, 0), Vector(1, 2, 3), Vector(2, 4, 6), 0.5f, out);
	EXPECT_TRUE(VectorNear(out, Vector(1.5f, 3, 4.5f), 1e-6f));
	HermiteSpline(Vector(0, 0, 0), Vector(4, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0), 0.5f, out);
	EXPECT_EQ(out, Vector(2, 0, 0));
}

TEST_F(CurvesTest, QuaternionHermiteRunsFromTheMiddleToTheLast)
{
	Quaternion q0, q1, q2;
	AxisAngleToQuaternion(Vector(0, 0, 1), 0, q0);
	AxisAngleToQuaternion(Vector(0, 0, 1), 30, q1);
	AxisAngleToQuaternion(Vector(0, 0, 1), 60, q2);
	Quaternion out;
	QuaternionHermite(q0, q1, q2, 0.0f, out);
	EXPECT_NEAR(QuaternionDot(out, q1), 1.0f, 1e-6f);
	QuaternionHermite(q0, q1, q2, 1.0f, out);
	EXPECT_NEAR(QuaternionDot(out, q2), 1.0f, 1e-6f);

	// Opposite signs of the same rotations give the same curve.
	const Quaternion minusQ0(-q0.x, -q0.y, -q0.z, -q0.w);
	Quaternion fromAligned, fromMinus;
	QuaternionHermite(q0, q1, q2, 0.4f, fromAligned);
	QuaternionHermite(minusQ0, q1, q2, 0.4f, fromMinus);
	EXPECT_EQ(fromAligned, fromMinus);
	EXPECT_NEAR(QuaternionDot(fromAligned, fromAligned), 1.0f, 1e-6f);
}

TEST_F(CurvesTest, CatmullRom)
{
	const Vector p1(0, 0, 0), p2(1, 1, 0), p3(2, 1, 0), p4(3, 0, 0);
	Vector out;
	CatmullRomSpline(p1, p2, p3, p4, 0.0f, out);
	EXPECT_EQ(out, p2);
	CatmullRomSpline(p1, p2, p3, p4, 1.0f, out);
	EXPECT_EQ(out, p3);
	CatmullRomTangent(p1, p2, p3, p4, 0.0f, out);
	EXPECT_EQ(out, (p3 - p1) * 0.5f);
	CatmullRomTangent(p1, p2, p3, p4, 1.0f, out);
	EXPECT_TRUE(VectorNear(out, (p4 - p2) * 0.5f, 1e-6f));

	// The normalised forms move the outer points to the middle span's size.
	Vector normalized, expected;
	CatmullRomSplineNormalized(Vector(-10, 0, 0), Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 30, 0), 0.5f, normalized);
	CatmullRomSpline(Vector(-1, 0, 0), Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), 0.5f, expected);
	EXPECT_TRUE(VectorNear(normalized, expected, 1e-5f));

	CatmullRomSplineNormalizedX(Vector(-4, 8, 0), Vector(0, 0, 0), Vector(2, 2, 0), Vector(3, 5, 0), 0.5f, normalized);
	CatmullRomSpline(Vector(-2, 4, 0), Vector(0, 0, 0), Vector(2, 2, 0), Vector(4, 8, 0), 0.5f, expected);
	EXPECT_TRUE(VectorNear(normalized, expected, 1e-5f));
	// Outer points level with their neighbours in x are kept.
	CatmullRomSplineNormalizedX(Vector(0, 8, 0), Vector(0, 0, 0), Vector(2, 2, 0), Vector(2, 5, 0), 0.5f, normalized);
	CatmullRomSpline(Vector(0, 8, 0), Vector(0, 0, 0), Vector(2, 2, 0), Vector(2, 5, 0), 0.5f, expected);
	EXPECT_EQ(normalized, expected);
}
} // namespace
