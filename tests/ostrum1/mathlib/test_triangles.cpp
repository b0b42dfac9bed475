// Rays against triangles, barycentric and quad coordinates, crossing rays and
// the box-triangle overlap.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/triangleintersection.h"

#include <gtest/gtest.h>
#include <random>

using mathtest::VectorNear;

namespace
{
class TriangleTest : public mathtest::CPortableRoutinesTest
{
protected:
	const Vector m_vecA{0, 0, 0}, m_vecB{4, 0, 0}, m_vecC{0, 4, 0};
};

raydesc_t Line(const Vector &start, const Vector &end)
{
	raydesc_t ray;
	ray.Init(start, end);
	return ray;
}

TEST_F(TriangleTest, RayThroughTriangle)
{
	EXPECT_FLOAT_EQ(IntersectRayWithTriangle(Line(Vector(1, 1, 4), Vector(1, 1, -4)), m_vecA, m_vecB, m_vecC, false), 0.5f);
	// Through a vertex (u = 0, v = 0 are inside).
	EXPECT_FLOAT_EQ(IntersectRayWithTriangle(Line(Vector(0, 0, 4), Vector(0, 0, -4)), m_vecA, m_vecB, m_vecC, false), 0.5f);
	// Outside the edge u + v = 1.
	EXPECT_EQ(IntersectRayWithTriangle(Line(Vector(3, 3, 4), Vector(3, 3, -4)), m_vecA, m_vecB, m_vecC, false), -1.0f);
	// Stops short.
	EXPECT_EQ(IntersectRayWithTriangle(Line(Vector(1, 1, 4), Vector(1, 1, 1)), m_vecA, m_vecB, m_vecC, false), -1.0f);
	// Parallel.
	EXPECT_EQ(IntersectRayWithTriangle(Line(Vector(-1, 1, 0), Vector(5, 1, 0)), m_vecA, m_vecB, m_vecC, false), -1.0f);

	// The front face looks toward +z: a one-sided test from below misses.
	EXPECT_FLOAT_EQ(IntersectRayWithTriangle(Line(Vector(1, 1, 4), Vector(1, 1, -4)), m_vecA, m_vecB, m_vecC, true), 0.5f);
	EXPECT_EQ(IntersectRayWithTriangle(Line(Vector(1, 1, -4), Vector(1, 1, 4)), m_vecA, m_vecB, m_vecC, true), -1.0f);

	// A start just past the plane still hits within the 0.001 box offset, clamped to 0.
	EXPECT_EQ(IntersectRayWithTriangle(Line(Vector(1, 1, -0.001f), Vector(1, 1, -2)), m_vecA, m_vecB, m_vecC, false),
			  0.0f);
}

TEST_F(TriangleTest, SweptBoxOffset)
{
	raydesc_t ray = Line(Vector(0, 0, 0), Vector(10, 0, 0));
	EXPECT_EQ(ComputeBoxOffset(ray), 0.001f);
	ray.Init(Vector(0, 0, 0), Vector(10, 0, 0), Vector(-2, -1, -1), Vector(2, 1, 1));
	EXPECT_FLOAT_EQ(ComputeBoxOffset(ray), 2.0f * 10.0f / 100.0f + 0.001f);
	// Within the box's reach the sweep still hits a triangle it starts beyond.
	ray.Init(Vector(1, 1, -0.1f), Vector(1, 1, -10), Vector(-1, -1, -1), Vector(1, 1, 1));
	EXPECT_EQ(IntersectRayWithTriangle(ray, m_vecA, m_vecB, m_vecC, false), 0.0f);
}

TEST_F(TriangleTest, Barycentric)
{
	float u, v, t;
	ASSERT_TRUE(ComputeTriangleBarycentric(Line(Vector(3, 3, 4), Vector(3, 3, -4)), m_vecA, m_vecB, m_vecC, u, v, &t));
	EXPECT_FLOAT_EQ(u, 0.75f);
	EXPECT_FLOAT_EQ(v, 0.75f);
	EXPECT_FLOAT_EQ(t, 0.5f);
	EXPECT_TRUE(ComputeTriangleBarycentric(Line(Vector(3, 3, 4), Vector(3, 3, 1)), m_vecA, m_vecB, m_vecC, u, v, nullptr));
	EXPECT_FALSE(ComputeTriangleBarycentric(Line(Vector(3, 3, 4), Vector(3, 3, 1)), m_vecA, m_vecB, m_vecC, u, v, &t));
	EXPECT_FALSE(ComputeTriangleBarycentric(Line(Vector(0, 1, 0), Vector(3, 1, 0)), m_vecA, m_vecB, m_vecC, u, v, nullptr));

	Vector point;
	PointFromBarycentric(m_vecA, m_vecB, m_vecC, 0.75f, 0.25f, point);
	EXPECT_EQ(point, Vector(3, 1, 0));
	Vector2D planar;
	PointFromBarycentric(Vector2D(1, 1), Vector2D(3, 1), Vector2D(1, 5), 0.5f, 0.5f, planar);
	EXPECT_EQ(planar, Vector2D(2, 3));
}

TEST_F(TriangleTest, PlaneAcrossTriangleEdges)
{
	Vector2D pairs[2];
	// x = 1 crosses the edge v = 0 at u = 0.25 and the edge u + v = 1 at u = 0.25.
	ASSERT_EQ(IntersectTriangleEdgesWithPlane(m_vecA, m_vecB - m_vecA, m_vecC - m_vecA, {Vector(1, 0, 0), 1}, pairs), 2);
	EXPECT_EQ(pairs[0], Vector2D(0.25f, 0));
	EXPECT_EQ(pairs[1], Vector2D(0.25f, 0.75f));

	// y = x + 0 through corner a crosses both edges at a and the hypotenuse at its middle.
	const PlaneEquation diagonal{Vector(-0.70710678f, 0.70710678f, 0), 0};
	ASSERT_EQ(IntersectTriangleEdgesWithPlane(m_vecA, m_vecB - m_vecA, m_vecC - m_vecA, diagonal, pairs), 2);
	EXPECT_EQ(pairs[0], Vector2D(0, 0));
	EXPECT_EQ(pairs[1], Vector2D(0, 0));

	// Beyond the triangle: nothing counts.
	EXPECT_EQ(IntersectTriangleEdgesWithPlane(m_vecA, m_vecB - m_vecA, m_vecC - m_vecA, {Vector(1, 0, 0), 9}, pairs), 0);
	// Parallel to the triangle (g = e = 0).
	EXPECT_EQ(IntersectTriangleEdgesWithPlane(m_vecA, m_vecB - m_vecA, m_vecC - m_vecA, {Vector(0, 0, 1), 0}, pairs), 0);
}

TEST_F(TriangleTest, CrossingRays)
{
	float t0, t1;
	EXPECT_TRUE(IsRayIntersectingRay(Vector(0, 0, 0), Vector(2, 0, 0), Vector(3, -3, 0), Vector(0, 5, 0), t0, t1));
	EXPECT_FLOAT_EQ(t0, 3.0f);
	EXPECT_FLOAT_EQ(t1, 3.0f);
	// Skew lines: distances to the closest points, but no crossing.
	EXPECT_FALSE(IsRayIntersectingRay(Vector(0, 0, 0), Vector(2, 0, 0), Vector(3, -3, 1), Vector(0, 5, 0), t0, t1));
	EXPECT_FLOAT_EQ(t0, 3.0f);
	// Parallel.
	EXPECT_FALSE(IsRayIntersectingRay(Vector(0, 0, 0), Vector(2, 0, 0), Vector(0, 1, 0), Vector(-5, 0, 0), t0, t1));
	EXPECT_EQ(t0, 0.0f);
	EXPECT_EQ(t1, 0.0f);
}

TEST_F(TriangleTest, BilinearPoint)
{
	Vector out;
	BilinearQuadPoint(Vector(0, 0, 0), Vector(4, 0, 0), Vector(4, 2, 0), Vector(0, 2, 0), Vector2D(0.25f, 0.5f), out);
	EXPECT_EQ(out, Vector(1, 1, 0));
	Vector2D planar;
	BilinearQuadPoint(Vector2D(0, 0), Vector2D(4, 0), Vector2D(4, 2), Vector2D(0, 2), Vector2D(1, 1), planar);
	EXPECT_EQ(planar, Vector2D(4, 2));
}

struct QuadCase
{
	const char *m_pszName;
	Vector m_vecA, m_vecB, m_vecC, m_vecD;
};

TEST_F(TriangleTest, QuadCoordinatesRecoverTheBilinearPoint)
{
	const QuadCase quads[] = {
		{"parallelogram", Vector(0, 0, 0), Vector(4, 0, 0), Vector(5, 3, 0), Vector(1, 3, 0)},
		{"trapezoid with A-B parallel to D-C", Vector(0, 0, 0), Vector(6, 0, 0), Vector(4, 3, 0), Vector(2, 3, 0)},
		{"trapezoid with A-D parallel to B-C", Vector(0, 0, 0), Vector(3, -1, 0), Vector(3, 5, 0), Vector(0, 3, 0)},
		{"general", Vector(0, 0, 0), Vector(5, 1, 0), Vector(6, 5, 0), Vector(-1, 4, 0)},
		{"general, upright", Vector(0, 2, 0), Vector(0, 7, 1), Vector(0, 8, 5), Vector(0, 1, 4)},
		{"general, tilted", Vector(0, 0, 0), Vector(4, 0, 1), Vector(5, 4, 3), Vector(0, 3, 1)},
	};
	std::mt19937 random(12345);
	std::uniform_real_distribution<float> unit(0.02f, 0.98f);
	for (const QuadCase &quad : quads)
	{
		for (int i = 0; i < 50; ++i)
		{
			const Vector2D expected(unit(random), unit(random));
			Vector point;
			BilinearQuadPoint(quad.m_vecA, quad.m_vecB, quad.m_vecC, quad.m_vecD, expected, point);
			Vector2D uv;
			EXPECT_EQ(QuadCoordinatesOfPoint(quad.m_vecA, quad.m_vecB, quad.m_vecC, quad.m_vecD, point, uv), 1)
				<< quad.m_pszName;
			EXPECT_NEAR(uv.x, expected.x, 1e-3f) << quad.m_pszName;
			EXPECT_NEAR(uv.y, expected.y, 1e-3f) << quad.m_pszName;
		}
	}

	// A point beyond the quad's edge gives coordinates outside [0, 1].
	Vector2D uv;
	EXPECT_EQ(QuadCoordinatesOfPoint(Vector(0, 0, 0), Vector(5, 1, 0), Vector(6, 5, 0), Vector(-1, 4, 0),
									 Vector(8, 2, 0), uv), 0);
	EXPECT_GT(uv.x, 1.0f);
	EXPECT_EQ(QuadCoordinatesOfPoint(Vector(0, 0, 0), Vector(4, 0, 0), Vector(5, 3, 0), Vector(1, 3, 0),
									 Vector(2, -1, 0), uv), 0);
	EXPECT_LT(uv.y, 0.0f);
}

struct BoxTriangleCase
{
	Vector m_vecCenter;
	float m_flTolerance;
	bool m_bExpected;
};

TEST_F(TriangleTest, BoxAgainstTriangle)
{
	// The triangle (0,0,0) (4,0,0) (0,4,0) in the plane z = 0.
	const ClipPlane plane{Vector(0, 0, 1), 0, PLANE_TYPE_Z, 0, {0, 0}};
	const Vector half(0.5f, 0.5f, 0.5f);
	const BoxTriangleCase cases[] = {
		{Vector(1, 1, 0), 0, true},
		{Vector(1, 1, 0.4f), 0, true},
		{Vector(1, 1, 0.6f), 0, false},      // above the plane
		{Vector(1, 1, 0.6f), 0.2f, false},   // the plane test takes no tolerance
		{Vector(-0.7f, 1, 0), 0, false},     // beside the edge x = 0
		{Vector(-0.7f, 1, 0), 0.3f, true},
		{Vector(2.8f, 2.8f, 0), 0, false},   // beyond the hypotenuse: only its cross axis separates
		{Vector(2.3f, 2.3f, 0), 0, true},
	};
	for (const BoxTriangleCase &c : cases)
	{
		EXPECT_EQ(IsBoxIntersectingTriangle(c.m_vecCenter, half, m_vecA, m_vecB, m_vecC, plane, c.m_flTolerance),
				  c.m_bExpected)
			<< c.m_vecCenter.x << " " << c.m_vecCenter.y << " " << c.m_vecCenter.z << " tolerance " << c.m_flTolerance;
	}
}
} // namespace
