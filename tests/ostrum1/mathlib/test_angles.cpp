// Angle conventions, angle/vector conversions and angle arithmetic.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/vectormath.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
// Runs the angle and vector conversions against axes worked out by hand, then the angle helpers
// against tables of results. The conversion tests use the portable-routines fixture, while the
// arithmetic ones are plain tests that share only their row structs. Results are compared exactly
// where the same floats must come out, and with a tolerance where trigonometry rounds.
class AngleConversion : public mathtest::CPortableRoutinesTest
{
};

TEST_F(AngleConversion, ZeroAnglesGiveTheBaseAxes)
{
	Vector forward, right, up;
	AnglesToVectors(QAngle(0, 0, 0), &forward, &right, &up);
	EXPECT_EQ(forward, Vector(1, 0, 0));
	// With x forward and z up, +y lies to the left, so right is -y.
	EXPECT_EQ(right, Vector(0, -1, 0));
	EXPECT_EQ(up, Vector(0, 0, 1));
}

TEST_F(AngleConversion, SignConventions)
{
	const struct
	{
		QAngle m_Angles;
		Vector m_vecForward, m_vecRight, m_vecUp;
	} cases[] = {
		// Positive pitch looks down.
		{QAngle(90, 0, 0), Vector(0, 0, -1), Vector(0, -1, 0), Vector(1, 0, 0)},
		// Yaw turns from +x toward +y.
		{QAngle(0, 90, 0), Vector(0, 1, 0), Vector(1, 0, 0), Vector(0, 0, 1)},
		// Positive roll turns the right vector downward.
		{QAngle(0, 0, 90), Vector(1, 0, 0), Vector(0, 0, -1), Vector(0, -1, 0)},
	};
	for (const auto &c : cases)
	{
		Vector forward, right, up;
		AnglesToVectors(c.m_Angles, &forward, &right, &up);
		// The sine and cosine of a quarter turn are rounded in float, so a component may be near 0
		// without being 0.
		EXPECT_TRUE(VectorNear(forward, c.m_vecForward, 1e-6f));
		EXPECT_TRUE(VectorNear(right, c.m_vecRight, 1e-6f));
		EXPECT_TRUE(VectorNear(up, c.m_vecUp, 1e-6f));
	}
}

TEST_F(AngleConversion, ForwardOnlyAndTransposedFormsAgree)
{
	const QAngle angles(-31.5f, 147.25f, 12.0f);
	Vector forward, right, up, forwardOnly;
	AnglesToVectors(angles, &forward, &right, &up);
	AnglesToForward(angles, forwardOnly);
	EXPECT_EQ(forwardOnly, forward);

	Vector row0, row1, row2;
	AnglesToVectorsTransposed(angles, &row0, &row1, &row2);
	// Each row gathers one component of forward, left and up. The middle entry is negated because
	// the matrix column is left, not right.
	EXPECT_EQ(row0, Vector(forward.x, -right.x, up.x));
	EXPECT_EQ(row1, Vector(forward.y, -right.y, up.y));
	EXPECT_EQ(row2, Vector(forward.z, -right.z, up.z));

	// Null outputs are skipped.
	AnglesToVectors(angles, nullptr, nullptr, &up);
	AnglesToVectorsTransposed(angles, nullptr, &row1, nullptr);
}

TEST_F(AngleConversion, VectorToAnglesCases)
{
	// Pitch comes back in 0 to 360, so straight up is 270 rather than -90. For (-1, 0, 1) the yaw
	// is 180 and the pitch -45, given as 315. The zero vector gets the same answer as straight
	// down.
	const struct
	{
		Vector m_vecDirection;
		QAngle m_Expected;
	} cases[] = {
		{Vector(0, 0, 1), QAngle(270, 0, 0)},
		{Vector(0, 0, -1), QAngle(90, 0, 0)},
		{Vector(0, 0, 0), QAngle(90, 0, 0)},
		{Vector(0, -1, 0), QAngle(0, 270, 0)},
		{Vector(1, 0, 0), QAngle(0, 0, 0)},
		{Vector(-1, 0, 1), QAngle(315, 180, 0)},
		{Vector(1, 1, -1.41421356f), QAngle(45, 45, 0)},
	};
	for (const auto &c : cases)
	{
		for (auto convert : {VectorToAngles, VectorToAnglesPrecise})
		{
			// Starting from nonzero angles shows that the converter itself writes the zero roll.
			QAngle angles(1, 2, 3);
			convert(c.m_vecDirection, angles);
			EXPECT_NEAR(angles.x, c.m_Expected.x, 1e-4f);
			EXPECT_NEAR(angles.y, c.m_Expected.y, 1e-4f);
			EXPECT_EQ(angles.z, 0.0f);
		}
	}
}

TEST_F(AngleConversion, VectorToAnglesInvertsAnglesToForward)
{
	// Pitch stops at 85 either way, because at 90 forward has no horizontal part left to recover
	// the yaw from.
	for (float pitch = -85.0f; pitch <= 85.0f; pitch += 17.0f)
	{
		for (float yaw = 0.0f; yaw < 360.0f; yaw += 23.0f)
		{
			Vector forward;
			AnglesToForward(QAngle(pitch, yaw, 0), forward);
			QAngle back;
			VectorToAngles(forward, back);
			// A pitch of -85 comes back as 275, so the two are compared as angles, not as plain
			// numbers.
			EXPECT_NEAR(AngleDifference(back.x, pitch), 0.0f, 1e-3f) << pitch << " " << yaw;
			EXPECT_NEAR(AngleDifference(back.y, yaw), 0.0f, 1e-3f) << pitch << " " << yaw;
		}
	}
}

TEST_F(AngleConversion, BasisFromForwardIsOrthonormal)
{
	Vector right, up;
	// Straight down leaves the yaw open. The expected basis is the one for pitch 90 with yaw 0.
	BasisFromForward(Vector(0, 0, -1), right, up);
	EXPECT_EQ(right, Vector(0, -1, 0));
	EXPECT_EQ(up, Vector(1, 0, 0));

	Vector forward;
	AnglesToForward(QAngle(30, 60, 0), forward);
	BasisFromForward(forward, right, up);
	Vector expectedRight, expectedUp;
	// A forward vector carries no roll, so the matching basis is the one with roll 0.
	AnglesToVectors(QAngle(30, 60, 0), nullptr, &expectedRight, &expectedUp);
	EXPECT_TRUE(VectorNear(right, expectedRight, 1e-6f));
	EXPECT_TRUE(VectorNear(up, expectedUp, 1e-6f));
}

struct UnaryAngleCase
{
	float (*m_pfnOperation)(float);
	const char *m_pszName;
	float m_flInput;
	float m_flExpected;
};

TEST(AngleArithmetic, UnaryOperationsGiveTheStatedValues)
{
	// AngleMod cuts down to steps of 360/65536 degrees: 10 is 1820.4 steps, and 1820 of them make
	// 9.99755859375. NormalizeAngle keeps the sign of a half turn, so both 180 and -180 can come
	// out.
	const UnaryAngleCase cases[] = {
		{NormalizeAngle, "NormalizeAngle", 540.0f, 180.0f},
		{NormalizeAngle, "NormalizeAngle", -540.0f, -180.0f},
		{NormalizeAngle, "NormalizeAngle", 190.0f, -170.0f},
		{NormalizeAngle, "NormalizeAngle", -190.0f, 170.0f},
		{NormalizeAnglePositive, "NormalizeAnglePositive", -30.0f, 330.0f},
		{NormalizeAnglePositive, "NormalizeAnglePositive", 720.0f, 0.0f},
		{AngleMod, "AngleMod", 10.0f, 9.99755859375f},
		{AngleMod, "AngleMod", -1.0f, 359.000244140625f},
		{AngleMod, "AngleMod", 360.0f, 0.0f},
		{AngleMod, "AngleMod", 0.0f, 0.0f},
		// Beyond what an int holds the quantisation falls to 0, as the processor's conversion does.
		{AngleMod, "AngleMod", 1.0e30f, 0.0f},
		{AngleMod, "AngleMod", NAN, 0.0f},
	};
	for (const UnaryAngleCase &c : cases)
		EXPECT_EQ(c.m_pfnOperation(c.m_flInput), c.m_flExpected) << c.m_pszName << "(" << c.m_flInput << ")";
}

struct BinaryAngleCase
{
	float m_flA, m_flB;
	float m_flExpected;
};

TEST(AngleArithmetic, AngleDifferenceTakesTheShortWay)
{
	// The result is A minus B, wrapped. An exact half turn changes sign: 180 - 0 gives -180, and 0
	// - 180 gives 180.
	const BinaryAngleCase cases[] = {
		{190, 0, -170}, {0, 190, 170}, {180, 0, -180}, {0, 180, 180}, {10, 350, -340 + 360}, {725, 0, 5},
	};
	for (const BinaryAngleCase &c : cases)
		EXPECT_EQ(AngleDifference(c.m_flA, c.m_flB), c.m_flExpected) << c.m_flA << " " << c.m_flB;
}

TEST(AngleArithmetic, AngleDistanceCorrectsOnce)
{
	// At most one full turn is taken off, so 720 still leaves 360. Unlike AngleDifference, a
	// distance of exactly 180 stays 180.
	const BinaryAngleCase cases[] = {{190, 0, -170}, {0, 190, 170}, {180, 0, 180}, {720, 0, 360}};
	for (const BinaryAngleCase &c : cases)
		EXPECT_EQ(AngleDistance(c.m_flA, c.m_flB), c.m_flExpected) << c.m_flA << " " << c.m_flB;
}

TEST(AngleArithmetic, AnglesEqualWithinIsStrict)
{
	// The gap across the 0 seam is 2 degrees, and a tolerance of exactly 2 is not enough.
	EXPECT_TRUE(AnglesEqualWithin(359.0f, 1.0f, 2.5f));
	EXPECT_FALSE(AnglesEqualWithin(359.0f, 1.0f, 2.0f));
}

struct ApproachCase
{
	float m_flTarget, m_flValue, m_flStep;
	float m_flExpected;
};

TEST(AngleArithmetic, ApproachAngleCases)
{
	// The start value is quantised before the step is added: 350 becomes 349.99695, and 5 more
	// gives 354.99695. The sum is not wrapped, so 359 plus 10 ends above 360. A negative step
	// counts by its size.
	const ApproachCase cases[] = {
		{10, 350, 30, 9.99755859375f},
		{10, 350, 5, 354.9969482421875f},
		{100, 359, 10, 368.9947509765625f},
		{90, 0, 10, 10},
		{90, 0, -10, 10},
		{0, 90, 10, 80},
	};
	for (const ApproachCase &c : cases)
	{
		EXPECT_EQ(ApproachAngle(c.m_flTarget, c.m_flValue, c.m_flStep), c.m_flExpected)
			<< c.m_flTarget << " " << c.m_flValue << " " << c.m_flStep;
	}
}

TEST(AngleArithmetic, ApproachValueCases)
{
	// A target no further away than the step is reached exactly, never overshot.
	const ApproachCase cases[] = {{10, 0, 3, 3}, {-10, 0, 3, -3}, {2, 0, 3, 2}, {3, 0, 3, 3}};
	for (const ApproachCase &c : cases)
		EXPECT_EQ(ApproachValue(c.m_flTarget, c.m_flValue, c.m_flStep), c.m_flExpected);
}
} // namespace
