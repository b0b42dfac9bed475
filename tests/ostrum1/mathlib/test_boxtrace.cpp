// Line and swept-box traces against axis-aligned boxes: entry planes, start-solid
// and all-solid, tolerance, and the clip result.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/boxtrace.h"

#include <gtest/gtest.h>

using mathtest::VectorNear;

namespace
{
const Vector BOX_MINS(0, 0, 0), BOX_MAXS(10, 10, 10);

struct EntryCase
{
	Vector m_vecStart, m_vecDelta;
	float m_flFraction;
	Vector m_vecNormal;
	float m_flDist;
	int m_nType;
};

TEST(BoxTrace, EnteringFromOutsideReportsTheFace)
{
	const EntryCase cases[] = {
		{Vector(-10, 5, 5), Vector(20, 0, 0), 0.5f, Vector(-1, 0, 0), 0, 0},
		{Vector(5, 20, 5), Vector(0, -20, 0), 0.5f, Vector(0, 1, 0), 10, 1},
		{Vector(5, 5, -5), Vector(0, 0, 20), 0.25f, Vector(0, 0, -1), 0, 2},
		{Vector(5, 5, 15), Vector(0, 0, -20), 0.25f, Vector(0, 0, 1), 10, 2},
		// Diagonal: the later of the entries decides.
		{Vector(-5, -10, 5), Vector(20, 20, 0), 0.5f, Vector(0, -1, 0), 0, 1},
	};
	for (const EntryCase &c : cases)
	{
		traceresult_t trace;
		ASSERT_TRUE(IntersectRayWithBox(c.m_vecStart, c.m_vecDelta, BOX_MINS, BOX_MAXS, 0.0f, trace));
		EXPECT_EQ(trace.m_flFraction, c.m_flFraction);
		EXPECT_EQ(trace.m_Plane.m_vecNormal, c.m_vecNormal);
		EXPECT_EQ(trace.m_Plane.m_flDist, c.m_flDist);
		EXPECT_EQ(trace.m_Plane.m_nType, c.m_nType);
		EXPECT_EQ(trace.m_Plane.m_nSignBits, PlaneSignBits(trace.m_Plane));
		EXPECT_EQ(trace.m_nContents, 1);
		EXPECT_FALSE(trace.m_bStartSolid);
		EXPECT_FALSE(trace.m_bAllSolid);
		EXPECT_EQ(trace.m_vecStartPos, c.m_vecStart);
		EXPECT_TRUE(VectorNear(trace.m_vecEndPos, c.m_vecStart + c.m_vecDelta * c.m_flFraction, 1e-5f));
	}
}

TEST(BoxTrace, MissesLeaveTheTraceAMiss)
{
	traceresult_t trace;
	EXPECT_FALSE(IntersectRayWithBox(Vector(-10, 15, 5), Vector(30, 0, 0), BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_EQ(trace.m_flFraction, 1.0f);
	EXPECT_EQ(trace.m_nContents, 0);
	EXPECT_EQ(trace.m_vecEndPos, Vector(20, 15, 5));
	// Stopping short of the box.
	EXPECT_FALSE(IntersectRayWithBox(Vector(-10, 5, 5), Vector(5, 0, 0), BOX_MINS, BOX_MAXS, 0.0f, trace));
	// Leaving through one face and missing through another's slab.
	EXPECT_FALSE(IntersectRayWithBox(Vector(-10, -5, 5), Vector(20, 2, 0), BOX_MINS, BOX_MAXS, 0.0f, trace));
}

TEST(BoxTrace, StartingInside)
{
	traceresult_t trace;
	// Leaving through a face: start-solid, not all-solid.
	ASSERT_TRUE(IntersectRayWithBox(Vector(5, 5, 5), Vector(20, 0, 0), BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_TRUE(trace.m_bStartSolid);
	EXPECT_FALSE(trace.m_bAllSolid);
	EXPECT_EQ(trace.m_flFraction, 0.0f);
	EXPECT_EQ(trace.m_vecEndPos, Vector(5, 5, 5));
	EXPECT_EQ(trace.m_Plane.m_vecNormal, Vector(1, 0, 0));
	EXPECT_EQ(trace.m_Plane.m_flDist, 5.0f);
	EXPECT_EQ(trace.m_Plane.m_nType, 0);

	// Ending inside too: all-solid.
	ASSERT_TRUE(IntersectRayWithBox(Vector(5, 5, 5), Vector(2, 1, 0), BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_TRUE(trace.m_bStartSolid);
	EXPECT_TRUE(trace.m_bAllSolid);

	// Touching a face at the start counts as inside that slab; leaving at once puts
	// the exit at 0, which also reads as all-solid.
	ASSERT_TRUE(IntersectRayWithBox(Vector(0, 5, 5), Vector(-5, 0, 0), BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_TRUE(trace.m_bStartSolid);
	EXPECT_TRUE(trace.m_bAllSolid);
	ASSERT_TRUE(IntersectRayWithBox(Vector(0, 5, 5), Vector(0, 3, 0), BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_TRUE(trace.m_bStartSolid);
}

TEST(BoxTrace, ToleranceMovesTheEntryBackButNotBelowZero)
{
	BoxClipResult clip;
	ASSERT_TRUE(ClipRayToBoxSlabs(Vector(-10, 5, 5), Vector(20, 0, 0), BOX_MINS, BOX_MAXS, 1.0f, clip));
	EXPECT_EQ(clip.m_flEntryFraction, 9.0f / 20.0f);
	EXPECT_EQ(clip.m_nEntrySide, 0);
	EXPECT_EQ(clip.m_flExitFraction, 1.0f);
	EXPECT_FALSE(clip.m_bStartSolid);

	ASSERT_TRUE(ClipRayToBoxSlabs(Vector(-0.5f, 5, 5), Vector(20, 0, 0), BOX_MINS, BOX_MAXS, 1.0f, clip));
	EXPECT_EQ(clip.m_flEntryFraction, 0.0f);

	ASSERT_TRUE(ClipRayToBoxSlabs(Vector(5, 5, 12), Vector(0, 0, -4), BOX_MINS, BOX_MAXS, 0.0f, clip));
	EXPECT_EQ(clip.m_nEntrySide, 5);
	EXPECT_EQ(clip.m_flEntryFraction, 0.5f);
	// Leaving: the exit lies where the segment crosses the far face.
	ASSERT_TRUE(ClipRayToBoxSlabs(Vector(5, 5, 12), Vector(0, 0, -16), BOX_MINS, BOX_MAXS, 0.0f, clip));
	EXPECT_EQ(clip.m_flExitFraction, 12.0f / 16.0f);
}

TEST(BoxTrace, OrientedSlabsTakeTheRayIntoBoxSpace)
{
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(QAngle(0, 90, 0), Vector(100, 0, 0), m);
	BoxClipResult clip;
	// In the world the box spans x 90..100 and y 0..10 after the quarter turn.
	ASSERT_TRUE(ClipRayToOrientedBoxSlabs(Vector(95, -10, 5), Vector(0, 20, 0), m, BOX_MINS, BOX_MAXS, 0.0f, clip));
	EXPECT_NEAR(clip.m_flEntryFraction, 0.5f, 1e-6f);
	EXPECT_EQ(clip.m_nEntrySide, 0);
	EXPECT_FALSE(ClipRayToOrientedBoxSlabs(Vector(105, -10, 5), Vector(0, 20, 0), m, BOX_MINS, BOX_MAXS, 0.0f, clip));
}

TEST(BoxTrace, SweptBoxGrowsTheBoxAndReportsTheCallersStart)
{
	raydesc_t ray;
	// A box 2 units high whose bottom starts at the caller's start point.
	ray.Init(Vector(-10, 5, 11), Vector(10, 5, 11), Vector(-1, -1, -2), Vector(1, 1, 0));
	traceresult_t trace;
	ASSERT_TRUE(IntersectRayDescWithBox(ray, BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_FLOAT_EQ(trace.m_flFraction, 9.0f / 20.0f);
	EXPECT_EQ(trace.m_vecStartPos, Vector(-10, 5, 11));
	EXPECT_TRUE(VectorNear(trace.m_vecEndPos, Vector(-1, 5, 11), 1e-5f));
	EXPECT_EQ(trace.m_Plane.m_flDist, 1.0f);

	ray.Init(Vector(-10, 5, 13), Vector(10, 5, 13), Vector(-1, -1, -2), Vector(1, 1, 0));
	EXPECT_FALSE(IntersectRayDescWithBox(ray, BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_EQ(trace.m_vecStartPos, Vector(-10, 5, 13));
	EXPECT_EQ(trace.m_vecEndPos, Vector(10, 5, 13));

	ray.Init(Vector(-10, 5, 5), Vector(10, 5, 5));
	ASSERT_TRUE(IntersectRayDescWithBox(ray, BOX_MINS, BOX_MAXS, 0.0f, trace));
	EXPECT_EQ(trace.m_flFraction, 0.5f);
}
} // namespace
