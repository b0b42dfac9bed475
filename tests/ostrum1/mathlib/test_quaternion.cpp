// Quaternions: conversions to and from angles and matrices over a grid of
// angles, composition, alignment, interpolation and the axis-angle form.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/frameangles.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
::testing::AssertionResult SameRotation(const Quaternion &a, const Quaternion &b, float tolerance)
{
	// q and -q are the same rotation, so the sign of the dot product is dropped. For unit
	// quaternions the dot is the cosine of half the angle between them: a tolerance of 1e-6 allows
	// about 0.16 degrees, 1e-5 about 0.5.
	const float dot = std::fabs(QuaternionDot(a, b));
	// Measuring the distance from 1 on both sides also fails quaternions whose length has drifted
	// upwards, and NaN fails the comparison too.
	if (std::fabs(dot - 1.0f) <= tolerance)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
										 << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

::testing::AssertionResult MatricesNear(const Matrix3x4 &a, const Matrix3x4 &b, float tolerance)
{
	// Only the 3x3 rotation part is compared; a test that cares about the translation column has
	// to check it separately.
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
		{
			// The negated <= makes a NaN element fail, where a plain > would let it through.
			if (!(std::fabs(a[i][j] - b[i][j]) <= tolerance))
				return ::testing::AssertionFailure() << "element " << i << "," << j << ": " << a[i][j] << " vs " << b[i][j];
		}
	}
	return ::testing::AssertionSuccess();
}

class QuaternionTest : public mathtest::CPortableRoutinesTest
{
};

TEST_F(QuaternionTest, AnglesMatrixAndQuaternionRoundTripOverAGrid)
{
	// Pitch runs from -85 to 85 and so stays off +-90, where yaw and roll turn about the same axis
	// and the angles read back would no longer be unique.
	for (float pitch = -85.0f; pitch < 90.0f; pitch += 17.0f)
	{
		for (float yaw = -175.0f; yaw <= 180.0f; yaw += 35.0f)
		{
			for (float roll = -170.0f; roll <= 180.0f; roll += 50.0f)
			{
				const QAngle angles(pitch, yaw, roll);
				Matrix3x4 fromAngles, fromQuaternion;
				AnglesOriginToMatrix3x4(angles, Vector(1, 2, 3), fromAngles);
				Quaternion q;
				AnglesToQuaternion(angles, q);
				EXPECT_NEAR(QuaternionDot(q, q), 1.0f, 1e-5f);
				QuaternionOriginToMatrix3x4(q, Vector(1, 2, 3), fromQuaternion);
				EXPECT_TRUE(MatricesNear(fromQuaternion, fromAngles, 2e-5f)) << pitch << " " << yaw << " " << roll;
				// MatricesNear skips the translation, so one element of it is checked here.
				EXPECT_EQ(fromQuaternion[2][3], 3.0f);

				QAngle back;
				QuaternionToAngles(q, back);
				// The angles are compared through their difference around the circle, since a roll
				// of 180 may come back as -180.
				for (int i = 0; i < 3; ++i)
					EXPECT_NEAR(AngleDifference(back[i], angles[i]), 0.0f, 2e-3f) << pitch << " " << yaw << " " << roll;

				Quaternion fromMatrix;
				Vector origin;
				Matrix3x4ToQuaternionOrigin(fromAngles, fromMatrix, origin);
				// The quaternion read from the matrix may have either sign, so it is compared as a
				// rotation and not by component.
				EXPECT_TRUE(SameRotation(fromMatrix, q, 1e-5f));
				EXPECT_EQ(origin, Vector(1, 2, 3));

				RadianAngles radians;
				QuaternionToRadianAngles(q, radians);
				Quaternion again;
				RadianAnglesToQuaternion(radians, again);
				EXPECT_TRUE(SameRotation(again, q, 1e-5f));
			}
		}
	}
}

TEST_F(QuaternionTest, ProductComposesRotationsLikeMatrices)
{
	Quaternion p, q, pq;
	AnglesToQuaternion(QAngle(10, 20, 30), p);
	AnglesToQuaternion(QAngle(-40, 75, 5), q);
	// The product has to follow the matrix order, p * q matching mp * mq; swapping the operands
	// gives a different rotation.
	QuaternionMultiply(p, q, pq);

	Matrix3x4 mp, mq, expected, actual;
	QuaternionToMatrix3x4(p, mp);
	QuaternionToMatrix3x4(q, mq);
	SetIdentityMatrix3x4(expected);
	ConcatMatrices3x4(mp, mq, expected);
	SetIdentityMatrix3x4(actual);
	QuaternionToMatrix3x4(pq, actual);
	EXPECT_TRUE(MatricesNear(actual, expected, 1e-5f));

	// Aliased outputs, and q aligned to p first.
	Quaternion aliased = p;
	// Output and first input are the same object, so the product must not overwrite a component it
	// still needs.
	QuaternionMultiply(aliased, q, aliased);
	EXPECT_EQ(aliased, pq);
	const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
	Quaternion fromNegated;
	// Since q is first aligned to p, q and -q give the very same components, not just the same
	// rotation; hence the exact comparison.
	QuaternionMultiply(p, negated, fromNegated);
	EXPECT_EQ(fromNegated, pq);
}

TEST_F(QuaternionTest, AlignPicksTheNearerSign)
{
	const Quaternion p(0, 0, 0, 1), q(0.1f, 0, 0, -0.99f);
	Quaternion out;
	// The dot product is -0.99, so q is flipped to bring it onto p's side.
	QuaternionAlign(p, q, out);
	EXPECT_EQ(out, Quaternion(-0.1f, -0.0f, -0.0f, 0.99f));
	// Now the dot product is positive, so the value must stay as it is, even when written over its
	// own input.
	QuaternionAlign(p, out, out);
	EXPECT_EQ(out, Quaternion(-0.1f, 0, 0, 0.99f));

	Quaternion sum;
	// The sum aligns q first: w is 1 + 0.99 = 1.99. Without the flip it would be 0.01, and x would
	// be +0.1.
	QuaternionAdd(p, q, sum);
	EXPECT_EQ(sum, Quaternion(-0.1f, 0, 0, 1.99f));
}

TEST_F(QuaternionTest, NormalizeLeavesZeroAlone)
{
	Quaternion zero(0, 0, 0, 0);
	// A zero quaternion has no direction to scale to; the returned length 0 is how a caller can
	// tell.
	EXPECT_EQ(QuaternionNormalize(zero), 0.0f);
	EXPECT_EQ(zero, Quaternion(0, 0, 0, 0));

	Quaternion q(0, 3, 0, 4);
	// The return value is the length before scaling, sqrt(9 + 16) = 5, which gives 3/5 and 4/5.
	EXPECT_EQ(QuaternionNormalize(q), 5.0f);
	EXPECT_EQ(q, Quaternion(0, 0.6f, 0, 0.8f));
}

TEST_F(QuaternionTest, SlerpOfOppositeSignsStaysOnTheRotation)
{
	Quaternion p;
	AnglesToQuaternion(QAngle(10, 70, -20), p);
	const Quaternion minusP(-p.x, -p.y, -p.z, -p.w);
	// A step of 0.125 is exact in binary, so the loop really reaches t = 1; steps of 0.1 would
	// accumulate rounding error.
	for (float t = 0.0f; t <= 1.0f; t += 0.125f)
	{
		Quaternion out;
		QuaternionSlerp(p, minusP, t, out);
		EXPECT_TRUE(SameRotation(out, p, 1e-6f)) << t;
	}
}

TEST_F(QuaternionTest, SlerpNoAlignOfExactOppositesTakesThePerpendicularPath)
{
	const Quaternion p(0.5f, 0.5f, 0.5f, 0.5f);
	const Quaternion q(-0.5f, -0.5f, -0.5f, -0.5f);
	Quaternion out;
	// The dot product is -1, so the sine that ordinary slerp divides by is zero and a separate
	// path is needed.
	QuaternionSlerpNoAlign(p, q, 0.5f, out);
	// At t = 0.5 both weights are sin(pi/4) = 0.7071.
	const float s = std::sin(0.25f * 3.14159265f);
	// The perpendicular quaternion is (-q.y, q.x, -q.w, q.z); w stays q.z.
	EXPECT_NEAR(out.x, s * 0.5f + s * 0.5f, 1e-6f);
	// The perpendicular's y is q.x = -0.5, which cancels p.y; its x and z are +0.5 and add up to
	// 0.7071.
	EXPECT_NEAR(out.y, s * 0.5f - s * 0.5f, 1e-6f);
	EXPECT_NEAR(out.z, s * 0.5f + s * 0.5f, 1e-6f);
	EXPECT_EQ(out.w, -0.5f);
}

TEST_F(QuaternionTest, SlerpAndBlendInterpolate)
{
	Quaternion p, q;
	AxisAngleToQuaternion(Vector(0, 0, 1), 0.0f, p);
	AxisAngleToQuaternion(Vector(0, 0, 1), 90.0f, q);
	Quaternion half, expected;
	AxisAngleToQuaternion(Vector(0, 0, 1), 45.0f, expected);
	QuaternionSlerp(p, q, 0.5f, half);
	EXPECT_TRUE(SameRotation(half, expected, 1e-6f));
	// At the midpoint a normalised linear blend agrees with slerp by symmetry. At 0.25 it would
	// give about 21.6 degrees instead of 22.5, so only slerp is checked there.
	QuaternionBlend(p, q, 0.5f, half);
	EXPECT_TRUE(SameRotation(half, expected, 1e-6f));

	QuaternionSlerp(p, q, 0.25f, half);
	AxisAngleToQuaternion(Vector(0, 0, 1), 22.5f, expected);
	EXPECT_TRUE(SameRotation(half, expected, 1e-6f));

	// Nearly equal inputs fall back to linear weights.
	QuaternionSlerp(q, q, 0.3f, half);
	EXPECT_TRUE(SameRotation(half, q, 1e-6f));

	Quaternion toward;
	QuaternionBlendTowardIdentity(q, 1.0f, toward);
	EXPECT_EQ(toward, Quaternion(0, 0, 0, 1));
	// With w negative the blend goes to (0, 0, 0, -1), also the identity rotation, rather than
	// passing through zero to reach +1.
	const Quaternion negativeW(q.x, q.y, q.z, -q.w);
	QuaternionBlendTowardIdentity(negativeW, 1.0f, toward);
	EXPECT_EQ(toward, Quaternion(0, 0, 0, -1));
}

TEST_F(QuaternionTest, BlendTowardIdentityPartWay)
{
	struct BlendCase
	{
		Quaternion m_Q;
		float m_flT;
		Quaternion m_Expected;
	};
	// xyz scaled by 1 - t, t added to w on w's side, then normalised:
	// (0.3, 0, 0, 0.9) / sqrt(0.9) and (0, 0.6, 0, 0.7) / sqrt(0.85).
	const BlendCase cases[] = {
		{Quaternion(0.6f, 0, 0, 0.8f), 0.5f, Quaternion(0.31622777f, 0, 0, 0.94868330f)},
		{Quaternion(0.6f, 0, 0, -0.8f), 0.5f, Quaternion(0.31622777f, 0, 0, -0.94868330f)},
		{Quaternion(0, 0.8f, 0, 0.6f), 0.25f, Quaternion(0, 0.65079137f, 0, 0.75925660f)},
		{Quaternion(0, 0.8f, 0, 0.6f), 0.0f, Quaternion(0, 0.8f, 0, 0.6f)},
	};
	for (const BlendCase &c : cases)
	{
		Quaternion out;
		// w is scaled by 1 - t as well before t is added: 0.8 * 0.5 + 0.5 = 0.9, and for w = -0.8
		// it is -0.4 - 0.5 = -0.9. Components are compared one by one because the sign of w is
		// part of the expected result.
		QuaternionBlendTowardIdentity(c.m_Q, c.m_flT, out);
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(out[i], c.m_Expected[i], 1e-6f) << "t " << c.m_flT << " component " << i;
	}
}

TEST_F(QuaternionTest, AngleBetween)
{
	Quaternion identity(0, 0, 0, 1), q;
	AnglesToQuaternion(QAngle(12, 34, 56), q);
	// Rounding can leave the dot product of q with itself slightly off 1, yet exactly 0 is
	// required.
	EXPECT_EQ(QuaternionAngleBetween(q, q), 0.0f);
	// A half turn has w = cos(90) = 0, up to rounding, so its dot product with the identity
	// vanishes. The axes are unit length, as the conversion needs for a unit quaternion.
	for (const Vector &axis : {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0.6f, 0, 0.8f)})
	{
		Quaternion half;
		AxisAngleToQuaternion(axis, 180.0f, half);
		EXPECT_NEAR(QuaternionAngleBetween(identity, half), 180.0f, 1e-3f);
	}
	Quaternion quarter;
	AxisAngleToQuaternion(Vector(0, 1, 0), -90.0f, quarter);
	// The angle between rotations has no sign: a turn of -90 is 90 away.
	EXPECT_NEAR(QuaternionAngleBetween(identity, quarter), 90.0f, 1e-3f);
}

TEST_F(QuaternionTest, AxisAngleForms)
{
	Vector axis;
	float degrees;
	// The identity has no axis, so the zero vector comes back and must not be used as a direction.
	QuaternionToAxisAngle(Quaternion(0, 0, 0, 1), axis, degrees);
	EXPECT_EQ(degrees, 0.0f);
	EXPECT_EQ(axis, Vector(0, 0, 0));

	// w rounded just past 1 still gives angle 0, not NaN.
	QuaternionToAxisAngle(Quaternion(0, 0, 0, 1.0000001f), axis, degrees);
	EXPECT_EQ(degrees, 0.0f);

	Quaternion q;
	AxisAngleToQuaternion(Vector(0, 0, 1), 270.0f, q);
	QuaternionToAxisAngle(q, axis, degrees);
	// The axis is kept and the angle brought within half a turn: 270 - 360 = -90.
	EXPECT_NEAR(degrees, -90.0f, 1e-3f);
	EXPECT_TRUE(VectorNear(axis, Vector(0, 0, 1), 1e-6f));
}

TEST_F(QuaternionTest, ScaleByMinusOneIsTheInverse)
{
	Quaternion q, inverse, product;
	AnglesToQuaternion(QAngle(30, -20, 10), q);
	// Scaling multiplies the angle about an unchanged axis, so -1 turns back by the same amount
	// and 0.5 below makes 30 degrees out of 60.
	QuaternionScale(q, -1.0f, inverse);
	QuaternionMultiply(q, inverse, product);
	EXPECT_TRUE(SameRotation(product, Quaternion(0, 0, 0, 1), 1e-6f));

	Quaternion halfway, expected;
	AxisAngleToQuaternion(Vector(1, 0, 0), 60.0f, q);
	QuaternionScale(q, 0.5f, halfway);
	AxisAngleToQuaternion(Vector(1, 0, 0), 30.0f, expected);
	EXPECT_TRUE(SameRotation(halfway, expected, 1e-6f));
}

TEST_F(QuaternionTest, RotationDeltaAxisAngleCarriesSourceOntoDestination)
{
	const QAngle src(20, 30, 40), dest(-10, 100, 5);
	Vector axis;
	float degrees;
	RotationDeltaAxisAngle(src, dest, axis, degrees);
	Quaternion delta, srcQuat, destQuat, carried;
	// Rebuilding the delta from its axis and angle lets the test check what it does to the source,
	// without relying on one particular axis and sign.
	AxisAngleToQuaternion(axis, degrees, delta);
	AnglesToQuaternion(src, srcQuat);
	AnglesToQuaternion(dest, destQuat);
	// The delta is taken in the source's own frame: src * delta = dest.
	QuaternionMultiply(srcQuat, delta, carried);
	EXPECT_TRUE(SameRotation(carried, destQuat, 1e-5f));
}

TEST_F(QuaternionTest, BasisToQuaternionMatchesTheAngles)
{
	const QAngle angles(15, -120, 33);
	Vector forward, right, up;
	AnglesToVectors(angles, &forward, &right, &up);
	Quaternion fromBasis, fromAngles;
	BasisToQuaternion(forward, right, up, fromBasis);
	AnglesToQuaternion(angles, fromAngles);
	// The same angles reach a quaternion by two routes, through the direction vectors and
	// directly; only the rotation has to agree, not the sign.
	EXPECT_TRUE(SameRotation(fromBasis, fromAngles, 1e-5f));
}
} // namespace
