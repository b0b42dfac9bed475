// Cutting shapes to a clip rectangle: a rectangle keeps what lies inside with
// its texture coordinates moved in proportion, a line keeps its inside part,
// a convex polygon is cut along each edge; what lies outside is dropped.
#include "engine/gui/surfaceclip.h"

#include <gtest/gtest.h>

namespace surfacecliptest
{
// Runs the rectangle, line and polygon clippers against one shared box, 40 units on each side,
// with y growing downwards. The clippers change their arguments in place: the rectangle and line
// versions also return whether anything is left, while the polygon version reports that by
// emptying its vector. Expected values are worked out by hand from how far along an edge the cut
// falls.
constexpr SurfaceClip_t CLIP_BOX{10, 20, 50, 60};

struct SurfaceRectCase_t
{
	const char *m_pszName;
	SurfaceRect_t m_In;
	bool m_bKept;
	SurfaceRect_t m_Out;
};

TEST(SurfaceClipTest, RectanglesAreCutWithTheirTextureCoordinates)
{
	// Texture coordinates move by the fraction cut off. In "around it", 0..100 is cut to 10..50
	// across and 20..60 down, giving S 0.1..0.5 and T 0.2..0.6. The "left of it" and "below it"
	// cases only touch the box's edge, and a shared edge without area counts as outside.
	const SurfaceRectCase_t cases[] = {
		{"inside", {20, 30, 40, 50, 0, 0, 1, 1}, true, {20, 30, 40, 50, 0, 0, 1, 1}},
		{"over the left and top", {0, 10, 20, 30, 0, 0, 1, 1}, true, {10, 20, 20, 30, 0.5f, 0.5f, 1, 1}},
		{"over the right and bottom", {40, 50, 60, 70, 0, 0, 1, 1}, true, {40, 50, 50, 60, 0, 0, 0.5f, 0.5f}},
		{"around it", {0, 0, 100, 100, 0, 0, 1, 1}, true, {10, 20, 50, 60, 0.1f, 0.2f, 0.5f, 0.6f}},
		{"left of it", {0, 30, 10, 40, 0, 0, 1, 1}, false, {}},
		{"below it", {20, 60, 30, 70, 0, 0, 1, 1}, false, {}},
		{"empty", {20, 30, 20, 40, 0, 0, 1, 1}, false, {}},
	};
	for (const SurfaceRectCase_t &test : cases)
	{
		SurfaceRect_t rect = test.m_In;
		ASSERT_EQ(ClipSurfaceRect(CLIP_BOX, rect), test.m_bKept) << test.m_pszName;
		// A dropped rectangle has no defined result to compare, so its m_Out stays blank.
		if (!test.m_bKept)
			continue;
		const float flGot[8] = {rect.m_flX0, rect.m_flY0, rect.m_flX1, rect.m_flY1,
								rect.m_flS0, rect.m_flT0, rect.m_flS1, rect.m_flT1};
		const float flWant[8] = {test.m_Out.m_flX0, test.m_Out.m_flY0, test.m_Out.m_flX1, test.m_Out.m_flY1,
								 test.m_Out.m_flS0, test.m_Out.m_flT0, test.m_Out.m_flS1, test.m_Out.m_flT1};
		for (int i = 0; i < 8; ++i)
			EXPECT_NEAR(flGot[i], flWant[i], 1e-5f) << test.m_pszName << " value " << i;
	}
	SurfaceRect_t rect{20, 30, 40, 50};
	EXPECT_FALSE(ClipSurfaceRect({5, 5, 5, 9}, rect)) << "an empty clip keeps nothing";
}

TEST(SurfaceClipTest, LinesKeepTheirInsidePart)
{
	float x0 = 0.0f, y0 = 40.0f, x1 = 100.0f, y1 = 40.0f;
	ASSERT_TRUE(ClipSurfaceLine(CLIP_BOX, x0, y0, x1, y1));
	EXPECT_FLOAT_EQ(x0, 10.0f);
	EXPECT_FLOAT_EQ(x1, 50.0f);
	EXPECT_FLOAT_EQ(y0, 40.0f);

	// On this diagonal x equals y. It passes the left edge at 10, still above the box, so the top
	// edge sets the entry at 20; it reaches the right edge at 50 before the bottom at 60.
	x0 = 0.0f, y0 = 0.0f, x1 = 60.0f, y1 = 60.0f;
	ASSERT_TRUE(ClipSurfaceLine(CLIP_BOX, x0, y0, x1, y1));
	EXPECT_FLOAT_EQ(x0, 20.0f) << "enters at the top edge";
	EXPECT_FLOAT_EQ(y0, 20.0f);
	EXPECT_FLOAT_EQ(x1, 50.0f) << "leaves at the right edge";
	EXPECT_FLOAT_EQ(y1, 50.0f);

	x0 = 0.0f, y0 = 10.0f, x1 = 100.0f, y1 = 10.0f;
	EXPECT_FALSE(ClipSurfaceLine(CLIP_BOX, x0, y0, x1, y1)) << "above the clip";
}

TEST(SurfaceClipTest, APolygonIsCutAlongEachEdge)
{
	// A triangle with its right corner beyond the clip's right edge.
	std::vector<SurfacePoint_t> points = {{20, 30, 0, 0}, {70, 30, 1, 0}, {20, 50, 0, 1}};
	ClipSurfacePolygon(CLIP_BOX, points);
	ASSERT_EQ(points.size(), 4u) << "the corner cut off leaves two";
	for (const SurfacePoint_t &point : points)
	{
		EXPECT_GE(point.m_flX, 10.0f);
		EXPECT_LE(point.m_flX, 50.0f);
		EXPECT_GE(point.m_flY, 20.0f);
		EXPECT_LE(point.m_flY, 60.0f);
	}
	bool bFoundCut = false;
	// The top side runs from x 20 to 70, so the cut at 50 is 30/50 along it and S becomes 0.6. The
	// exact comparison demands that the new point lies on the edge itself.
	for (const SurfacePoint_t &point : points)
		if (point.m_flX == 50.0f && point.m_flY == 30.0f)
		{
			bFoundCut = true;
			EXPECT_NEAR(point.m_flS, 0.6f, 1e-5f) << "texture coordinates follow the cut";
		}
	EXPECT_TRUE(bFoundCut);

	std::vector<SurfacePoint_t> outside = {{60, 30, 0, 0}, {70, 30, 0, 0}, {60, 40, 0, 0}};
	ClipSurfacePolygon(CLIP_BOX, outside);
	EXPECT_TRUE(outside.empty());
}
} // namespace surfacecliptest
