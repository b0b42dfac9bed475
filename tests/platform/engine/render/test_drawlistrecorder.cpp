// The recorder of draw lists: items go to the innermost open view in order,
// stamped with the innermost profiling scope even while profiling is off;
// items and views that are not finite are dropped with one warning a frame;
// a frame past its item limit drops the rest with one warning; the newest two
// frames are kept.
#include "engine/render/drawlistrecorder.h"
#include "ostrum0/vprof.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace drawlistrecordertest
{
class DrawListRecorderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Recorder().EndFrame();
		Recorder().Clear();
	}
	void TearDown() override
	{
		Recorder().EndFrame();
		Recorder().Clear();
		Recorder().SetFrameItemLimit(CDrawListRecorder::MAX_FRAME_ITEMS);
	}

	static CDrawListRecorder &Recorder() { return CDrawListRecorder::Get(); }

	// A mesh of one triangle, named by its material.
	static DrawItem_t Mesh(const char *pszMaterial)
	{
		DrawItem_t item;
		item.m_strMaterial = pszMaterial;
		item.m_Vertices.resize(3);
		item.m_Vertices[1].m_flPosition[0] = 10.0f;
		item.m_Vertices[2].m_flPosition[1] = -4.0f;
		item.m_Vertices[2].m_flPosition[2] = 2.0f;
		return item;
	}

	static DrawView_t View3D(int nWidth, int nHeight)
	{
		DrawView_t view;
		view.m_nWidth = nWidth;
		view.m_nHeight = nHeight;
		return view;
	}
};

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

TEST_F(DrawListRecorderTest, ItemsGoToTheInnermostViewInDrawOrder)
{
	Recorder().BeginFrame(7, 640, 480);
	const int nMain = Recorder().BeginView(View3D(640, 480));
	EXPECT_TRUE(Recorder().Add(Mesh("first")));
	DrawView_t camera = View3D(256, 256);
	camera.m_strTarget = "_rt_Camera";
	const int nCamera = Recorder().BeginView(camera);
	EXPECT_EQ(Recorder().CurrentView()->m_strTarget, "_rt_Camera");
	EXPECT_TRUE(Recorder().Add(Mesh("monitor")));
	Recorder().EndView();
	EXPECT_TRUE(Recorder().Add(Mesh("second")));
	Recorder().EndView();
	EXPECT_EQ(Recorder().CurrentView(), nullptr);
	Recorder().EndFrame();

	const DrawFrame_t *pFrame = Recorder().Newest();
	ASSERT_NE(pFrame, nullptr);
	EXPECT_EQ(pFrame->m_nTick, 7);
	EXPECT_EQ(pFrame->m_nScreenWidth, 640);
	EXPECT_EQ(pFrame->m_nScreenHeight, 480);
	EXPECT_NE(nMain, nCamera);
	// The inner view is recorded when it closes, before the one around it.
	ASSERT_EQ(pFrame->m_Views.size(), 2u);
	EXPECT_EQ(pFrame->m_Views[0].m_nId, nCamera);
	ASSERT_EQ(pFrame->m_Views[0].m_Items.size(), 1u);
	EXPECT_EQ(pFrame->m_Views[0].m_Items[0].m_strMaterial, "monitor");
	EXPECT_EQ(pFrame->m_Views[1].m_nId, nMain);
	ASSERT_EQ(pFrame->m_Views[1].m_Items.size(), 2u);
	EXPECT_EQ(pFrame->m_Views[1].m_Items[0].m_strMaterial, "first");
	EXPECT_EQ(pFrame->m_Views[1].m_Items[1].m_strMaterial, "second");
	EXPECT_EQ(pFrame->ItemCount(), 3u);
}

// The frame so far: its closed views, then its open ones from the innermost
// out (not the dropped one), each with its items so far, the order the
// finished frame has them in; outside a frame, nothing.
TEST_F(DrawListRecorderTest, FrameSoFarEndsWithTheOpenViewsInnermostFirst)
{
	EXPECT_TRUE(Recorder().FrameSoFar().m_Views.empty());
	Recorder().BeginFrame(4, 640, 480);
	const int nClosed = Recorder().BeginView(View3D(640, 480));
	Recorder().Add(Mesh("closed"));
	Recorder().EndView();
	const int nOuter = Recorder().BeginView(View3D(640, 480));
	Recorder().Add(Mesh("outer"));
	const int nInner = Recorder().BeginView(View3D(256, 256));
	Recorder().Add(Mesh("inner"));
	DrawView_t broken = View3D(64, 64);
	broken.m_flOrigin[0] = NOT_A_NUMBER;
	testsupport::CSpewCapture spew;
	Recorder().BeginView(broken);

	const DrawFrame_t soFar = Recorder().FrameSoFar();
	EXPECT_EQ(soFar.m_nTick, 4);
	EXPECT_EQ(soFar.m_nScreenWidth, 640);
	const auto ids = [](const DrawFrame_t &frame) {
		std::vector<std::pair<int, std::string>> viewItems;
		for (const DrawView_t &view : frame.m_Views)
			for (const DrawItem_t &item : view.m_Items)
				viewItems.emplace_back(view.m_nId, item.m_strMaterial);
		return viewItems;
	};
	const std::vector<std::pair<int, std::string>> expected = {
		{nClosed, "closed"}, {nInner, "inner"}, {nOuter, "outer"}};
	EXPECT_EQ(ids(soFar), expected);
	EXPECT_EQ(soFar.m_Views.size(), 3u);
	// The frame goes on as it was.
	ASSERT_NE(Recorder().CurrentView(), nullptr);
	EXPECT_EQ(Recorder().CurrentView()->m_nId, -1);
	Recorder().EndFrame();
	ASSERT_NE(Recorder().Newest(), nullptr);
	EXPECT_EQ(ids(*Recorder().Newest()), expected);
	EXPECT_TRUE(Recorder().FrameSoFar().m_Views.empty());
}

// Bounds come from the vertices, through the model matrix when there is one.
TEST_F(DrawListRecorderTest, BoundsAreTheVerticesBoxThroughTheModelMatrix)
{
	Recorder().BeginFrame(1, 64, 64);
	Recorder().BeginView(View3D(64, 64));
	Recorder().Add(Mesh("plain"));
	DrawItem_t moved = Mesh("moved");
	moved.m_bHasModelMatrix = true;
	moved.m_flModelMatrix[12] = 100.0f;
	moved.m_flModelMatrix[14] = -50.0f;
	Recorder().Add(moved);
	Recorder().EndFrame();
	const std::vector<DrawItem_t> &items = Recorder().Newest()->m_Views[0].m_Items;
	ASSERT_EQ(items.size(), 2u);
	EXPECT_FLOAT_EQ(items[0].m_flMins[0], 0.0f);
	EXPECT_FLOAT_EQ(items[0].m_flMins[1], -4.0f);
	EXPECT_FLOAT_EQ(items[0].m_flMaxs[0], 10.0f);
	EXPECT_FLOAT_EQ(items[0].m_flMaxs[2], 2.0f);
	EXPECT_FLOAT_EQ(items[1].m_flMins[0], 100.0f);
	EXPECT_FLOAT_EQ(items[1].m_flMaxs[0], 110.0f);
	EXPECT_FLOAT_EQ(items[1].m_flMins[2], -50.0f);
	EXPECT_FLOAT_EQ(items[1].m_flMaxs[2], -48.0f);
}

// An item added outside any view lands in a 2-D view over the screen.
TEST_F(DrawListRecorderTest, ItemOutsideAViewGoesToAScreenView)
{
	Recorder().BeginFrame(1, 320, 200);
	Recorder().Add(Mesh("hud"));
	Recorder().Add(Mesh("hud2"));
	Recorder().EndFrame();
	const DrawFrame_t *pFrame = Recorder().Newest();
	ASSERT_EQ(pFrame->m_Views.size(), 1u);
	EXPECT_TRUE(pFrame->m_Views[0].m_b2D);
	EXPECT_EQ(pFrame->m_Views[0].m_nWidth, 320);
	EXPECT_EQ(pFrame->m_Views[0].m_nHeight, 200);
	EXPECT_EQ(pFrame->m_Views[0].m_Items.size(), 2u);
}

// A view opened outside a frame gets a frame of its own, finished with it.
TEST_F(DrawListRecorderTest, ViewOutsideAFrameIsAFrameOfItsOwn)
{
	Recorder().BeginView(View3D(32, 16));
	Recorder().Add(Mesh("alone"));
	EXPECT_TRUE(Recorder().InFrame());
	Recorder().EndView();
	EXPECT_FALSE(Recorder().InFrame());
	ASSERT_NE(Recorder().Newest(), nullptr);
	EXPECT_EQ(Recorder().Newest()->m_nScreenWidth, 32);
	EXPECT_EQ(Recorder().Newest()->ItemCount(), 1u);
}

struct NonFiniteCase_t
{
	const char *m_pszName;
	void (*m_pfnSpoil)(DrawItem_t &item);
};

// Each way of being not finite drops the item; the frame says so once.
TEST_F(DrawListRecorderTest, NonFiniteItemsAreDroppedWithOneWarningAFrame)
{
	const NonFiniteCase_t cases[] = {
		{"vertex position", [](DrawItem_t &item) { item.m_Vertices[1].m_flPosition[2] = NOT_A_NUMBER; }},
		{"vertex colour", [](DrawItem_t &item) { item.m_Vertices[0].m_flColour[3] = INFINITE; }},
		{"texture coordinate", [](DrawItem_t &item) { item.m_Vertices[2].m_flTexCoord[0] = -INFINITE; }},
		{"model matrix",
		 [](DrawItem_t &item)
		 {
			 item.m_bHasModelMatrix = true;
			 item.m_flModelMatrix[13] = NOT_A_NUMBER;
		 }},
		{"value",
		 [](DrawItem_t &item) {
			 item.m_Values = {1.0f, INFINITE};
		 }},
		{"pixel constant",
		 [](DrawItem_t &item) {
			 item.m_Shading.m_PixelConstants = {0, 0, NOT_A_NUMBER, 0};
		 }},
		{"colour modulation", [](DrawItem_t &item) { item.m_flColourModulation[1] = NOT_A_NUMBER; }},
	};
	testsupport::CSpewCapture capture;
	Recorder().BeginFrame(1, 64, 64);
	Recorder().BeginView(View3D(64, 64));
	for (const NonFiniteCase_t &nonFinite : cases)
	{
		DrawItem_t item = Mesh(nonFinite.m_pszName);
		nonFinite.m_pfnSpoil(item);
		EXPECT_FALSE(Recorder().Add(item)) << nonFinite.m_pszName;
	}
	EXPECT_TRUE(Recorder().Add(Mesh("kept")));
	Recorder().EndFrame();
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "not finite"), 1) << capture.Text();
	const DrawFrame_t *pFrame = Recorder().Newest();
	EXPECT_EQ(pFrame->m_nDropped, static_cast<int>(std::size(cases)));
	ASSERT_EQ(pFrame->ItemCount(), 1u);
	EXPECT_EQ(pFrame->m_Views[0].m_Items[0].m_strMaterial, "kept");

	// The next frame warns again.
	Recorder().BeginFrame(2, 64, 64);
	DrawItem_t item = Mesh("again");
	item.m_Vertices[0].m_flPosition[0] = INFINITE;
	Recorder().Add(item);
	Recorder().EndFrame();
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "not finite"), 2) << capture.Text();
}

// A view that is not finite is dropped with everything drawn into it.
TEST_F(DrawListRecorderTest, NonFiniteViewIsDroppedWithItsItems)
{
	testsupport::CSpewCapture capture;
	Recorder().BeginFrame(1, 64, 64);
	DrawView_t broken = View3D(64, 64);
	broken.m_flAngles[1] = NOT_A_NUMBER;
	EXPECT_EQ(Recorder().BeginView(broken), -1);
	EXPECT_FALSE(Recorder().Add(Mesh("lost")));
	EXPECT_FALSE(Recorder().Add(Mesh("lost too")));
	Recorder().EndView();
	Recorder().BeginView(View3D(64, 64));
	EXPECT_TRUE(Recorder().Add(Mesh("kept")));
	Recorder().EndFrame();
	const DrawFrame_t *pFrame = Recorder().Newest();
	ASSERT_EQ(pFrame->m_Views.size(), 1u);
	EXPECT_EQ(pFrame->m_Views[0].m_Items.size(), 1u);
	EXPECT_EQ(pFrame->m_nDropped, 2);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "not finite"), 1) << capture.Text();
}

TEST_F(DrawListRecorderTest, TheNewestTwoFramesAreKept)
{
	EXPECT_EQ(Recorder().Newest(), nullptr);
	EXPECT_EQ(Recorder().Previous(), nullptr);
	for (int nTick = 1; nTick <= 3; ++nTick)
	{
		Recorder().BeginFrame(nTick, 64, 64);
		for (int i = 0; i < nTick; ++i)
			Recorder().Add(Mesh("item"));
		Recorder().EndFrame();
	}
	ASSERT_NE(Recorder().Newest(), nullptr);
	ASSERT_NE(Recorder().Previous(), nullptr);
	EXPECT_EQ(Recorder().Newest()->m_nTick, 3);
	EXPECT_EQ(Recorder().Newest()->ItemCount(), 3u);
	EXPECT_EQ(Recorder().Previous()->m_nTick, 2);
	EXPECT_EQ(Recorder().Previous()->ItemCount(), 2u);
	// A frame still open is not among them.
	Recorder().BeginFrame(4, 64, 64);
	EXPECT_EQ(Recorder().Newest()->m_nTick, 3);
	Recorder().Clear();
	EXPECT_EQ(Recorder().Newest(), nullptr);
	EXPECT_EQ(Recorder().Previous(), nullptr);
}

void DrawInEffect(CDrawListRecorder &recorder, const char *pszMaterial)
{
	PROFILE_SCOPE_IN_GROUP("CTestEffect::Draw", "Particle/Effect Rendering");
	PROFILE_SCOPE("CTestEffect::RenderParticles");
	recorder.Add(DrawItem_t());
	{
		PROFILE_SCOPE("CTestEffect::Inner");
	}
	DrawItem_t item;
	item.m_strMaterial = pszMaterial;
	recorder.Add(item);
}

// While a frame is recorded the profiler keeps its scopes with profiling
// off, and counts nothing; an item that names its scope keeps it.
TEST_F(DrawListRecorderTest, ItemsNameTheInnermostScopeWithProfilingOff)
{
	g_VProfCurrentProfile.Stop();
	g_VProfCurrentProfile.Reset();
	ASSERT_FALSE(g_VProfCurrentProfile.IsEnabled());
	Recorder().BeginFrame(1, 64, 64);
	{
		PROFILE_SCOPE("CViewRender::Render");
		Recorder().Add(DrawItem_t());
		DrawInEffect(Recorder(), "effect");
		Recorder().Add(DrawItem_t());
		DrawItem_t named;
		named.m_strScope = "given";
		Recorder().Add(named);
	}
	Recorder().Add(DrawItem_t());
	Recorder().EndFrame();
	const std::vector<DrawItem_t> &items = Recorder().Newest()->m_Views[0].m_Items;
	ASSERT_EQ(items.size(), 6u);
	EXPECT_EQ(items[0].m_strScope, "CViewRender::Render");
	EXPECT_EQ(items[1].m_strScope, "CTestEffect::RenderParticles");
	EXPECT_EQ(items[2].m_strScope, "CTestEffect::RenderParticles");
	EXPECT_EQ(items[3].m_strScope, "CViewRender::Render");
	EXPECT_EQ(items[4].m_strScope, "given");
	EXPECT_EQ(items[5].m_strScope, "");
	EXPECT_TRUE(g_VProfCurrentProfile.GetNodes().empty());
	// Outside a frame scopes are not entered at all.
	EXPECT_FALSE(g_VProfCurrentProfile.IsRecording());
	{
		PROFILE_SCOPE("CViewRender::Render");
		EXPECT_EQ(g_VProfCurrentProfile.InnermostScope(), nullptr);
	}
}

// The limit holds MAX_FRAME_ITEMS (lowered here, so that the test stays
// small): the items past it are dropped, said once, and the next frame has
// room again.
TEST_F(DrawListRecorderTest, FramePastItsLimitDropsTheRestWithOneWarning)
{
	EXPECT_EQ(Recorder().FrameItemLimit(), 1000000u);
	Recorder().SetFrameItemLimit(100);
	testsupport::CSpewCapture capture;
	Recorder().BeginFrame(1, 64, 64);
	Recorder().BeginView(View3D(64, 64));
	int nKept = 0;
	for (int i = 0; i < 60; ++i)
		nKept += Recorder().Add(DrawItem_t()) ? 1 : 0;
	Recorder().EndView();
	Recorder().BeginView(View3D(64, 64));
	for (int i = 0; i < 60; ++i)
		nKept += Recorder().Add(DrawItem_t()) ? 1 : 0;
	Recorder().EndFrame();
	EXPECT_EQ(nKept, 100);
	EXPECT_EQ(Recorder().Newest()->ItemCount(), 100u);
	EXPECT_EQ(Recorder().Newest()->m_nDropped, 20);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "the rest of it is dropped"), 1) << capture.Text();

	Recorder().BeginFrame(2, 64, 64);
	EXPECT_TRUE(Recorder().Add(DrawItem_t()));
	Recorder().EndFrame();
	// The limit cannot be raised past MAX_FRAME_ITEMS.
	Recorder().SetFrameItemLimit(CDrawListRecorder::MAX_FRAME_ITEMS + 1);
	EXPECT_EQ(Recorder().FrameItemLimit(), CDrawListRecorder::MAX_FRAME_ITEMS);
}
} // namespace drawlistrecordertest
