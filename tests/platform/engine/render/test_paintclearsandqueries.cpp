// Clear items and occlusion queries drawn by the draw list painter: a clear
// item clears colour, depth or both within its rectangle of the target only,
// even past its view's viewport, and later items of its view stay within the
// viewport; query items of one number add up their samples, and a query drawn
// with the depth test off counts what is hidden too.
#include "paintfixture.h"

#include <cmath>
#include <limits>

namespace paintclearsandqueriestest
{
using rendertest::Colour_t;
using rendertest::RED;
using rendertest::GREEN;
using rendertest::BLUE;
using rendertest::RED_PIXEL;
using rendertest::GREEN_PIXEL;
using rendertest::BLUE_PIXEL;
using rendertest::CPaintFixture;
using rendertest::Rgba_t;

class PaintClearsAndQueriesTest : public CPaintFixture
{
protected:
	// A clear item of the buffers to the colour over the rectangle (x, y from
	// the target's top-left, width, height).
	static DrawItem_t Clear(bool bColour, bool bDepth, Colour_t colour, std::array<float, 4> rect)
	{
		DrawItem_t item;
		item.m_eKind = DRAW_ITEM_CLEAR;
		item.m_Values = {bColour ? 1.0f : 0.0f, bDepth ? 1.0f : 0.0f, colour[0], colour[1], colour[2], colour[3],
						 rect[0], rect[1], rect[2], rect[3]};
		return item;
	}

	// A rectangle drawn with the depth test and write on.
	static DrawItem_t Solid(float x0, float y0, float x1, float y1, Colour_t colour, float flZ)
	{
		DrawItem_t item = Rectangle(x0, y0, x1, y1, colour, flZ);
		item.m_Shading.m_bDepthTest = item.m_Shading.m_bDepthWrite = true;
		return item;
	}

	static DrawItem_t Query(float x0, float y0, float x1, float y1, float flNumber, bool bDepthTest = true)
	{
		DrawItem_t item = Rectangle(x0, y0, x1, y1, {1, 0, 0, 1}, 0.0f);
		item.m_eKind = DRAW_ITEM_OCCLUSION_QUERY;
		item.m_Values = {flNumber};
		item.m_Shading.m_bDepthTest = bDepthTest;
		return item;
	}
};

struct ClearCase_t
{
	const char *m_pszName;
	bool m_bColour;
	bool m_bDepth;
	// Inside the cleared rectangle: where a farther red draw follows the
	// clear (left), and where nothing does (right).
	Rgba_t m_Left;
	Rgba_t m_Right;
};

// A near blue square covers the picture; the clear of columns 4 to 11, rows 2
// to 6 follows, then a farther red draw over the left half. Colour cleared:
// the clear colour shows; depth cleared: the farther draw passes there.
// Outside the rectangle the blue square is untouched either way.
TEST_F(PaintClearsAndQueriesTest, ClearItemClearsItsRectangleOnly)
{
	const ClearCase_t cases[] = {
		{"colour", true, false, GREEN_PIXEL, GREEN_PIXEL},
		{"depth", false, true, RED_PIXEL, BLUE_PIXEL},
		{"colour and depth", true, true, RED_PIXEL, GREEN_PIXEL},
	};
	for (const ClearCase_t &clearCase : cases)
	{
		DrawView_t view = View2D(16, 16);
		view.m_Items = {Solid(0, 0, 16, 16, BLUE, -0.5f),
						Clear(clearCase.m_bColour, clearCase.m_bDepth, GREEN, {4, 2, 8, 5}),
						Solid(0, 0, 8, 16, RED, 0.0f)};
		const CRenderPicture picture = Paint(Frame({view}));
		for (int y = 0; y < 16; ++y)
			for (int x = 0; x < 16; ++x)
			{
				const bool bInside = x >= 4 && x < 12 && y >= 2 && y < 7;
				const Rgba_t expected = !bInside ? BLUE_PIXEL : x < 8 ? clearCase.m_Left : clearCase.m_Right;
				EXPECT_EQ(PixelOf(picture, x, y), expected)
					<< clearCase.m_pszName << ": pixel " << x << ", " << y;
			}
	}
}

// The rectangle is in the target's pixels, past the view's viewport if it
// reaches there; the view's later items are still confined to the viewport.
TEST_F(PaintClearsAndQueriesTest, ClearReachesPastItsViewWhichKeepsItsViewport)
{
	DrawView_t screen = View2D(16, 16, RED);
	DrawView_t left = View2D(8, 16);
	left.m_nClearFlags = 0;
	left.m_Items = {Clear(true, true, GREEN, {4, 4, 8, 4}), Rectangle(0, 10, 16, 13, BLUE)};
	const CRenderPicture picture = Paint(Frame({screen, left}));
	EXPECT_EQ(PixelOf(picture, 5, 5), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 11, 7), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 12, 5), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 5, 8), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 3, 11), BLUE_PIXEL);
	EXPECT_EQ(PixelOf(picture, 12, 11), RED_PIXEL);
}

// Clears that cannot be meant clear nothing; one far larger than the target
// clears the target.
TEST_F(PaintClearsAndQueriesTest, MalformedClearsAreHarmless)
{
	const float flHuge = std::numeric_limits<float>::max();
	DrawItem_t shortValues = Clear(true, true, GREEN, {0, 0, 16, 16});
	shortValues.m_Values.resize(DRAW_CLEAR_VALUE_COUNT - 1);
	DrawItem_t notANumber = Clear(true, true, GREEN, {0, 0, std::nanf(""), 16});
	DrawView_t view = View2D(16, 16, BLUE);
	view.m_Items = {shortValues, notANumber, Clear(true, true, GREEN, {4, 4, 0, 16}),
					Clear(true, true, GREEN, {4, 4, -8, 16}), Clear(false, false, GREEN, {0, 0, 16, 16})};
	EXPECT_EQ(PixelOf(Paint(Frame({view})), 8, 8), BLUE_PIXEL);
	view.m_Items = {Clear(true, false, GREEN, {-1.0e6f, -1.0e6f, flHuge, flHuge})};
	const CRenderPicture picture = Paint(Frame({view}));
	EXPECT_EQ(PixelOf(picture, 0, 0), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 15, 15), GREEN_PIXEL);
}

// Two items of query 5 cover 12 and 6 pixels: it answers both together.
TEST_F(PaintClearsAndQueriesTest, QueryItemsOfOneNumberAddUp)
{
	DrawView_t view = View2D(16, 8);
	view.m_Items = {Query(0, 0, 4, 3, 5), Query(1, 5, 3, 7, 6), Query(8, 0, 10, 3, 5)};
	Paint(Frame({view}));
	EXPECT_EQ(m_Painter.OcclusionAnswer(5), 18);
	EXPECT_EQ(m_Painter.OcclusionAnswer(6), 4);
}

struct QueryDepthCase_t
{
	bool m_bDepthTest;
	// Samples of the 12 behind the wall and the 4 in the open.
	int64_t m_nHidden;
	int64_t m_nOpen;
};

// A wall nearer than the queries covers the top half: a query drawn with the
// depth test counts what it would show, one drawn without it all it covers.
TEST_F(PaintClearsAndQueriesTest, QueryFollowsItsDepthTest)
{
	const QueryDepthCase_t cases[] = {{true, 0, 4}, {false, 12, 4}};
	for (const QueryDepthCase_t &depthCase : cases)
	{
		DrawView_t view = View2D(16, 8);
		view.m_Items = {Solid(0, 0, 16, 4, BLUE, -0.5f), Query(2, 1, 6, 4, 1, depthCase.m_bDepthTest),
						Query(2, 5, 4, 7, 2, depthCase.m_bDepthTest)};
		const CRenderPicture picture = Paint(Frame({view}));
		EXPECT_EQ(m_Painter.OcclusionAnswer(1), depthCase.m_nHidden) << "depth test " << depthCase.m_bDepthTest;
		EXPECT_EQ(m_Painter.OcclusionAnswer(2), depthCase.m_nOpen) << "depth test " << depthCase.m_bDepthTest;
		// Queries draw nothing.
		EXPECT_EQ(PixelOf(picture, 3, 2), BLUE_PIXEL);
		EXPECT_EQ(PixelOf(picture, 3, 6), (Rgba_t{0, 0, 0, 255}));
	}
}
} // namespace paintclearsandqueriestest
