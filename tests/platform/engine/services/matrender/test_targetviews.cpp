// Render targets and their views: each target drawn into records a view of
// it, in drawing order, with its size and clears; a target left with nothing
// drawn records nothing; a viewport change starts a new view; creation
// refuses sides over 4096; unknown targets and a pop with nothing pushed are
// refused with one warning.
#include "matrenderfixture.h"

#include "support/testsupport.h"

namespace
{
using matrendertest::CMatRenderFixture;
using testsupport::CountOf;
using testsupport::CSpewCapture;
using matrendertest::SCREEN_HEIGHT;
using matrendertest::SCREEN_WIDTH;

// These tests switch the render context between targets, draw or clear in each, and read the views
// of the finished frame. Views are expected in drawing order, and a switch that is followed by
// neither a draw nor a clear adds none. Clears take two forms: one made before the drawing becomes
// flags on the view, one made after a draw becomes an item in it. One test opens its view directly
// on the shared recorder, to show that the context then draws into that view.
class TargetViewTest : public CMatRenderFixture
{
};

TEST_F(TargetViewTest, EachTargetDrawnIntoRecordsAViewInOrder)
{
	m_Context.PushRenderTarget("_rt_Camera");
	DrawTriangle(0, 0, 0);
	m_Context.PopRenderTarget();
	m_Context.PushRenderTarget("_rt_WaterReflection");
	m_Context.SetClearColour(0, 255, 0);
	m_Context.Clear(true, true);
	DrawTriangle(0, 0, 0);
	DrawTriangle(0, 0, 0);
	m_Context.PopRenderTarget();
	// With both targets popped, this draw goes to the screen, whose view has an empty target name.
	DrawTriangle(0, 0, 0);

	const DrawFrame_t &frame = Finish();
	ASSERT_EQ(frame.m_Views.size(), 3u);
	const DrawView_t &camera = frame.m_Views[0];
	EXPECT_EQ(camera.m_strTarget, "_rt_Camera");
	EXPECT_EQ(camera.m_nWidth, CRenderTargetTable::CAMERA_SIDE);
	EXPECT_EQ(camera.m_nClearFlags, 0);
	EXPECT_EQ(camera.m_Items.size(), 1u);
	const DrawView_t &reflection = frame.m_Views[1];
	EXPECT_EQ(reflection.m_strTarget, "_rt_WaterReflection");
	EXPECT_EQ(reflection.m_nWidth, SCREEN_WIDTH);
	EXPECT_EQ(reflection.m_nHeight, SCREEN_HEIGHT);
	// The clear came before the draws, so it is kept in the view's flags and colour and is not
	// among the two items counted below. The green of 255 is stored as 1.0.
	EXPECT_EQ(reflection.m_nClearFlags, DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH);
	EXPECT_FLOAT_EQ(reflection.m_flClearColour[1], 1.0f);
	EXPECT_FLOAT_EQ(reflection.m_flClearColour[0], 0.0f);
	EXPECT_EQ(reflection.m_Items.size(), 2u);
	EXPECT_EQ(frame.m_Views[2].m_strTarget, "");
	EXPECT_EQ(frame.m_Views[2].m_Items.size(), 1u);
}

TEST_F(TargetViewTest, TargetLeftWithNothingDrawnRecordsNothingButItsClear)
{
	m_Context.PushRenderTarget("_rt_Camera");
	m_Context.PopRenderTarget();
	m_Context.PushRenderTarget("_rt_PowerOfTwoFB");
	// A clear is enough to have the view recorded, even with no items in it.
	m_Context.Clear(true, false);
	m_Context.PopRenderTarget();
	const DrawFrame_t &frame = Finish();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	EXPECT_EQ(frame.m_Views[0].m_strTarget, "_rt_PowerOfTwoFB");
	EXPECT_EQ(frame.m_Views[0].m_nClearFlags, DRAW_CLEAR_COLOUR);
	// The powers of two holding the screen.
	EXPECT_EQ(frame.m_Views[0].m_nWidth, 1024);
	EXPECT_EQ(frame.m_Views[0].m_nHeight, 512);
	EXPECT_TRUE(frame.m_Views[0].m_Items.empty());
}

TEST_F(TargetViewTest, SetTargetAndViewportStartNewViews)
{
	ASSERT_TRUE(m_Context.CreateRenderTarget("_rt_Atlas", 1024, 1024, 0, 11, 2));
	m_Context.SetRenderTarget("_rt_Atlas");
	int x, y, width, height;
	// Setting a target makes the viewport the whole of it, here 1024 x 1024.
	m_Context.GetViewport(x, y, width, height);
	EXPECT_EQ(width, 1024);
	EXPECT_EQ(height, 1024);
	EXPECT_STREQ(m_Context.GetRenderTarget(), "_rt_Atlas");
	DrawTriangle(0, 0, 0);
	// The first view already holds a draw, so the new viewport needs a second view of the same
	// target, starting at x = 256.
	m_Context.SetViewport(256, 0, 128, 128);
	DrawTriangle(0, 0, 0);
	// An empty name goes back to the screen and its full viewport. Nothing is drawn there, so the
	// frame still has two views.
	m_Context.SetRenderTarget("");
	EXPECT_STREQ(m_Context.GetRenderTarget(), "");
	m_Context.GetViewport(x, y, width, height);
	EXPECT_EQ(width, SCREEN_WIDTH);

	const DrawFrame_t &frame = Finish();
	ASSERT_EQ(frame.m_Views.size(), 2u);
	EXPECT_EQ(frame.m_Views[0].m_nWidth, 1024);
	EXPECT_EQ(frame.m_Views[1].m_strTarget, "_rt_Atlas");
	EXPECT_EQ(frame.m_Views[1].m_nX, 256);
	EXPECT_EQ(frame.m_Views[1].m_nWidth, 128);
	EXPECT_EQ(frame.m_Views[1].m_Items.size(), 1u);
}

TEST_F(TargetViewTest, AViewOfTheTargetOpenedByAnotherTakesTheDrawsAndClears)
{
	m_Context.PushRenderTarget("_rt_Camera");
	// The view is opened by hand for the target the context has pushed. The context must use it
	// and not open one of its own, which would show as a second view.
	DrawView_t scene = EyeView();
	scene.m_strTarget = "_rt_Camera";
	CDrawListRecorder::Get().BeginView(scene);
	DrawTriangle(50, 0, 0);
	// This clear follows a draw, so it has to keep its place among the items; held as a view flag
	// it would seem to come before the triangle.
	m_Context.Clear(false, true);
	CDrawListRecorder::Get().EndView();
	m_Context.PopRenderTarget();

	const DrawFrame_t &frame = Finish();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const DrawView_t &view = frame.m_Views[0];
	EXPECT_FALSE(view.m_b2D);
	ASSERT_EQ(view.m_Items.size(), 2u);
	EXPECT_EQ(view.m_Items[0].m_eKind, DRAW_ITEM_MESH);
	const DrawItem_t &clear = view.m_Items[1];
	EXPECT_EQ(clear.m_eKind, DRAW_ITEM_CLEAR);
	ASSERT_EQ(clear.m_Values.size(), static_cast<size_t>(DRAW_CLEAR_VALUE_COUNT));
	EXPECT_EQ(clear.m_Values[DRAW_CLEAR_VALUE_COLOUR], 0.0f);
	EXPECT_EQ(clear.m_Values[DRAW_CLEAR_VALUE_DEPTH], 1.0f);
	// The clear's rectangle starts at DRAW_CLEAR_VALUE_X, and two places on is its width, here the
	// whole side of the camera target.
	EXPECT_EQ(clear.m_Values[DRAW_CLEAR_VALUE_X + 2], static_cast<float>(CRenderTargetTable::CAMERA_SIDE));
}

struct SizeCase_t
{
	int m_nWidth;
	int m_nHeight;
	bool m_bMade;
};

TEST_F(TargetViewTest, CreationRefusesSidesOutsideOneTo4096)
{
	// The cases sit on both sides of each limit: 4096 is made and 4097 refused, and so are 0 and a
	// negative side. A case that succeeds must come first, since the lookup below expects the name
	// to exist even after a refusal.
	const SizeCase_t cases[] = {{4096, 16, true}, {16, 4096, true}, {4097, 16, false},
								{16, 4097, false}, {0, 16, false},  {16, -3, false}};
	for (const SizeCase_t &sizeCase : cases)
	{
		// A new capture for each case keeps an earlier refusal's warning out of the next check.
		CSpewCapture spew;
		EXPECT_EQ(m_Context.CreateRenderTarget("_rt_Sized", sizeCase.m_nWidth, sizeCase.m_nHeight, 0, 0, 0),
				  sizeCase.m_bMade)
			<< sizeCase.m_nWidth << " x " << sizeCase.m_nHeight;
		EXPECT_EQ(spew.TextOf(SPEW_WARNING).find("refused") != std::string::npos, !sizeCase.m_bMade) << spew.Text();
		int width = 0, height = 0;
		ASSERT_EQ(m_Context.FindRenderTarget("_rt_Sized", width, height), true);
		if (sizeCase.m_bMade)
		{
			EXPECT_EQ(width, sizeCase.m_nWidth);
			EXPECT_EQ(height, sizeCase.m_nHeight);
		}
		else
			EXPECT_LE(width, CRenderTargetTable::MAX_SIDE);
	}
}

TEST_F(TargetViewTest, UnknownTargetAndEmptyPopAreRefusedWithAWarning)
{
	CSpewCapture spew;
	m_Context.SetRenderTarget("_rt_Nowhere");
	EXPECT_STREQ(m_Context.GetRenderTarget(), "");
	m_Context.PushRenderTarget("_rt_Nowhere");
	EXPECT_STREQ(m_Context.GetRenderTarget(), "");
	// Three pops against one push leave at least two with nothing to pop, yet the warning is
	// expected once. The unknown name, by contrast, warns for the set and again for the push.
	m_Context.PopRenderTarget();
	m_Context.PopRenderTarget();
	m_Context.PopRenderTarget();
	const std::string warnings = spew.TextOf(SPEW_WARNING);
	EXPECT_EQ(CountOf(warnings, "_rt_Nowhere is unknown"), 2) << warnings;
	EXPECT_EQ(CountOf(warnings, "popped with nothing pushed"), 1) << warnings;
	EXPECT_STREQ(m_Context.GetRenderTarget(), "");
}
} // namespace
