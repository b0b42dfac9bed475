// Rays against boxes, spheres and planes.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/rayintersection.h"

#include <gtest/gtest.h>

namespace
{
struct SlabCase
{
	Vector m_vecOrigin, m_vecDelta;
	float m_flTolerance;
	bool m_bExpected;
};

TEST(RayIntersection, SlabTestCases)
{
	const Vector mins(0, 0, 0), maxs(1, 1, 1);
	const SlabCase cases[] = {
		{Vector(-1, 0.5f, 0.5f), Vector(3, 0, 0), 0, true},
		{Vector(-1, 0.5f, 0.5f), Vector(0.5f, 0, 0), 0, false},    // stops short
		{Vector(2, 0.5f, 0.5f), Vector(1, 0, 0), 0, false},        // points away
		{Vector(0.5f, 0.5f, 0.5f), Vector(0, 0, 0), 0, true},      // a point inside
		{Vector(-1, 1.5f, 0.5f), Vector(3, 0, 0), 0, false},
		{Vector(-1, 1.5f, 0.5f), Vector(3, 0, 0), 0.5f, true},     // reached through the tolerance
		// Lying in the face plane y = 1 and parallel to it.
		{Vector(-1, 1, 0.5f), Vector(3, 0, 0), 0, true},
		{Vector(-1, 1.01f, 0.5f), Vector(3, 0, 0), 0.02f, true},
		{Vector(-1, 1.03f, 0.5f), Vector(3, 0, 0), 0.02f, false},
		{Vector(-1, -1, 0.5f), Vector(2, 2, 0), 0, true},           // through the edge x = 0, y = 0
	};
	for (const SlabCase &c : cases)
	{
		EXPECT_EQ(IsBoxIntersectingRay(mins, maxs, c.m_vecOrigin, c.m_vecDelta, c.m_flTolerance), c.m_bExpected)
			<< c.m_vecOrigin.x << " " << c.m_vecOrigin.y << " " << c.m_vecDelta.x << " " << c.m_vecDelta.y;
		if (c.m_vecDelta.x != 0 && c.m_vecDelta.y != 0 && c.m_vecDelta.z != 0)
		{
			const Vector inv(1 / c.m_vecDelta.x, 1 / c.m_vecDelta.y, 1 / c.m_vecDelta.z);
			EXPECT_EQ(IsBoxIntersectingRayInvDelta(mins, maxs, c.m_vecOrigin, c.m_vecDelta, inv, c.m_flTolerance),
					  c.m_bExpected);
		}
	}
	const Vector delta(3, 0.1f, 0.2f);
	const Vector inv(1 / delta.x, 1 / delta.y, 1 / delta.z);
	EXPECT_TRUE(IsBoxIntersectingRayInvDelta(mins, maxs, Vector(-1, 0.5f, 0.5f), delta, inv, 0));
	EXPECT_FALSE(IsBoxIntersectingRayInvDelta(mins, maxs, Vector(-1, 0.5f, 2.5f), delta, inv, 0));
}

TEST(RayIntersection, RayDescriptionsAgainstBoxes)
{
	const Vector mins(0, 0, 0), maxs(1, 1, 1);
	raydesc_t ray;
	// A swept box that reaches the box only through its extents.
	ray.Init(Vector(-1, 1.4f, 0.5f), Vector(3, 1.4f, 0.5f), Vector(-0.5f, -0.5f, -0.5f), Vector(0.5f, 0.5f, 0.5f));
	EXPECT_TRUE(IsBoxIntersectingRayDesc(mins, maxs, ray));
	ray.Init(Vector(-1, 1.6f, 0.5f), Vector(3, 1.6f, 0.5f), Vector(-0.5f, -0.5f, -0.5f), Vector(0.5f, 0.5f, 0.5f));
	EXPECT_FALSE(IsBoxIntersectingRayDesc(mins, maxs, ray));

	// A box that does not move is an overlap test, grown by the tolerance.
	ray.Init(Vector(2, 0.5f, 0.5f), Vector(2, 0.5f, 0.5f), Vector(-0.5f, -0.5f, -0.5f), Vector(0.5f, 0.5f, 0.5f));
	EXPECT_FALSE(IsBoxIntersectingRayDesc(mins, maxs, ray));
	EXPECT_TRUE(IsBoxIntersectingRayDesc(mins, maxs, ray, 0.5f));
	ray.Init(Vector(1.5f, 0.5f, 0.5f), Vector(1.5f, 0.5f, 0.5f), Vector(-0.5f, -0.5f, -0.5f), Vector(0.5f, 0.5f, 0.5f));
	EXPECT_TRUE(IsBoxIntersectingRayDesc(mins, maxs, ray));
}

TEST(RayIntersection, Spheres)
{
	const Vector center(5, 0, 0);
	float t1 = -1, t2 = -1;
	ASSERT_TRUE(IntersectInfiniteRayWithSphere(Vector(0, 0, 0), Vector(10, 0, 0), center, 1, t1, t2));
	EXPECT_FLOAT_EQ(t1, 0.4f);
	EXPECT_FLOAT_EQ(t2, 0.6f);

	// A zero delta reports whether the start is inside.
	EXPECT_TRUE(IntersectInfiniteRayWithSphere(Vector(5, 0.5f, 0), Vector(0, 0, 0), center, 1, t1, t2));
	EXPECT_EQ(t1, 0.0f);
	EXPECT_EQ(t2, 0.0f);
	EXPECT_FALSE(IntersectInfiniteRayWithSphere(Vector(5, 2, 0), Vector(0, 0, 0), center, 1, t1, t2));

	// A tangent line touches; the roots form treats grazing as a miss.
	EXPECT_TRUE(IntersectInfiniteRayWithSphere(Vector(0, 1, 0), Vector(10, 0, 0), center, 1, t1, t2));
	float farRoot, nearRoot;
	EXPECT_FALSE(IntersectRayWithSphereRoots(center, 1, Vector(0, 1, 0), Vector(10, 0, 0), farRoot, nearRoot));
	ASSERT_TRUE(IntersectRayWithSphereRoots(center, 1, Vector(0, 0, 0), Vector(1, 0, 0), farRoot, nearRoot));
	EXPECT_FLOAT_EQ(farRoot, 6.0f);
	EXPECT_FLOAT_EQ(nearRoot, 4.0f);

	// Segment limits and clamping.
	EXPECT_FALSE(IntersectRayWithSphere(Vector(0, 0, 0), Vector(3, 0, 0), center, 1, t1, t2));
	ASSERT_TRUE(IntersectRayWithSphere(Vector(5, 0, 0), Vector(10, 0, 0), center, 1, t1, t2));
	EXPECT_EQ(t1, 0.0f);
	EXPECT_FLOAT_EQ(t2, 0.1f);

	EXPECT_TRUE(IsRayIntersectingSphere(Vector(0, 1.5f, 0), Vector(10, 0, 0), center, 1, 0.5f));
	EXPECT_FALSE(IsRayIntersectingSphere(Vector(0, 1.5f, 0), Vector(10, 0, 0), center, 1, 0.4f));
	// Moving away: the start is the closest point.
	EXPECT_FALSE(IsRayIntersectingSphere(Vector(3, 0, 0), Vector(-10, 0, 0), center, 1));
	EXPECT_TRUE(IsRayIntersectingSphere(Vector(4.5f, 0, 0), Vector(0, 0, 0), center, 1));
}

TEST(RayIntersection, Planes)
{
	ClipPlane plane{Vector(0, 0, 1), 4, PLANE_TYPE_Z, 0, {0, 0}};
	EXPECT_EQ(IntersectRayWithPlane(Vector(0, 0, 0), Vector(0, 0, 8), plane), 0.5f);
	EXPECT_EQ(IntersectRayWithPlane(Vector(0, 0, 0), Vector(0, 0, -8), plane.m_vecNormal, plane.m_flDist), -0.5f);
	// A parallel ray reports 0, not a miss.
	EXPECT_EQ(IntersectRayWithPlane(Vector(0, 0, 0), Vector(5, 5, 0), plane), 0.0f);

	raydesc_t ray;
	ray.Init(Vector(0, 0, 2), Vector(0, 0, 6));
	EXPECT_EQ(IntersectRayWithPlane(ray, plane), 0.5f);

	// The second point is an end, not a delta.
	EXPECT_EQ(IntersectRayWithAxisPlane(Vector(0, 0, 2), Vector(0, 0, 6), 2, 1.0f, 4.0f), 0.5f);
	EXPECT_EQ(IntersectRayWithAxisPlane(Vector(0, 0, 2), Vector(0, 0, 6), 2, -1.0f, -5.0f), 0.75f);
	EXPECT_EQ(IntersectRayWithAxisPlane(Vector(0, 0, 2), Vector(1, 0, 2), 2, 1.0f, 4.0f), 0.0f);
}
} // namespace
