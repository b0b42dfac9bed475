// Closest points and distances to lines, segments and boxes, and overlap
// predicates with their boundary conventions.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/distance.h"
#include "ostrum1/mathlib/overlap.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
// Checks closest points, distances and overlap predicates on small figures whose answers can be
// worked by hand, many of them 3-4-5 triangles. Line forms run on past their two points, while
// segment forms stop at the ends, and the parameter t tells where along a to b the closest point
// lies. The overlap tests pair a case on the boundary with one just beyond it, since the
// predicates differ in whether touching counts. Each test builds its own figures, so their order
// does not matter.
class DistanceTest : public mathtest::CPortableRoutinesTest
{
};

TEST_F(DistanceTest, LinesAndSegments)
{
	const Vector a(0, 0, 0), b(10, 0, 0);
	float t = -1.0f;
	Vector closest;

	// t is not clamped for a line: 15 along a length of 10 gives 1.5.
	ClosestPointOnLine(Vector(15, 3, 0), a, b, closest, &t);
	EXPECT_EQ(closest, Vector(15, 0, 0));
	EXPECT_EQ(t, 1.5f);
	EXPECT_EQ(DistanceToLine(Vector(15, 3, 4), a, b), 5.0f);
	// The point lies 5 behind a, so t is -5/10, and the squared distance is 9 + 16.
	EXPECT_EQ(DistanceSqrToLine(Vector(-5, 3, 4), a, b, &t), 25.0f);
	EXPECT_EQ(t, -0.5f);

	// Beyond b the segment's closest point is b itself.
	ClosestPointOnSegment(Vector(15, 3, 0), a, b, closest, &t);
	EXPECT_EQ(closest, b);
	EXPECT_EQ(t, 1.0f);
	// The point is 3 past b and 4 to the side, so the distance is 5, where the endless line would
	// give 4.
	EXPECT_EQ(DistanceToSegment(Vector(13, 4, 0), a, b), 5.0f);
	EXPECT_EQ(DistanceSqrToSegment(Vector(-3, 4, 0), a, b, &t), 25.0f);
	EXPECT_EQ(t, 0.0f);

	// A segment shorter than the threshold is its start.
	const Vector tiny(0.001f, 0.001f, 0);
	// The squared length here is only about 2e-6. Taking t as 0 avoids dividing by it.
	ClosestPointOnSegment(Vector(5, 5, 5), a, tiny, closest, &t);
	EXPECT_EQ(closest, a);
	EXPECT_EQ(t, 0.0f);
	Vector direction;
	EXPECT_EQ(LineParameterOfClosestPoint(Vector(5, 5, 5), a, tiny, direction), 0.0f);
	// The direction is still written, unnormalised, even when the parameter falls back to 0.
	EXPECT_EQ(direction, tiny);
}

TEST_F(DistanceTest, PlanarForms)
{
	const Vector2D a(0, 0), b(0, 4);
	float t;
	Vector2D closest;
	ClosestPointOnLine2D(Vector2D(3, 6), a, b, closest, &t);
	EXPECT_EQ(closest, Vector2D(0, 6));
	EXPECT_EQ(t, 1.5f);
	EXPECT_EQ(DistanceToLine2D(Vector2D(3, 6), a, b), 3.0f);
	EXPECT_EQ(DistanceSqrToLine2D(Vector2D(3, 6), a, b), 9.0f);
	ClosestPointOnSegment2D(Vector2D(3, 6), a, b, closest, &t);
	EXPECT_EQ(closest, b);
	// The point is 3 across and 4 beyond b, which again gives 5.
	EXPECT_EQ(DistanceToSegment2D(Vector2D(3, 8), a, b), 5.0f);
	EXPECT_EQ(DistanceSqrToSegment2D(Vector2D(3, 8), a, b, &t), 25.0f);
	EXPECT_EQ(t, 1.0f);
	Vector2D direction;
	EXPECT_EQ(LineParameterOfClosestPoint2D(Vector2D(1, 1), a, Vector2D(0.001f, 0), direction), 0.0f);
}

TEST_F(DistanceTest, ClosestPointsBetweenLines)
{
	Vector pa, pb;
	float mua, mub;
	// The first line runs along x at z 0, the second along y at x 1 and z 3. They pass closest
	// halfway along both, hence 0.5 twice.
	ASSERT_TRUE(ClosestPointsBetweenLines(Vector(0, 0, 0), Vector(2, 0, 0), Vector(1, -1, 3), Vector(1, 1, 3), pa, pb,
										  mua, mub));
	EXPECT_TRUE(VectorNear(pa, Vector(1, 0, 0), 1e-6f));
	EXPECT_TRUE(VectorNear(pb, Vector(1, 0, 3), 1e-6f));
	EXPECT_FLOAT_EQ(mua, 0.5f);
	EXPECT_FLOAT_EQ(mub, 0.5f);

	// Parallel lines and a degenerate line write nothing.
	pa = pb = Vector(7, 7, 7);
	// The sevens are markers: if either failing call below wrote to pa, pb or mua, the checks at
	// the end would show it.
	mua = mub = 7;
	EXPECT_FALSE(ClosestPointsBetweenLines(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(2, 1, 0), pa, pb,
										   mua, mub));
	// Both points of the first line coincide, so it has no direction.
	EXPECT_FALSE(ClosestPointsBetweenLines(Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 1, 0), Vector(2, 1, 0), pa, pb,
										   mua, mub));
	EXPECT_EQ(pa, Vector(7, 7, 7));
	EXPECT_EQ(pb, Vector(7, 7, 7));
	EXPECT_EQ(mua, 7.0f);
}

TEST_F(DistanceTest, Boxes)
{
	const Vector mins(0, 0, 0), maxs(2, 2, 2);
	EXPECT_EQ(DistanceSqrToBox(mins, maxs, Vector(1, 1, 1)), 0.0f);
	// x is 3 over, y is 4 under, and z, being inside, adds nothing.
	EXPECT_EQ(DistanceSqrToBox(mins, maxs, Vector(5, -4, 1)), 9.0f + 16.0f);
	Vector out;
	ClosestPointInBox(mins, maxs, Vector(5, -4, 1), out);
	// Each coordinate is clamped by itself: 5 to 2, -4 to 0, and 1 stays.
	EXPECT_EQ(out, Vector(2, 0, 1));
}

TEST_F(DistanceTest, OverlapBoundaries)
{
	const Vector mins(0, 0, 0), maxs(1, 1, 1);
	// The faces belong to the box; this point lies on two of them.
	EXPECT_TRUE(IsPointInBox(Vector(1, 0, 0.5f), mins, maxs));
	EXPECT_FALSE(IsPointInBox(Vector(1.0001f, 0, 0.5f), mins, maxs));

	// Boxes sharing a face intersect.
	EXPECT_TRUE(IsBoxIntersectingBox(mins, maxs, Vector(1, 0, 0), Vector(2, 1, 1)));
	EXPECT_FALSE(IsBoxIntersectingBox(mins, maxs, Vector(1.0001f, 0, 0), Vector(2, 1, 1)));
	// This form takes centres and half sizes. Centres 2 apart with half sizes 1 + 1 just touch,
	// which counts.
	EXPECT_TRUE(IsBoxIntersectingBoxExtents(Vector(0, 0, 0), Vector(1, 1, 1), Vector(2, 0, 0), Vector(1, 1, 1)));
	EXPECT_FALSE(IsBoxIntersectingBoxExtents(Vector(0, 0, 0), Vector(1, 1, 1), Vector(0, 0, -2.5f), Vector(1, 1, 1)));

	// A sphere just touching a face: touching, not intersecting.
	EXPECT_FALSE(IsBoxIntersectingSphere(mins, maxs, Vector(3, 0.5f, 0.5f), 2.0f));
	EXPECT_TRUE(IsSphereTouchingBox(Vector(3, 0.5f, 0.5f), 2.0f, mins, maxs));
	EXPECT_TRUE(IsBoxIntersectingSphere(mins, maxs, Vector(3, 0.5f, 0.5f), 2.001f));
	EXPECT_FALSE(IsBoxIntersectingSphereExtents(Vector(0.5f, 0.5f, 0.5f), Vector(0.5f, 0.5f, 0.5f), Vector(3, 0.5f, 0.5f), 2.0f));
	// The nearest point is (1, 1, 0.5), about 2.83 away, so a radius of 2.9 reaches it.
	EXPECT_TRUE(IsBoxIntersectingSphereExtents(Vector(0.5f, 0.5f, 0.5f), Vector(0.5f, 0.5f, 0.5f), Vector(3, 3, 0.5f), 2.9f));
	// The centre is exactly 2 above the top edge, and touching does not count here either.
	EXPECT_FALSE(IsCircleIntersectingRectangle(Vector2D(0, 0), Vector2D(1, 1), Vector2D(0.5f, 3), 2.0f));
	EXPECT_TRUE(IsCircleIntersectingRectangle(Vector2D(0, 0), Vector2D(1, 1), Vector2D(0.5f, 3), 2.5f));

	// Two spheres that just touch do intersect, unlike a box and a sphere.
	EXPECT_TRUE(IsSphereIntersectingSphere(Vector(0, 0, 0), 1, Vector(3, 0, 0), 2));
	EXPECT_FALSE(IsSphereIntersectingSphere(Vector(0, 0, 0), 1, Vector(3.001f, 0, 0), 2));
}

TEST_F(DistanceTest, PointInCone)
{
	const Vector apex(0, 0, 0), axis(1, 0, 0);
	const float cos30 = 0.8660254f;
	// The threshold is a cosine. This direction gives 5/sqrt(26), about 0.98, while (5, 4, 0)
	// gives about 0.78 and falls outside.
	EXPECT_TRUE(IsPointInCone(Vector(5, 1, 0), apex, axis, cos30, 10));
	EXPECT_FALSE(IsPointInCone(Vector(5, 4, 0), apex, axis, cos30, 10));
	// On the axis, but beyond the length of 10.
	EXPECT_FALSE(IsPointInCone(Vector(11, 0, 0), apex, axis, cos30, 10));
	// The apex normalises to zero: inside only for a threshold of at most 0.
	EXPECT_FALSE(IsPointInCone(apex, apex, axis, cos30, 10));
	EXPECT_TRUE(IsPointInCone(apex, apex, axis, 0.0f, 10));
}

TEST(VectorManhattanDistanceTest, SumsTheAxisDistances)
{
	// The axis distances are 3, 4 and 0; the swapped call below shows that order does not matter.
	EXPECT_EQ(VectorManhattanDistance(Vector(1, 2, 3), Vector(4, -2, 3)), 7.0f);
	EXPECT_EQ(VectorManhattanDistance(Vector(4, -2, 3), Vector(1, 2, 3)), 7.0f);
	EXPECT_EQ(VectorManhattanDistance(Vector(-5, 8, 0.5f), Vector(-5, 8, 0.5f)), 0.0f);
	// Summed in double precision: the small parts are not lost before the large one.
	EXPECT_EQ(VectorManhattanDistance(Vector(0, 0.5f, 0.5f), Vector(16777216.0f, 0, 0)), 16777216.0f + 1.0f);
}
} // namespace
