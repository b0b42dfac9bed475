// 3x4 transforms: building from angles and back, concatenation and inversion,
// transforming points and boxes, and angles between frames.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/frameangles.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/planes.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <gtest/gtest.h>
#include <vector>

using mathtest::VectorNear;

namespace
{
::testing::AssertionResult MatrixNear(const Matrix3x4 &a, const Matrix3x4 &b, float tolerance)
{
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 4; ++j)
		{
			// Written as a negated "within tolerance" so that a NaN element fails; a plain
			// "greater than" test would let it through. A tolerance of 0 demands equal values.
			if (!(std::fabs(a[i][j] - b[i][j]) <= tolerance))
				return ::testing::AssertionFailure() << "element " << i << "," << j << ": " << a[i][j] << " vs " << b[i][j];
		}
	}
	return ::testing::AssertionSuccess();
}

::testing::AssertionResult AnglesNear(const QAngle &a, const QAngle &b, float tolerance)
{
	for (int i = 0; i < 3; ++i)
	{
		// The difference is taken with AngleDifference and not by plain subtraction, since a roll
		// of 180 may come back from a matrix as -180, the same orientation.
		if (!(std::fabs(AngleDifference(a[i], b[i])) <= tolerance))
		{
			return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
												 << b.y << ", " << b.z << ")";
		}
	}
	return ::testing::AssertionSuccess();
}

// Pitch inside (-90, 90), yaw and roll inside (-180, 180].
std::vector<QAngle> AngleGrid()
{
	std::vector<QAngle> grid;
	// Pitch runs from -85 to 85 and stops short of straight up and down, where yaw and roll turn
	// about the same axis and cannot be told apart. That case has its own test below.
	for (float pitch = -85.0f; pitch < 90.0f; pitch += 17.0f)
	{
		for (float yaw = -175.0f; yaw <= 180.0f; yaw += 35.0f)
		{
			for (float roll = -170.0f; roll <= 180.0f; roll += 50.0f)
				grid.emplace_back(pitch, yaw, roll);
		}
	}
	return grid;
}

class Matrix3x4Test : public mathtest::CPortableRoutinesTest
{
};

TEST_F(Matrix3x4Test, ColumnsAreTheAngleVectors)
{
	const QAngle angles(20, 130, -40);
	Matrix3x4 m;
	// Column 3 holds the origin, columns 0 to 2 the rotated axes.
	AnglesOriginToMatrix3x4(angles, Vector(1, 2, 3), m);
	Vector forward, right, up, column;
	AnglesToVectors(angles, &forward, &right, &up);
	GetMatrixColumn(m, 0, column);
	EXPECT_TRUE(VectorNear(column, forward, 1e-6f));
	GetMatrixColumn(m, 1, column);
	// Column 1 points left while AnglesToVectors returns right, hence the minus sign.
	EXPECT_TRUE(VectorNear(column, -right, 1e-6f));
	GetMatrixColumn(m, 2, column);
	EXPECT_TRUE(VectorNear(column, up, 1e-6f));
	GetMatrixColumn(m, 3, column);
	EXPECT_EQ(column, Vector(1, 2, 3));
}

TEST_F(Matrix3x4Test, AnglesRoundTripThroughTheMatrix)
{
	// The trip in degrees is compared angle by angle. The radian trip compares the rebuilt
	// matrices instead, which does not depend on the order in which RadianAngles keeps its
	// components.
	for (const QAngle &angles : AngleGrid())
	{
		Matrix3x4 m;
		AnglesToMatrix3x4(angles, m);
		QAngle back;
		Matrix3x4ToAngles(m, back);
		EXPECT_TRUE(AnglesNear(back, angles, 2e-3f));

		RadianAngles radians;
		Matrix3x4ToRadianAngles(m, radians);
		Matrix3x4 again;
		RadianAnglesToMatrix3x4(radians, again);
		EXPECT_TRUE(MatrixNear(again, m, 1e-5f));
	}
}

TEST_F(Matrix3x4Test, StraightDownReportsTheTurnAsYaw)
{
	// At pitch 90 only yaw minus roll shapes the matrix. The conversion reports that whole turn as
	// yaw, 30 - 10 = 20, and sets roll to 0.
	Matrix3x4 m;
	AnglesToMatrix3x4(QAngle(90, 30, 10), m);
	QAngle back;
	Matrix3x4ToAngles(m, back);
	EXPECT_NEAR(back.x, 90.0f, 1e-3f);
	EXPECT_NEAR(back.y, 20.0f, 1e-3f);
	EXPECT_EQ(back.z, 0.0f);
}

TEST_F(Matrix3x4Test, InverseMatricesUndoTheForwardOnes)
{
	const QAngle angles(-33, 71, 12);
	const Vector origin(5, -6, 7);
	Matrix3x4 m, inverse, product, identity;
	SetIdentityMatrix3x4(identity);

	AnglesOriginToMatrix3x4(angles, origin, m);
	// Built directly from the angles and origin, so it is checked first by multiplication and then
	// serves as the reference for InvertMatrix3x4.
	AnglesOriginToInverseMatrix3x4(angles, origin, inverse);
	ConcatMatrices3x4(inverse, m, product);
	EXPECT_TRUE(MatrixNear(product, identity, 1e-5f));

	// In place.
	Matrix3x4 inPlace = m;
	// Input and output are one object. The rotation is transposed and the new translation depends
	// on the old rotation, so the source values must be read before they are overwritten.
	InvertMatrix3x4(inPlace, inPlace);
	EXPECT_TRUE(MatrixNear(inPlace, inverse, 1e-5f));

	// The inverse is now rebuilt without an origin, and the product is taken in the other order,
	// so both sides of the inverse get covered.
	AnglesToInverseMatrix3x4(angles, inverse);
	AnglesToMatrix3x4(angles, m);
	ConcatMatrices3x4(m, inverse, product);
	EXPECT_TRUE(MatrixNear(product, identity, 1e-6f));

	// The variable product serves only as scratch output here. The radian and degree builders must
	// agree on the same inverse rotation.
	RadianAnglesToInverseMatrix3x4(RadianAngles(angles), product);
	EXPECT_TRUE(MatrixNear(product, inverse, 1e-5f));
}

TEST_F(Matrix3x4Test, ConcatenationWithAliasedOutput)
{
	Matrix3x4 a, squared, expected;
	AnglesOriginToMatrix3x4(QAngle(10, 20, 30), Vector(1, 2, 3), a);
	ConcatMatrices3x4(a, a, expected);

	// Composing a with itself moves a point twice.
	Vector once, twice, direct;
	// The product is checked against its meaning and not against another matrix: one pass through
	// a * a must land where two passes through a do.
	TransformPoint(Vector(4, 5, 6), a, once);
	TransformPoint(once, a, twice);
	TransformPoint(Vector(4, 5, 6), expected, direct);
	EXPECT_TRUE(VectorNear(direct, twice, 1e-4f));

	squared = a;
	// All three arguments are the same object. The tolerance is 0 because aliasing must not change
	// a single result, only where it is stored.
	ConcatMatrices3x4(squared, squared, squared);
	EXPECT_TRUE(MatrixNear(squared, expected, 0.0f));

	Matrix3x4 b;
	AnglesOriginToMatrix3x4(QAngle(-5, 50, 0), Vector(0, 0, 1), b);
	ConcatMatrices3x4(a, b, expected);
	// The output replaces the left operand in one call and the right operand in the other. The
	// first call leaves right untouched, and the second takes the original a, so both start from
	// fresh operands.
	Matrix3x4 left = a, right = b;
	ConcatMatrices3x4(left, right, left);
	ConcatMatrices3x4(a, right, right);
	EXPECT_TRUE(MatrixNear(left, expected, 0.0f));
	EXPECT_TRUE(MatrixNear(right, expected, 0.0f));
}

TEST_F(Matrix3x4Test, RotationProductMatchesTheMatrixProduct)
{
	Matrix3x4 a, b, ab;
	AnglesToMatrix3x4(QAngle(10, 20, 30), a);
	AnglesToMatrix3x4(QAngle(-40, 50, 60), b);
	ConcatMatrices3x4(a, b, ab);
	// The 3x3 form works on plain arrays, so the rotation parts are copied out. The angles carry
	// no origin, which leaves the fourth column out of the comparison.
	float ra[3][3], rb[3][3], out[3][3];
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
		{
			ra[i][j] = a[i][j];
			rb[i][j] = b[i][j];
		}
	}
	ConcatRotations3x3(ra, rb, out);
	// Overwrites the first operand; the exact comparison below shows that the result does not
	// depend on it.
	ConcatRotations3x3(ra, rb, ra);
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
		{
			EXPECT_NEAR(out[i][j], ab[i][j], 1e-6f);
			EXPECT_EQ(ra[i][j], out[i][j]);
		}
	}
}

TEST_F(Matrix3x4Test, ForwardToMatrixBuildsAnOrthonormalFrame)
{
	Matrix3x4 m;
	SetIdentityMatrix3x4(m);
	// A mark in the translation column: building the frame may write only the three axis columns,
	// and the 9 must still be there afterwards.
	m[1][3] = 9.0f;
	Vector forward(1, 1, 1);
	VectorNormalize(forward);
	ForwardToMatrix3x4(forward, m);
	Vector f, l, u;
	GetMatrixColumn(m, 0, f);
	GetMatrixColumn(m, 1, l);
	GetMatrixColumn(m, 2, u);
	EXPECT_EQ(f, forward);
	EXPECT_NEAR(DotProduct(f, l), 0.0f, 1e-6f);
	EXPECT_NEAR(DotProduct(u, l), 0.0f, 1e-6f);
	// Left is kept horizontal, so the frame has no roll, and up follows as forward cross left.
	EXPECT_NEAR(l.z, 0.0f, 1e-6f);
	EXPECT_TRUE(VectorNear(CrossProduct(f, l), u, 1e-6f));
	EXPECT_EQ(m[1][3], 9.0f);

	// Looking straight up leaves no horizontal direction to derive left from, so a fixed left (0,
	// 1, 0) is used. Up is then (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
	ForwardToMatrix3x4(Vector(0, 0, 1), m);
	GetMatrixColumn(m, 1, l);
	GetMatrixColumn(m, 2, u);
	EXPECT_EQ(l, Vector(0, 1, 0));
	EXPECT_EQ(u, Vector(-1, 0, 0));
}

TEST_F(Matrix3x4Test, PointTransformsAndTheirInverses)
{
	Matrix3x4 m;
	// Yaw 90 turns x into y and the origin is added last: (1, 0, 0) becomes (0, 1, 0), then (10,
	// 1, 0).
	AnglesOriginToMatrix3x4(QAngle(0, 90, 0), Vector(10, 0, 0), m);
	Vector out, back;
	TransformPoint(Vector(1, 0, 0), m, out);
	EXPECT_TRUE(VectorNear(out, Vector(10, 1, 0), 1e-6f));
	InverseTransformPoint(out, m, back);
	EXPECT_TRUE(VectorNear(back, Vector(1, 0, 0), 1e-6f));
	// The vector forms leave out the origin, so the same input stops at (0, 1, 0).
	RotateVector(Vector(1, 0, 0), m, out);
	EXPECT_TRUE(VectorNear(out, Vector(0, 1, 0), 1e-6f));
	InverseRotateVector(out, m, back);
	EXPECT_TRUE(VectorNear(back, Vector(1, 0, 0), 1e-6f));

	Vector point, direction;
	// The point is rotated to (-1, 0, 0) and moved to (9, 0, 0). The direction is only rotated; it
	// keeps its length 2 and is not normalized.
	TransformPointAndDirection(Vector(0, 1, 0), Vector(0, 0, 2), m, point, direction);
	EXPECT_TRUE(VectorNear(point, Vector(9, 0, 0), 1e-6f));
	EXPECT_TRUE(VectorNear(direction, Vector(0, 0, 2), 1e-6f));

	// The plain-array forms read the same twelve floats.
	Vector arrayOut;
	TransformPoint(Vector(3, 4, 5), m.Base(), arrayOut);
	TransformPoint(Vector(3, 4, 5), m, out);
	EXPECT_EQ(arrayOut, out);
	InverseRotateVector(Vector(3, 4, 5), m.Base(), arrayOut);
	InverseRotateVector(Vector(3, 4, 5), m, out);
	EXPECT_EQ(arrayOut, out);
}

// The box boxMins..boxMaxs, given by the box map named, is the bounds of the
// eight corners of mins..maxs, each carried through the given point map.
template <typename Map>
void ExpectCornerBounds(const char *pszBoxMap, const Vector &mins, const Vector &maxs, Map map, const Vector &boxMins,
						const Vector &boxMaxs)
{
	Vector expectedMins, expectedMaxs;
	// The bounds must start empty; starting from zero would wrongly pull the origin into the box.
	InitEmptyBounds(expectedMins, expectedMaxs);
	for (int corner = 0; corner < 8; ++corner)
	{
		// The three bits of corner choose min or max on each axis, so 0 to 7 visits each corner
		// once. A linear map with an offset reaches its extremes at corners, so these eight points
		// are enough.
		const Vector point((corner & 1) ? maxs.x : mins.x, (corner & 2) ? maxs.y : mins.y, (corner & 4) ? maxs.z : mins.z);
		ExtendBounds(map(point), expectedMins, expectedMaxs);
	}
	// The map's name goes into the message because four box functions share this check.
	EXPECT_TRUE(VectorNear(boxMins, expectedMins, 1e-5f)) << pszBoxMap;
	EXPECT_TRUE(VectorNear(boxMaxs, expectedMaxs, 1e-5f)) << pszBoxMap;
}

TEST_F(Matrix3x4Test, BoxTransformsMatchTheCornerBounds)
{
	// All three angles are non-zero, so each output axis mixes all three input axes and a wrong
	// sign or index shows up.
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(QAngle(25, -60, 15), Vector(3, -2, 8), m);
	const Vector mins(-1, -2, 0), maxs(3, 1, 5);
	Vector outMins, outMaxs;

	TransformBox(m, mins, maxs, outMins, outMaxs);
	ExpectCornerBounds("TransformBox", mins, maxs, [&](const Vector &p) { Vector o; TransformPoint(p, m, o); return o; }, outMins, outMaxs);

	// The inverse starts from the original box again, not from the result above: the bounds of a
	// turned box are larger, so going there and back would not restore it.
	InverseTransformBox(m, mins, maxs, outMins, outMaxs);
	ExpectCornerBounds("InverseTransformBox", mins, maxs, [&](const Vector &p) { Vector o; InverseTransformPoint(p, m, o); return o; }, outMins, outMaxs);

	RotateBox(m, mins, maxs, outMins, outMaxs);
	ExpectCornerBounds("RotateBox", mins, maxs, [&](const Vector &p) { Vector o; RotateVector(p, m, o); return o; }, outMins, outMaxs);

	InverseRotateBox(m, mins, maxs, outMins, outMaxs);
	ExpectCornerBounds("InverseRotateBox", mins, maxs, [&](const Vector &p) { Vector o; InverseRotateVector(p, m, o); return o; }, outMins, outMaxs);
}

TEST_F(Matrix3x4Test, FromAxesAndColumns)
{
	Matrix3x4 m;
	// The origin comes first, then the three axes, each stored as a column. The first axis (0, 1,
	// 0) therefore puts its 1 at m[1][0], and the origin's z lands at m[2][3].
	Matrix3x4FromAxes(m, Vector(7, 8, 9), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1));
	EXPECT_EQ(m[0][1], -1.0f);
	EXPECT_EQ(m[1][0], 1.0f);
	EXPECT_EQ(m[2][3], 9.0f);
	// Setting takes the vector first and the matrix last, the reverse of GetMatrixColumn.
	SetMatrixColumn(Vector(1, 2, 3), 3, m);
	Vector translation;
	GetMatrixColumn(m, 3, translation);
	EXPECT_EQ(translation, Vector(1, 2, 3));
	RadianAngles angles;
	Matrix3x4ToRadianAnglesOrigin(m, angles, translation);
	// The x axis points along +y, a quarter turn of yaw. RadianAngles keeps yaw in z, unlike
	// QAngle, which has it in y.
	EXPECT_NEAR(angles.z, 1.5707964f, 1e-6f);
	EXPECT_EQ(translation, Vector(1, 2, 3));
}

TEST_F(Matrix3x4Test, LocalAndWorldAnglesRoundTrip)
{
	Matrix3x4 frame;
	AnglesOriginToMatrix3x4(QAngle(10, 45, -20), Vector(100, 0, 0), frame);
	for (const QAngle &local : {QAngle(0, 0, 0), QAngle(30, -60, 5), QAngle(-45, 170, 90)})
	{
		QAngle world, back;
		// The output comes first in both conversions, so world is written here and read on the
		// next line.
		LocalToWorldAngles(world, local, frame);
		WorldToLocalAngles(back, world, frame);
		EXPECT_TRUE(AnglesNear(back, local, 2e-3f));
	}
	QAngle world;
	// With no local turn the result must be the frame's own angles; its origin of 100 plays no
	// part.
	LocalToWorldAngles(world, QAngle(0, 0, 0), frame);
	EXPECT_TRUE(AnglesNear(world, QAngle(10, 45, -20), 2e-3f));
}

TEST_F(Matrix3x4Test, RotationDeltaCarriesSourceOntoDestination)
{
	const QAngle src(20, 30, 40), dest(-10, 100, 5);
	QAngle delta;
	RotationDeltaAngles(src, dest, &delta);
	// The output pointer may be null. The call must then simply return, and the delta computed
	// above stays valid for the checks below.
	RotationDeltaAngles(src, dest, nullptr);
	Matrix3x4 deltaMatrix, srcMatrix, carried, destMatrix;
	AnglesToMatrix3x4(delta, deltaMatrix);
	AnglesToMatrix3x4(src, srcMatrix);
	AnglesToMatrix3x4(dest, destMatrix);
	// The delta is multiplied on the left, so it acts after the source rotation. It is a rotation
	// and not a difference of angles: subtracting would give (-30, 70, -35), which in general is
	// another turn.
	ConcatMatrices3x4(deltaMatrix, srcMatrix, carried);
	EXPECT_TRUE(MatrixNear(carried, destMatrix, 1e-4f));
}

TEST_F(Matrix3x4Test, InverseTransformPlaneKeepsPointsOnThePlane)
{
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(QAngle(30, 60, 90), Vector(5, -5, 2), m);
	PlaneEquation world{Vector(0, 0.6f, 0.8f), 4.0f}, local;
	InverseTransformPlane(m, world, local);
	// The second point is shifted by (1, 0.8, -0.6), whose dot product with the normal is 0.48 -
	// 0.48 = 0, so it lies on the plane as well.
	for (const Vector &onPlane : {world.PointOnPlane(), world.PointOnPlane() + Vector(1, 0.8f, -0.6f)})
	{
		Vector localPoint;
		InverseTransformPoint(onPlane, m, localPoint);
		EXPECT_NEAR(DotProduct(local.m_vecNormal, localPoint), local.m_flDist, 1e-4f);
	}
	// With the plane as its own output, the new distance must still be worked out from the
	// original normal, not the rotated one.
	InverseTransformPlane(m, world, world);
	EXPECT_EQ(world.m_flDist, local.m_flDist);
}
} // namespace
