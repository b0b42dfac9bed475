// 4x4 matrices: products, inverses, transforms, builders and the geometry of an
// inverse projection.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/matrix4x4builders.h"
#include "ostrum1/mathlib/projection.h"
#include "ostrum1/mathlib/vectormath.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
::testing::AssertionResult MatrixNear(const Matrix4x4 &a, const Matrix4x4 &b, float tolerance)
{
	for (int i = 0; i < 4; ++i)
	{
		for (int j = 0; j < 4; ++j)
		{
			// The negated comparison makes a NaN element fail as well.
			if (!(std::fabs(a[i][j] - b[i][j]) <= tolerance))
				return ::testing::AssertionFailure() << "element " << i << "," << j << ": " << a[i][j] << " vs " << b[i][j];
		}
	}
	return ::testing::AssertionSuccess();
}

Matrix4x4 Identity()
{
	// SetIdentity changes an existing matrix; this wrapper returns one, so it can stand inside an
	// expression.
	Matrix4x4 m;
	m.SetIdentity();
	return m;
}

class Matrix4x4Test : public mathtest::CPortableRoutinesTest
{
};

TEST_F(Matrix4x4Test, GeneralInverseOfAGeneralMatrix)
{
	// Clearing the first column leaves a 0 in the second pivot place, so the inversion needs to
	// exchange rows. The last row is not 0, 0, 0, 1, so a shortcut for rigid transforms would fail
	// too.
	const Matrix4x4 m(2, 1, 0, 3, 0, 0, 4, 1, 1, 0, 0, 2, 0, 3, 1, 1);
	Matrix4x4 inverse;
	ASSERT_TRUE(InvertMatrix4x4General(m, inverse));
	EXPECT_TRUE(MatrixNear(m * inverse, Identity(), 1e-5f));
	EXPECT_TRUE(MatrixNear(inverse * m, Identity(), 1e-5f));

	Matrix4x4 member;
	ASSERT_TRUE(m.InvertGeneral(member));
	EXPECT_TRUE(MatrixNear(member, inverse, 0.0f));

	Matrix4x4 inverseTransposed;
	ASSERT_TRUE(InvertTransposeMatrix4x4(m, inverseTransposed));
	// Transposes in place, then compares with tolerance 0: the transposing inverse has to produce
	// the very same values as the plain one.
	TransposeMatrix4x4(inverseTransposed, inverseTransposed);
	EXPECT_TRUE(MatrixNear(inverseTransposed, inverse, 0.0f));
}

TEST_F(Matrix4x4Test, PivotMustExceedTheThreshold)
{
	// Filled with 7s so that any write by a failed inversion shows.
	const Matrix4x4 untouched(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
	Matrix4x4 out = untouched;
	// This matrix does have an inverse, but its pivot 0.001 is not above the threshold, so false
	// means "pivot too small" and not strictly "singular". The pivot 0.0011 below is accepted.
	EXPECT_FALSE(InvertMatrix4x4General(Matrix4x4(0.001f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), out));
	EXPECT_TRUE(MatrixNear(out, untouched, 0.0f));
	// The second row is twice the first, so elimination leaves a row of zeros with no pivot.
	EXPECT_FALSE(InvertTransposeMatrix4x4(Matrix4x4(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1), out));
	EXPECT_TRUE(MatrixNear(out, untouched, 0.0f));

	EXPECT_TRUE(InvertMatrix4x4General(Matrix4x4(0.0011f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), out));
}

TEST_F(Matrix4x4Test, AliasedProductsAndTransposes)
{
	Matrix4x4 a(1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 0, 0, 0, 1);
	const Matrix4x4 squared = a * a;
	EXPECT_EQ(squared[0][0], 1.0f + 0.0f + 0.0f + 0.0f);
	EXPECT_EQ(squared[0][1], 2.0f + 2.0f);
	// The output is also both operands, so the product must be complete before the first element
	// is stored.
	MultiplyMatrix4x4(a, a, a);
	EXPECT_TRUE(MatrixNear(a, squared, 0.0f));

	Matrix4x4 t = squared, expected;
	TransposeMatrix4x4(squared, expected);
	// A transpose in place has to swap pairs; plain copying would overwrite elements that are
	// still to be read.
	TransposeMatrix4x4(t, t);
	EXPECT_TRUE(MatrixNear(t, expected, 0.0f));
	EXPECT_EQ(t[1][0], squared[0][1]);

	Matrix4x4 copy = squared;
	CopyMatrix4x4(copy, copy);
	EXPECT_TRUE(MatrixNear(copy, squared, 0.0f));
}

TEST_F(Matrix4x4Test, RigidInverseAndMembers)
{
	const Matrix4x4 m = Matrix4x4FromOriginAngles(Vector(1, 2, 3), QAngle(30, 40, 50));
	EXPECT_TRUE(m.IsRotationMatrix());
	// InvertRigid relies on the matrix being a pure rotation plus a translation, which the check
	// above establishes first.
	EXPECT_TRUE(MatrixNear(m * m.InvertRigid(), Identity(), 1e-5f));

	// Only the 3x3 part is transposed; the translation column stays where it is, so this alone is
	// not the inverse.
	const Matrix4x4 transposed = m.Transpose3x3();
	EXPECT_EQ(transposed[0][1], m[1][0]);
	EXPECT_EQ(transposed[0][3], m[0][3]);

	// Multiplies the basis columns by 2, 3 and 4. GetScale reads the factors back as column
	// lengths, and NormalizedBasis divides them out again while keeping the translation.
	const Matrix4x4 scaled = m.ScaleColumns(Vector(2, 3, 4));
	Vector scale;
	scaled.GetScale(scale);
	EXPECT_TRUE(VectorNear(scale, Vector(2, 3, 4), 1e-5f));
	EXPECT_FALSE(scaled.IsRotationMatrix());
	EXPECT_TRUE(MatrixNear(scaled.NormalizedBasis(), m, 1e-5f));

	Vector forward, left, up, translation;
	m.GetBasisVectors(forward, left, up);
	m.GetTranslation(translation);
	EXPECT_EQ(translation, Vector(1, 2, 3));
	// Starts from the identity because the two setters fill only the basis and translation
	// columns; the last row has to be right beforehand.
	Matrix4x4 rebuilt = Identity();
	rebuilt.SetBasisVectors(forward, left, up);
	rebuilt.SetTranslation(translation);
	EXPECT_TRUE(MatrixNear(rebuilt, m, 0.0f));

	QAngle angles;
	Matrix4x4ToAngles(m, angles);
	EXPECT_NEAR(angles.x, 30.0f, 1e-3f);
	EXPECT_NEAR(angles.y, 40.0f, 1e-3f);
	EXPECT_NEAR(angles.z, 50.0f, 1e-3f);
}

TEST_F(Matrix4x4Test, VectorTransforms)
{
	// Sixteen different values, so a swap of rows and columns or a wrong index changes the result.
	const Matrix4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
	Vector4D v(1, 0, -1, 2);
	Matrix4x4TransformVector4(m, v, v);
	EXPECT_EQ(v, Vector4D(1 - 3 + 8, 5 - 7 + 16, 9 - 11 + 24, 13 - 15 + 32));
	// The previous call overwrote v with its result, so the input has to be set again.
	v = Vector4D(1, 0, -1, 2);
	Matrix4x4TransformVector4Transposed(m, v, v);
	EXPECT_EQ(v, Vector4D(1 - 9 + 26, 2 - 10 + 28, 3 - 11 + 30, 4 - 12 + 32));
	// A position is taken with w = 1, so the fourth column counts once: 1 - 3 + 4 = 2 in x.
	Matrix4x4TransformPosition4(m, Vector(1, 0, -1), v);
	EXPECT_EQ(v, Vector4D(1 - 3 + 4, 5 - 7 + 8, 9 - 11 + 12, 13 - 15 + 16));

	Vector r(1, 1, 1);
	// Only the upper 3x3 part is used: rows sum to 1 + 2 + 3 = 6 and so on. The transposed form
	// below sums columns, 1 + 5 + 9 = 15.
	Matrix4x4RotateVector(m, r, r);
	EXPECT_EQ(r, Vector(6, 18, 30));
	r.Init(1, 1, 1);
	Matrix4x4RotateVectorTransposed(m, r, r);
	EXPECT_EQ(r, Vector(15, 18, 21));
}

TEST_F(Matrix4x4Test, ProjectiveTransformsDivideByW)
{
	// The last row makes w equal to the input's z. (4, 6, 2) becomes (8, 12, 4) with w = 2, and
	// the division gives (4, 6, 2) again.
	const Matrix4x4 m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0);
	Vector point(4, 6, 2);
	Matrix4x4TransformPointProjective(m, point, point);
	EXPECT_EQ(point, Vector(4, 6, 2));

	// On the plane w = 0 the result is the zero vector.
	Matrix4x4TransformPointProjective(m, Vector(3, 3, 0), point);
	EXPECT_EQ(point, Vector(0, 0, 0));
	Matrix4x4RotateVectorProjective(m, Vector(3, 3, 0), point);
	EXPECT_EQ(point, Vector(0, 0, 0));
	// The rotate form also divides by w: (2, 2, 8) over 4 is (0.5, 0.5, 2).
	Matrix4x4RotateVectorProjective(m, Vector(1, 1, 4), point);
	EXPECT_EQ(point, Vector(0.5f, 0.5f, 2));
}

TEST_F(Matrix4x4Test, PlaneTransformFollowsThePoints)
{
	const Matrix4x4 m = Matrix4x4FromOriginAngles(Vector(4, -2, 7), QAngle(-20, 60, 10));
	const PlaneEquation plane{Vector(0.6f, 0, 0.8f), 3.0f};
	const PlaneEquation moved = m.TransformPlane(plane);
	Vector point;
	// The offset (0.8, 5, -0.6) is perpendicular to the normal (0.48 - 0.48 = 0), so the point is
	// on the plane but away from its foot, which also tests the turned normal.
	Matrix4x4TransformPointProjective(m, plane.PointOnPlane() + Vector(0.8f, 5, -0.6f), point);
	EXPECT_NEAR(DotProduct(moved.m_vecNormal, point), moved.m_flDist, 1e-4f);
}

TEST_F(Matrix4x4Test, RotationBuilders)
{
	Matrix4x4 about;
	BuildRotationAboutZ4x4(90.0f, about);
	Vector out;
	Matrix4x4RotateVector(about, Vector(1, 0, 0), out);
	EXPECT_TRUE(VectorNear(out, Vector(0, 1, 0), 1e-7f));

	Matrix4x4 axis;
	// A turn about the axis (0, 0, 1) must match the dedicated Z builder, which fixes the
	// direction of turning for both.
	BuildRotationAboutAxis4x4(Vector(0, 0, 1), 90.0f, axis);
	EXPECT_TRUE(MatrixNear(axis, about, 1e-7f));

	// The second entry point gives the identical matrix, bit for bit.
	const Vector tilted(0.48f, -0.6f, 0.64f);
	Matrix4x4 first, second;
	BuildRotationAboutAxis4x4(tilted, 37.5f, first);
	BuildRotationAboutAxis4x4SecondEntry(tilted, 37.5f, second);
	EXPECT_TRUE(MatrixNear(first, second, 0.0f));

	// Yaw is the same turn about Z, so the angle builder must agree with it.
	Matrix4x4 fromAngles = AnglesToMatrix4x4(QAngle(0, 90, 0));
	EXPECT_TRUE(MatrixNear(fromAngles, about, 1e-6f));
}

TEST_F(Matrix4x4Test, RotationBetweenVectors)
{
	Matrix4x4 m;
	// Opposite vectors have a zero cross product and so give no axis. The result is a half turn
	// about y, which negates x and z.
	BuildRotationBetweenVectors(Vector(1, 0, 0), Vector(-1, 0, 0), m);
	EXPECT_TRUE(MatrixNear(m, Matrix4x4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1), 1e-6f));

	// Equal vectors also have no axis, but there the answer is exactly the identity.
	BuildRotationBetweenVectors(Vector(0, 0, 1), Vector(0, 0, 1), m);
	EXPECT_TRUE(MatrixNear(m, Identity(), 0.0f));

	Vector from(1, 2, 3), to(-2, 0.5f, 1);
	// Both vectors are brought to unit length first, since the carried vector is compared directly
	// with to and a rotation cannot change length.
	VectorNormalize(from);
	VectorNormalize(to);
	BuildRotationBetweenVectors(from, to, m);
	Vector carried;
	Matrix4x4RotateVector(m, from, carried);
	EXPECT_TRUE(VectorNear(carried, to, 1e-5f));
	EXPECT_TRUE(m.IsRotationMatrix());
}

TEST_F(Matrix4x4Test, ReflectionAndPointProjection)
{
	const PlaneEquation plane{Vector(0, 0, 1), 2.0f};
	Matrix4x4 reflect;
	BuildReflectionMatrix4x4(plane, reflect);
	Vector point;
	// The point is 3 above the plane z = 2, so its image is 3 below, at z = -1.
	Matrix4x4TransformPointProjective(reflect, Vector(1, 2, 5), point);
	EXPECT_TRUE(VectorNear(point, Vector(1, 2, -1), 1e-6f));

	Matrix4x4 project;
	const Vector light(0, 0, 10);
	BuildPointProjectionOntoPlane(light, plane, project);
	Matrix4x4TransformPointProjective(project, Vector(4, 0, 6), point);
	// Along the ray from the light through (4, 0, 6) to z = 2.
	EXPECT_TRUE(VectorNear(point, Vector(8, 0, 2), 1e-5f));
	// The division by w hides the overall scale of a projection, so this element is checked
	// directly to pin the scale down.
	EXPECT_EQ(project[3][3], DotProduct(plane.m_vecNormal, light));
}

TEST_F(Matrix4x4Test, PerspectiveToTexture)
{
	Matrix4x4 m;
	BuildPerspectiveToTexture(90, 90, 1, 100, m);
	Vector out;
	// A point on the view axis lands in the middle of the texture; depth runs from 0 at the near
	// distance to 1 at the far one.
	Matrix4x4TransformPointProjective(m, Vector(0, 0, 1), out);
	EXPECT_TRUE(VectorNear(out, Vector(0.5f, 0.5f, 0), 1e-6f));
	Matrix4x4TransformPointProjective(m, Vector(0, 0, 100), out);
	EXPECT_TRUE(VectorNear(out, Vector(0.5f, 0.5f, 1), 1e-6f));
	// The edges of the 90-degree view land on u and v 0 and 1.
	Matrix4x4TransformPointProjective(m, Vector(10, -10, 10), out);
	// At distance 10 the half width is 10, so the point is at a corner of the view. Both axes are
	// flipped: the +x edge gives u = 0 and the -y edge gives v = 1.
	EXPECT_NEAR(out.x, 0.0f, 1e-6f);
	EXPECT_NEAR(out.y, 1.0f, 1e-6f);
}

TEST_F(Matrix4x4Test, InverseProjectionGeometry)
{
	Matrix4x4 projection;
	BuildPerspectiveToTexture(90, 60, 1, 50, projection);

	Vector mins, maxs;
	BoundsFromProjection(projection, mins, maxs);
	// The box is widest at the far distance 50: half the width is 50 * tan 45 = 50, half the
	// height 50 * tan 30 = 28.9. The least z is the near distance 1.
	const float halfHeight = std::tan(30.0f * 3.14159265f / 180.0f) * 50.0f;
	EXPECT_TRUE(VectorNear(mins, Vector(-50, -halfHeight, 1), 1e-3f));
	EXPECT_TRUE(VectorNear(maxs, Vector(50, halfHeight, 50), 1e-3f));

	// This function takes the inverse already made; with the identity the unit cube is its own
	// image.
	BoundsOfProjectedUnitCube(Identity(), mins, maxs);
	EXPECT_EQ(mins, Vector(0, 0, 0));
	EXPECT_EQ(maxs, Vector(1, 1, 1));

	Vector center;
	float radius;
	SphereFromProjection(projection, center, radius);
	Matrix4x4 inverse;
	ASSERT_TRUE(InvertMatrix4x4General(projection, inverse));
	for (int corner = 0; corner < 8; ++corner)
	{
		Vector point;
		// The unit cube's corners go back through the inverse to the corners of the view volume.
		// Each has to lie in the sphere, with a little slack for rounding.
		Matrix4x4TransformPointProjective(inverse, Vector(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1), point);
		EXPECT_LE(center.DistTo(point), radius * 1.0001f) << corner;
	}

	Frustum frustum;
	FrustumFromInverseProjection(inverse, frustum);
	EXPECT_EQ(frustum.GetPlane(FRUSTUM_NEARPLANE).m_nType, PLANE_TYPE_FRUSTUM);
	EXPECT_FALSE(FrustumCullsBox(Vector(-1, -1, 10), Vector(1, 1, 12), frustum));
	EXPECT_TRUE(FrustumCullsBox(Vector(-1, -1, 60), Vector(1, 1, 62), frustum));
	// At z up to 12 the view is at most 12 wide to each side, so a box starting at x = 40 is
	// outside a side plane.
	EXPECT_TRUE(FrustumCullsBox(Vector(40, -1, 10), Vector(42, 1, 12), frustum));
	EXPECT_TRUE(FrustumCullsBox(Vector(-1, -1, 0), Vector(1, 1, 0.5f), frustum));
	// This box also lies wholly in front of the near plane at 1, yet it is kept because that plane
	// is not tested. It is narrow enough not to be culled by the sides.
	EXPECT_FALSE(FrustumCullsBoxSkipNear(Vector(-0.1f, -0.1f, 0), Vector(0.1f, 0.1f, 0.5f), frustum));
}

TEST_F(Matrix4x4Test, NoInverseGivesEmptyBoundsAndZeroSphere)
{
	const Matrix4x4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
	Vector mins, maxs, center;
	float radius;
	BoundsFromProjection(singular, mins, maxs);
	// Empty bounds start with a huge minimum, so a caller can recognise them or extend them with
	// points.
	EXPECT_EQ(mins, Vector(99999, 99999, 99999));
	SphereFromProjection(singular, center, radius);
	EXPECT_EQ(radius, 0.0f);
}

TEST_F(Matrix4x4Test, ThreePlanes)
{
	Vector point(9, 9, 9);
	// Each plane is a normal and a distance; these three fix x, y and z separately, so the point
	// is (1, 2, 3).
	EXPECT_TRUE(IntersectThreePlanes({Vector(1, 0, 0), 1}, {Vector(0, 1, 0), 2}, {Vector(0, 0, 1), 3}, point));
	EXPECT_TRUE(VectorNear(point, Vector(1, 2, 3), 1e-6f));

	// Three planes through one line.
	point.Init(9, 9, 9);
	// The third normal is a mix of the first two, so the planes share the whole z axis and no
	// single point exists. The caller's point must keep its old value.
	EXPECT_FALSE(IntersectThreePlanes({Vector(1, 0, 0), 0}, {Vector(0, 1, 0), 0}, {Vector(0.6f, 0.8f, 0), 0}, point));
	EXPECT_EQ(point, Vector(9, 9, 9));
}
} // namespace
