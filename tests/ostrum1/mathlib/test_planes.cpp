// Plane records, box classification, frustum culling and the triangle plane.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/frustum.h"
#include "ostrum1/mathlib/planes.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
ClipPlane MakeClipPlane(const Vector &normal, float dist, int type)
{
	// The sign bits start at zero because PlaneSignBits reads them off a finished plane record;
	// the next line fills them in, so a test gives only normal, distance and type and the bits
	// cannot disagree with the normal.
	ClipPlane plane{normal, dist, static_cast<uint8_t>(type), 0, {0, 0}};
	plane.m_nSignBits = static_cast<uint8_t>(PlaneSignBits(plane));
	return plane;
}

TEST(Planes, SignBitsIgnoreZeroAndNegativeZero)
{
	// Negative x sets bit 0 and negative z sets bit 2, so 1 + 4 = 5; the zero y adds nothing.
	EXPECT_EQ(PlaneSignBits(MakeClipPlane(Vector(-1, 0, -0.5f), 0, PLANE_TYPE_GENERAL)), 5);
	EXPECT_EQ(PlaneSignBits(MakeClipPlane(Vector(-0.0f, -0.0f, -0.0f), 0, PLANE_TYPE_GENERAL)), 0);
	// There is no tolerance around zero: however small, a negative y still sets bit 1.
	EXPECT_EQ(PlaneSignBits(MakeClipPlane(Vector(0, -1e-30f, 0), 0, PLANE_TYPE_GENERAL)), 2);
}

struct ClassifyCase
{
	Vector m_vecNormal;
	float m_flDist;
	int m_nType;
	Vector m_vecMins, m_vecMaxs;
	int m_nExpected;
};

TEST(Planes, ClassifyBoxAgainstPlaneCases)
{
	// Worked corners for the last two rows: with normal (0.6, -0.8, 0) the greatest corner (1, -1)
	// reaches 0.6 + 0.8 = 1.4, short of 5, so the box is behind. With (-0.6, -0.8, 0) the least
	// corner (-1, -1) already gives 1.4, above -1, so it is in front.
	const ClassifyCase cases[] = {
		// Axial: touching from the front is in front, from behind is behind.
		{Vector(1, 0, 0), 10, PLANE_TYPE_X, Vector(10, 0, 0), Vector(20, 1, 1), BOX_IN_FRONT},
		{Vector(1, 0, 0), 10, PLANE_TYPE_X, Vector(0, 0, 0), Vector(10, 1, 1), BOX_BEHIND},
		{Vector(1, 0, 0), 10, PLANE_TYPE_X, Vector(5, 0, 0), Vector(15, 1, 1), BOX_STRADDLES},
		{Vector(0, 0, 1), -2, PLANE_TYPE_Z, Vector(0, 0, -3), Vector(1, 1, -2.5f), BOX_BEHIND},
		// General: the greatest corner on the plane straddles, the least corner on it is in front.
		{Vector(0.6f, 0.8f, 0), 0, PLANE_TYPE_GENERAL, Vector(0, 0, 0), Vector(1, 1, 1), BOX_IN_FRONT},
		{Vector(0.6f, 0.8f, 0), 0, PLANE_TYPE_GENERAL, Vector(-1, -1, -1), Vector(0, 0, 0), BOX_STRADDLES},
		{Vector(0.6f, -0.8f, 0), 5, PLANE_TYPE_GENERAL, Vector(-1, -1, -1), Vector(1, 1, 1), BOX_BEHIND},
		{Vector(-0.6f, -0.8f, 0), -1, PLANE_TYPE_GENERAL, Vector(-2, -2, -1), Vector(-1, -1, 1), BOX_IN_FRONT},
	};
	for (const ClassifyCase &c : cases)
	{
		const ClipPlane plane = MakeClipPlane(c.m_vecNormal, c.m_flDist, c.m_nType);
		EXPECT_EQ(ClassifyBoxAgainstPlane(c.m_vecMins, c.m_vecMaxs, plane), c.m_nExpected)
			<< "normal (" << c.m_vecNormal.x << ", " << c.m_vecNormal.y << ") dist " << c.m_flDist;
		// Both entry points must give the same answer for each row.
		EXPECT_EQ(ClassifyBoxAgainstPlaneSecondEntry(c.m_vecMins, c.m_vecMaxs, plane), c.m_nExpected);
	}
}

// The unit cube [0, 1]^3 as six inward-facing planes, plane 4 the near face z = 0.
Frustum UnitCubeFrustum()
{
	Frustum frustum;
	// A point is inside when normal . point >= dist, so an upper bound is written negated: -x >=
	// -1 means x <= 1.
	frustum.SetPlane(0, PLANE_TYPE_FRUSTUM, Vector(-1, 0, 0), -1);
	frustum.SetPlane(1, PLANE_TYPE_FRUSTUM, Vector(1, 0, 0), 0);
	frustum.SetPlane(2, PLANE_TYPE_FRUSTUM, Vector(0, -1, 0), -1);
	frustum.SetPlane(3, PLANE_TYPE_FRUSTUM, Vector(0, 1, 0), 0);
	frustum.SetPlane(4, PLANE_TYPE_FRUSTUM, Vector(0, 0, 1), 0);
	frustum.SetPlane(5, PLANE_TYPE_FRUSTUM, Vector(0, 0, -1), -1);
	return frustum;
}

TEST(Planes, FrustumKeepsSignBitsAndAbsoluteNormals)
{
	const Frustum frustum = UnitCubeFrustum();
	// Normal (-1, 0, 0) sets bit 0, value 1; normal (0, 0, -1) of plane 5 sets bit 2, value 4.
	EXPECT_EQ(frustum.GetPlane(0).m_nSignBits, 1);
	EXPECT_EQ(frustum.GetPlane(5).m_nSignBits, 4);
	EXPECT_EQ(frustum.GetPlane(5).m_nType, PLANE_TYPE_FRUSTUM);
	EXPECT_EQ(frustum.GetAbsNormal(2), Vector(0, 1, 0));
}

TEST(Planes, FrustumCulling)
{
	const Frustum frustum = UnitCubeFrustum();
	const Vector inside(0.25f, 0.25f, 0.25f), insideMax(0.75f, 0.75f, 0.75f);
	EXPECT_FALSE(FrustumCullsBox(inside, insideMax, frustum));
	EXPECT_FALSE(FrustumCullsBoxSkipNear(inside, insideMax, frustum));

	// Behind the far plane alone.
	EXPECT_TRUE(FrustumCullsBox(Vector(0.25f, 0.25f, 2), Vector(0.75f, 0.75f, 3), frustum));
	// Skipping the near plane must leave the far one in force: for z 2..3 the greatest -z is -2,
	// below the far distance -1.
	EXPECT_TRUE(FrustumCullsBoxSkipNear(Vector(0.25f, 0.25f, 2), Vector(0.75f, 0.75f, 3), frustum));

	// Behind the near plane alone.
	EXPECT_TRUE(FrustumCullsBox(Vector(0.25f, 0.25f, -3), Vector(0.75f, 0.75f, -2), frustum));
	// Only the near plane rejects z -3..-2, so leaving it out keeps the box.
	EXPECT_FALSE(FrustumCullsBoxSkipNear(Vector(0.25f, 0.25f, -3), Vector(0.75f, 0.75f, -2), frustum));
}

TEST(Planes, TrianglePlane)
{
	Vector normal;
	float dist;
	// The normal follows (second - first) x (third - first), here x cross y = +z, so the order of
	// the vertices decides which way it faces.
	ComputeTrianglePlane(Vector(0, 0, 5), Vector(1, 0, 5), Vector(0, 1, 5), normal, dist);
	EXPECT_TRUE(VectorNear(normal, Vector(0, 0, 1), 1e-6f));
	EXPECT_NEAR(dist, 5.0f, 1e-5f);

	// Points on one line span no area; the result must be a zero normal and distance, not NaN from
	// dividing by a zero length.
	ComputeTrianglePlane(Vector(1, 1, 1), Vector(2, 2, 2), Vector(3, 3, 3), normal, dist);
	EXPECT_EQ(normal, Vector(0, 0, 0));
	EXPECT_EQ(dist, 0.0f);
}

TEST(Planes, PlaneEquationPointOnPlane)
{
	const PlaneEquation plane{Vector(0, 1, 0), -3};
	EXPECT_EQ(plane.PointOnPlane(), Vector(0, -3, 0));
}

TEST(Planes, PlaneObjectIsInvalidUntilInit)
{
	Plane plane;
	// A plane before Init reports distance 0 yet is not in front, although 0 counts as in front
	// once it is set up, as the point at z = 2 shows below.
	EXPECT_EQ(plane.DistanceTo(Vector(1, 2, 3)), 0.0f);
	EXPECT_FALSE(plane.IsInFront(Vector(1, 2, 3)));

	// The distance comes from the given point: (0, 0, 1) . (4, 4, 2) = 2, so a point at z = 5 lies
	// 3 in front.
	plane.Init(Vector(0, 0, 1), Vector(4, 4, 2));
	EXPECT_EQ(plane.DistanceTo(Vector(0, 0, 5)), 3.0f);
	EXPECT_TRUE(plane.IsInFront(Vector(9, 9, 2)));
	EXPECT_FALSE(plane.IsInFront(Vector(9, 9, 1.9f)));
}
} // namespace
