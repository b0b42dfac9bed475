// What render targets keep from frame to frame: the views of earlier frames
// drawn into a render target still stand in later frames (and are drawn into
// their pictures) until a clear of the colour covers them; a region's clear
// drops only what lies inside it, a full clear drops all, the screen keeps
// nothing, and a target holds a bounded number of items.
#include "paintfixture.h"

#include "engine/render/drawlistrecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace targethistorytest
{
using rendertest::BLACK_PIXEL;
using rendertest::BLUE;
using rendertest::BLUE_PIXEL;
using rendertest::Colour_t;
using rendertest::CPaintFixture;
using rendertest::GREEN;
using rendertest::GREEN_PIXEL;
using rendertest::RED;
using rendertest::RED_PIXEL;
using rendertest::Rgba_t;

const char *const KEPT_TARGET = "_rt_KeptTest";

// A 2-D view of the viewport of the kept target, cleared as asked.
DrawView_t TargetView(int x, int y, int nWidth, int nHeight, int nClearFlags, Colour_t clear = {0, 0, 0, 1})
{
	DrawView_t view;
	view.m_b2D = true;
	view.m_strTarget = KEPT_TARGET;
	view.m_nTargetWidth = view.m_nTargetHeight = 16;
	view.m_nX = x;
	view.m_nY = y;
	view.m_nWidth = nWidth;
	view.m_nHeight = nHeight;
	view.m_nClearFlags = nClearFlags;
	for (int i = 0; i < 4; ++i)
		view.m_flClearColour[i] = clear[i];
	return view;
}

// A clear item of the colour over the rectangle.
DrawItem_t ColourClear(Colour_t colour, float x, float y, float flWidth, float flHeight)
{
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_CLEAR;
	item.m_Values = {1.0f, 0.0f, colour[0], colour[1], colour[2], colour[3], x, y, flWidth, flHeight};
	return item;
}

class TargetHistoryTest : public CPaintFixture
{
protected:
	void SetUp() override
	{
		Forget();
		CPaintFixture::SetUp();
	}
	void TearDown() override { Forget(); }

	static void Forget()
	{
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
	}

	// Records a frame of the views through the recorder.
	static void RecordFrame(std::initializer_list<DrawView_t> views)
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		recorder.BeginFrame(1, 16, 16);
		for (const DrawView_t &view : views)
		{
			recorder.BeginView(view);
			for (const DrawItem_t &item : view.m_Items)
				recorder.Add(item);
			recorder.EndView();
		}
		recorder.EndFrame();
	}

	// Frame 1: the left quarter (columns 0 to 7, rows 0 to 7) drawn red, the
	// right quarter beside it (columns 8 to 15) green, each in its own view.
	static void DrawQuarters()
	{
		DrawView_t left = TargetView(0, 0, 8, 8, DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH);
		left.m_Items = {Rectangle(0, 0, 8, 8, RED)};
		DrawView_t right = TargetView(8, 0, 8, 8, DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH);
		right.m_Items = {Rectangle(8, 0, 16, 8, GREEN)};
		RecordFrame({View2D(16, 16), left, right});
	}

	static const DrawFrame_t &Newest() { return *CDrawListRecorder::Get().Newest(); }
};

// Frame 2 only samples the target drawn in frame 1: the screen shows its drawing.
TEST_F(TargetHistoryTest, TargetDrawnInOneFrameIsSampledInTheNext)
{
	DrawQuarters();
	DrawView_t screen = View2D(16, 16);
	DrawItem_t sampled = Rectangle(0, 0, 16, 16, {1, 1, 1, 1});
	sampled.m_Shading.m_Textures[0].m_strTarget = KEPT_TARGET;
	screen.m_Items = {sampled};
	RecordFrame({screen});
	const CRenderPicture picture = Paint(Newest());
	// The top half of the target is its rows 0 to 7, at the top or the bottom
	// of the screen as the sampling turns it: either way the quarters side by side.
	const int nRow = PixelOf(picture, 4, 4) == BLACK_PIXEL ? 12 : 4;
	EXPECT_EQ(PixelOf(picture, 4, nRow), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 12, nRow), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 4, 16 - nRow), BLACK_PIXEL);
	EXPECT_EQ(PixelOf(picture, 12, 16 - nRow), BLACK_PIXEL);
}

struct ClearCase_t
{
	const char *m_pszName;
	DrawView_t m_Clear;
	// The quarters still standing after it.
	bool m_bLeftKept;
	bool m_bRightKept;
	// The target's pixels after it in row 4: columns 2, 6, 9 and 14.
	Rgba_t m_Columns[4];
};

const int s_nSampledColumns[4] = {2, 6, 9, 14};

ClearCase_t RegionClear()
{
	return {"the left quarter's region", TargetView(0, 0, 8, 8, DRAW_CLEAR_COLOUR, BLUE), false, true,
			{BLUE_PIXEL, BLUE_PIXEL, GREEN_PIXEL, GREEN_PIXEL}};
}

ClearCase_t FullClear()
{
	return {"the whole target", TargetView(0, 0, 16, 16, DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH, BLUE), false, false,
			{BLUE_PIXEL, BLUE_PIXEL, BLUE_PIXEL, BLUE_PIXEL}};
}

ClearCase_t DepthOnly()
{
	return {"depth only", TargetView(0, 0, 16, 16, DRAW_CLEAR_DEPTH, BLUE), true, true,
			{RED_PIXEL, RED_PIXEL, GREEN_PIXEL, GREEN_PIXEL}};
}

ClearCase_t PartlyOver()
{
	return {"a region over part of each", TargetView(4, 0, 8, 8, DRAW_CLEAR_COLOUR, BLUE), true, true,
			{RED_PIXEL, BLUE_PIXEL, BLUE_PIXEL, GREEN_PIXEL}};
}

// A clear item in a view of another viewport reaches the right quarter.
ClearCase_t ClearItem()
{
	DrawView_t view = TargetView(0, 8, 16, 8, 0);
	view.m_Items = {ColourClear(BLUE, 8, 0, 8, 8)};
	return {"a clear item over the right quarter", view, true, false,
			{RED_PIXEL, RED_PIXEL, BLUE_PIXEL, BLUE_PIXEL}};
}

// Frame 2 clears (or not) and frame 3 draws nothing into the target: what it
// keeps and what its picture shows.
TEST_F(TargetHistoryTest, ClearsDropOnlyWhatTheyCover)
{
	const ClearCase_t cases[] = {RegionClear(), FullClear(), DepthOnly(), PartlyOver(), ClearItem()};
	for (const ClearCase_t &clearCase : cases)
	{
		Forget();
		DrawQuarters();
		RecordFrame({View2D(16, 16), clearCase.m_Clear});
		RecordFrame({View2D(16, 16)});
		bool bLeft = false, bRight = false, bClear = false;
		for (const std::shared_ptr<const DrawView_t> &pView : Newest().m_KeptViews)
		{
			EXPECT_EQ(pView->m_strTarget, KEPT_TARGET) << clearCase.m_pszName;
			const bool bQuarter = pView->m_nWidth == 8 && pView->m_nHeight == 8 && !pView->m_Items.empty() &&
								  pView->m_Items[0].m_eKind == DRAW_ITEM_MESH;
			bLeft |= bQuarter && pView->m_nX == 0;
			bRight |= bQuarter && pView->m_nX == 8;
			bClear |= !bQuarter;
		}
		EXPECT_EQ(bLeft, clearCase.m_bLeftKept) << clearCase.m_pszName;
		EXPECT_EQ(bRight, clearCase.m_bRightKept) << clearCase.m_pszName;
		// The clearing view stands when it changed the colour.
		const bool bChangedColour =
			(clearCase.m_Clear.m_nClearFlags & DRAW_CLEAR_COLOUR) || !clearCase.m_Clear.m_Items.empty();
		EXPECT_EQ(bClear, bChangedColour) << clearCase.m_pszName;
		EXPECT_EQ(Newest().m_KeptViews.size(), size_t{bClear} + bLeft + bRight) << clearCase.m_pszName;
		const CRenderPicture picture = Paint(Newest(), KEPT_TARGET);
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(PixelOf(picture, s_nSampledColumns[i], 4), clearCase.m_Columns[i])
				<< clearCase.m_pszName << ": column " << s_nSampledColumns[i];
	}
}

// A pass over the screen that replaces what lies under it covers its viewport
// as a clear does; one blended over it leaves what it is blended over standing.
TEST_F(TargetHistoryTest, AnOpaquePassOverTheScreenCoversItsViewport)
{
	for (const RenderBlend_t eBlend : {RENDER_BLEND_OPAQUE, RENDER_BLEND_ALPHA, RENDER_BLEND_ADDITIVE})
	{
		Forget();
		DrawQuarters();
		DrawView_t pass = TargetView(0, 0, 8, 8, 0);
		DrawItem_t item;
		item.m_eKind = DRAW_ITEM_SCREEN_PASS;
		item.m_Values = {0.0f, 0.0f, 8.0f, 8.0f};
		item.m_Shading.m_eBlend = eBlend;
		pass.m_Items = {item};
		RecordFrame({View2D(16, 16), pass});
		RecordFrame({View2D(16, 16)});
		size_t nQuarters = 0;
		for (const std::shared_ptr<const DrawView_t> &pView : Newest().m_KeptViews)
			nQuarters += pView->m_Items.front().m_eKind == DRAW_ITEM_MESH;
		EXPECT_EQ(nQuarters, eBlend == RENDER_BLEND_OPAQUE ? 1u : 2u) << "blend " << eBlend;
		EXPECT_EQ(Newest().m_KeptViews.size(), nQuarters + 1) << "blend " << eBlend;
	}
}

// A view into a target that neither draws nor clears the colour is not kept.
TEST_F(TargetHistoryTest, AViewThatLeavesTheColourAloneIsNotKept)
{
	RecordFrame({View2D(16, 16), TargetView(0, 0, 16, 16, DRAW_CLEAR_DEPTH)});
	RecordFrame({View2D(16, 16)});
	EXPECT_TRUE(Newest().m_KeptViews.empty());
}

class TargetHistoryBoundsTest : public ::testing::Test
{
protected:
	void SetUp() override { Forget(); }
	void TearDown() override { Forget(); }
	static void Forget()
	{
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
	}
};

// A target drawn every frame and never cleared keeps at most its limit of
// items, the newest; the screen keeps nothing; forgetting drops all.
TEST_F(TargetHistoryBoundsTest, KeptItemsAreBoundedAndTheScreenKeepsNothing)
{
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	const size_t nPerFrame = CTargetHistory::MAX_KEPT_ITEMS / 4 + 1;
	for (int nFrame = 0; nFrame < 12; ++nFrame)
	{
		recorder.BeginFrame(nFrame, 16, 16);
		DrawView_t screen;
		screen.m_b2D = true;
		screen.m_nWidth = screen.m_nHeight = 16;
		recorder.BeginView(screen);
		recorder.Add(DrawItem_t());
		recorder.EndView();
		recorder.BeginView(TargetView(0, 0, 16, 16, 0));
		for (size_t i = 0; i < nPerFrame; ++i)
		{
			DrawItem_t item;
			item.m_nEntity = nFrame;
			recorder.Add(item);
		}
		recorder.EndView();
		recorder.EndFrame();
	}
	recorder.BeginFrame(12, 16, 16);
	recorder.EndFrame();
	const std::vector<std::shared_ptr<const DrawView_t>> &kept = recorder.Newest()->m_KeptViews;
	size_t nItems = 0;
	for (const std::shared_ptr<const DrawView_t> &pView : kept)
	{
		EXPECT_EQ(pView->m_strTarget, KEPT_TARGET);
		nItems += pView->m_Items.size();
	}
	EXPECT_LE(nItems, CTargetHistory::MAX_KEPT_ITEMS);
	ASSERT_EQ(kept.size(), 3u);
	EXPECT_EQ(kept.back()->m_Items.front().m_nEntity, 11);
	recorder.Clear();
	recorder.BeginFrame(13, 16, 16);
	recorder.EndFrame();
	EXPECT_TRUE(recorder.Newest()->m_KeptViews.empty());
}
} // namespace targethistorytest
