/*
 * Sends unit-cube corners through a projective matrix and builds bounds, a sphere or frustum
 * planes from the points that come out. BoundsFromProjection and SphereFromProjection invert their
 * matrix and pass the inverse on; the other cube functions expect a matrix that already maps the
 * cube into the world. IntersectThreePlanes is separate and uses the general matrix inverse as a
 * linear solver.
 */
#include "ostrum1/mathlib/projection.h"

#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
Vector Project(const Matrix4x4 &m, float x, float y, float z)
{
	Vector out;
	Matrix4x4TransformPointProjective(m, Vector(x, y, z), out);
	return out;
}

// The unit-cube corners each frustum plane passes through, by plane index.
struct PlaneCorners
{
	// The frustum slot to write, which differs from the entry's position in the table.
	int m_nIndex;
	// Corner order fixes the normal as (p1 - p0) x (p2 - p0), so swapping two corners flips the
	// plane. For index 4 this is (1, 0, 0) x (0, 1, 0) = (0, 0, 1), pointing into the cube.
	float m_flCorners[3][3];
};

// Written in this order: near, far, then the four sides.
const PlaneCorners FRUSTUM_CORNERS[FRUSTUM_NUMPLANES] = {
	{4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
	{5, {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}}},
	{0, {{1, 0, 0}, {1, 1, 1}, {1, 1, 0}}},
	{1, {{0, 0, 0}, {0, 1, 1}, {0, 0, 1}}},
	{2, {{1, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
	{3, {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}}},
};
} // namespace

void ExtendBoundsByProjectedPoint(float x, float y, float z, const Matrix4x4 &m, Vector &mins, Vector &maxs)
{
	ExtendBounds(Project(m, x, y, z), mins, maxs);
}

void BoundsOfProjectedUnitCube(const Matrix4x4 &m, Vector &mins, Vector &maxs)
{
	// Starting from empty bounds keeps the caller's old values out of the result.
	InitEmptyBounds(mins, maxs);
	for (int x = 0; x < 2; ++x)
	{
		for (int y = 0; y < 2; ++y)
		{
			for (int z = 0; z < 2; ++z)
				ExtendBoundsByProjectedPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), m, mins, maxs);
		}
	}
}

void BoundsFromProjection(const Matrix4x4 &m, Vector &mins, Vector &maxs)
{
	Matrix4x4 inverse;
	if (!InvertMatrix4x4General(m, inverse))
	{
		InitEmptyBounds(mins, maxs);
		return;
	}
	BoundsOfProjectedUnitCube(inverse, mins, maxs);
}

void SphereOfProjectedFrustum(const Matrix4x4 &m, Vector &center, float &radius)
{
	const Vector nearCenter = Project(m, 0.5f, 0.5f, 0.0f);
	const Vector farCenter = Project(m, 0.5f, 0.5f, 1.0f);
	// One corner stands for all four of its face, which holds when the faces are rectangles
	// perpendicular to the line through their centres.
	const Vector nearCorner = Project(m, 0.0f, 0.0f, 0.0f);
	const Vector farCorner = Project(m, 0.0f, 0.0f, 1.0f);

	const float axisLength = FastSqrt(nearCenter.DistToSqr(farCenter));
	const float nearRadiusSqr = nearCenter.DistToSqr(nearCorner);
	const float farRadiusSqr = farCenter.DistToSqr(farCorner);

	// The point on the axis equally far from both corners.
	const float s = (farRadiusSqr + axisLength * axisLength - nearRadiusSqr) / (2.0f * axisLength);
	// s is a distance from the near centre, so dividing by axisLength makes it a fraction of the
	// near-to-far vector; the two centres must differ. Near radius 1, far radius 3 and length 4
	// give s = (9 + 16 - 1) / 8 = 3, and both corners are then sqrt(10) away.
	VectorMultiplyAdd(nearCenter, s / axisLength, farCenter - nearCenter, center);
	radius = std::sqrt(s * s + nearRadiusSqr);
}

void SphereFromProjection(const Matrix4x4 &m, Vector &center, float &radius)
{
	Matrix4x4 inverse;
	if (!InvertMatrix4x4General(m, inverse))
	{
		center.Init(0.0f, 0.0f, 0.0f);
		radius = 0.0f;
		return;
	}
	SphereOfProjectedFrustum(inverse, center, radius);
}

void FrustumFromInverseProjection(const Matrix4x4 &m, Frustum &out)
{
	for (const PlaneCorners &plane : FRUSTUM_CORNERS)
	{
		const float(*c)[3] = plane.m_flCorners;
		const Vector p0 = Project(m, c[0][0], c[0][1], c[0][2]);
		const Vector p1 = Project(m, c[1][0], c[1][1], c[1][2]);
		const Vector p2 = Project(m, c[2][0], c[2][1], c[2][2]);
		Vector normal;
		CrossProduct(p1 - p0, p2 - p0, normal);
		VectorNormalize(normal);
		out.SetPlane(plane.m_nIndex, PLANE_TYPE_FRUSTUM, normal, DotProduct(normal, p0));
	}
}

bool IntersectThreePlanes(const PlaneEquation &p1, const PlaneEquation &p2, const PlaneEquation &p3, Vector &point)
{
	const PlaneEquation *planes[3] = {&p1, &p2, &p3};
	Matrix4x4 m;
	for (int i = 0; i < 3; ++i)
	{
		m[i][0] = planes[i]->m_vecNormal.x;
		m[i][1] = planes[i]->m_vecNormal.y;
		m[i][2] = planes[i]->m_vecNormal.z;
		// Each row evaluates normal . x - dist, which is zero on its plane.
		m[i][3] = -planes[i]->m_flDist;
	}
	m[3][0] = m[3][1] = m[3][2] = 0.0f;
	m[3][3] = 1.0f;

	Matrix4x4 inverse;
	if (!InvertMatrix4x4General(m, inverse))
		return false;
	// The inverse maps the origin back to the point where all three rows are zero, and that image
	// is its translation column.
	inverse.GetTranslation(point);
	return true;
}
