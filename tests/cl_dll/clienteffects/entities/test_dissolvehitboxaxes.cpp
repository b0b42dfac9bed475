// Where on a hitbox a dissolving body's sparks start, as the view sees the box.
#include "cl_dll/clienteffects/entities/dissolvehitboxaxes.h"

#include "ostrum1/mathlib/matrix3x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectDissolveVector(const Vector &actual, const Vector &expected)
{
	EXPECT_NEAR(actual.x, expected.x, 1e-4f);
	EXPECT_NEAR(actual.y, expected.y, 1e-4f);
	EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A bone at (100, 0, 0) with its axes along the world's.
Matrix3x4 DissolveTestBone()
{
	Matrix3x4 bone;
	SetIdentityMatrix3x4(bone);
	SetMatrixColumn(Vector(100.0f, 0.0f, 0.0f), 3, bone);
	return bone;
}

struct DissolveFaceCase
{
	const char *m_pszName;
	Vector m_vecView;
	Vector m_vecHalfAxisA;
	Vector m_vecHalfAxisB;
};

TEST(DissolveHitboxAxes, AxesAcrossTheLineOfSight)
{
	// A 4 x 20 x 30 box around (102, 0, 0).
	const Vector mins(0.0f, -10.0f, -15.0f);
	const Vector maxs(4.0f, 10.0f, 15.0f);
	const DissolveFaceCase cases[] = {
		{"seen along x: y and z", Vector(500.0f, 0.0f, 0.0f), Vector(0.0f, 20.0f, 0.0f), Vector(0.0f, 0.0f, 30.0f)},
		{"seen along y: z and x", Vector(102.0f, 500.0f, 0.0f), Vector(0.0f, 0.0f, 30.0f), Vector(5.0f, 0.0f, 0.0f)},
		{"seen along z: x and y", Vector(102.0f, 0.0f, -500.0f), Vector(5.0f, 0.0f, 0.0f), Vector(0.0f, 20.0f, 0.0f)},
	};
	for (const DissolveFaceCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		const DissolveHitboxFace face = DissolveHitboxFaceFor(DissolveTestBone(), mins, maxs, c.m_vecView);
		ExpectDissolveVector(face.m_vecCenter, Vector(102.0f, 0.0f, 0.0f));
		ExpectDissolveVector(face.m_vecHalfAxisA, c.m_vecHalfAxisA);
		ExpectDissolveVector(face.m_vecHalfAxisB, c.m_vecHalfAxisB);
	}
}

TEST(DissolveHitboxAxes, XKeepsATieWithYAsTheDepth)
{
	// Seen from the diagonal between x and y: x is the depth, so y and z span the face.
	const Vector mins(-1.0f, -1.0f, -1.0f);
	const Vector maxs(1.0f, 1.0f, 1.0f);
	const DissolveHitboxFace face =
		DissolveHitboxFaceFor(DissolveTestBone(), mins, maxs, Vector(200.0f, 100.0f, 0.0f));
	EXPECT_NEAR(face.m_vecHalfAxisA.z, 0.0f, 1e-4f);
	EXPECT_GT(face.m_vecHalfAxisA.y, 0.0f);
	EXPECT_LT(face.m_vecHalfAxisA.x, 0.0f);
	ExpectDissolveVector(face.m_vecHalfAxisB, Vector(0.0f, 0.0f, 5.0f));
}

TEST(DissolveHitboxAxes, TurnedBoneAndDepthExtentWidenTheFace)
{
	// The bone turned a quarter about z: its forward is the world's y, its left
	// the world's -x. Seen from a slant above +x, the bone's left and up face
	// the view alike; the left (the earlier axis) keeps the depth, and its
	// extent widens the up axis's span on screen.
	Matrix3x4 bone;
	Matrix3x4FromAxes(bone, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(-1.0f, 0.0f, 0.0f),
					  Vector(0.0f, 0.0f, 1.0f));
	const Vector mins(-20.0f, -10.0f, -5.0f);
	const Vector maxs(20.0f, 10.0f, 5.0f);
	const DissolveHitboxFace face = DissolveHitboxFaceFor(bone, mins, maxs, Vector(1000.0f, 0.0f, 1000.0f));
	ExpectDissolveVector(face.m_vecCenter, Vector(0.0f, 0.0f, 0.0f));
	// Up freed of the line of sight, (-1, 0, 1) / sqrt 2, spanning (10 + 20) / sqrt 2.
	ExpectDissolveVector(face.m_vecHalfAxisA, Vector(-15.0f, 0.0f, 15.0f));
	ExpectDissolveVector(face.m_vecHalfAxisB, Vector(0.0f, 40.0f, 0.0f));
}

TEST(DissolveHitboxAxes, ViewAtTheCentreStillGivesFiniteAxes)
{
	const Vector mins(-1.0f, -1.0f, -1.0f);
	const Vector maxs(1.0f, 1.0f, 1.0f);
	const DissolveHitboxFace face = DissolveHitboxFaceFor(DissolveTestBone(), mins, maxs, Vector(100.0f, 0.0f, 0.0f));
	EXPECT_TRUE(std::isfinite(face.m_vecHalfAxisA.Length()));
	EXPECT_TRUE(std::isfinite(face.m_vecHalfAxisB.Length()));
	EXPECT_NEAR(face.m_vecHalfAxisA.Length(), 5.0f, 1e-4f);
}
} // namespace
