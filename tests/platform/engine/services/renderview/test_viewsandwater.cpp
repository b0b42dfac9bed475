// The render view's views and what they see: set-up views drawn in the order
// they were set up and pushed ones before the view they are pushed in; the
// screen fade as a quad over the screen after the 3-D view; the water a point
// sees and its fog; the engine client's world-to-screen and box culling
// through the main view recorded last.
#include "renderviewfixture.h"

#include "engine/services/engineclient.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/renderview/waterview.h"

#include <cmath>

namespace
{
using namespace renderviewtest;

TEST_F(RenderViewTest, ViewsAreDrawnInTheOrderTheyAreSetUpAndPushedOnesBeforeTheirs)
{
	const ViewSetup eye = EyeAt(0.0f, 0.0f, 64.0f);
	m_pRenderView->SetMainView(eye);
	ViewSetup monitor = EyeAt(100.0f, 0.0f, 64.0f);
	monitor.width = monitor.height = 256;
	m_pRenderView->PushView3D(monitor, VIEW_CLEAR_COLOR | VIEW_CLEAR_DEPTH, "_rt_Camera");
	m_pRenderView->PopView();
	ViewSetup sky = EyeAt(0.0f, 0.0f, -1000.0f);
	sky.width = ROOM_SCREEN_WIDTH;
	sky.height = ROOM_SCREEN_HEIGHT;
	ViewFrustum_t frustum;
	m_pRenderView->SetupView3D(sky, VIEW_CLEAR_DEPTH, frustum);
	m_pRenderView->SetupView3D(sky, 0, frustum); // the same view goes on
	m_pRenderView->SetupView2D(sky, 0);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 4u);
	EXPECT_EQ(frame.m_Views[0].m_strTarget, "_rt_Camera");
	EXPECT_EQ(frame.m_Views[1].m_nClearFlags, DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH) << "the main view";
	EXPECT_EQ(frame.m_Views[2].m_flOrigin[2], -1000.0f);
	EXPECT_EQ(frame.m_Views[2].m_nClearFlags, DRAW_CLEAR_DEPTH);
	EXPECT_TRUE(frame.m_Views[3].m_b2D);
}

TEST_F(RenderViewTest, ASetUpViewDrawsIntoTheCurrentRenderTarget)
{
	CMatRenderContext &context = CMatRenderContext::Get();
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	ViewSetup refraction = EyeAt(0.0f, 0.0f, 64.0f);
	refraction.width = refraction.height = 512;
	context.SetRenderTarget("_rt_WaterRefraction");
	// The view clears to the colour the render context was given (the fog's,
	// under water).
	context.SetClearColour(0, 255, 0);
	ViewFrustum_t frustum;
	m_pRenderView->SetupView3D(refraction, VIEW_CLEAR_COLOR | VIEW_CLEAR_DEPTH, frustum);
	context.SetClearColour(0, 0, 0);
	context.SetRenderTarget("");
	ViewSetup main = EyeAt(0.0f, 0.0f, 64.0f);
	main.width = ROOM_SCREEN_WIDTH;
	main.height = ROOM_SCREEN_HEIGHT;
	m_pRenderView->SetupView3D(main, VIEW_CLEAR_DEPTH, frustum);
	m_pRenderView->SetupView3D(main, VIEW_CLEAR_DEPTH, frustum); // nothing drawn: clearing again is no new view
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 3u);
	EXPECT_EQ(frame.m_Views[1].m_strTarget, "_rt_WaterRefraction");
	EXPECT_GT(frame.m_Views[1].m_nTargetWidth, 0) << "with the target's size";
	EXPECT_EQ(frame.m_Views[1].m_flClearColour[1], 1.0f);
	EXPECT_EQ(frame.m_Views[2].m_flClearColour[1], 0.0f);
	EXPECT_EQ(frame.m_Views[2].m_strTarget, "") << "the screen again";
}

TEST_F(RenderViewTest, AViewTheFramesEndClosedIsNotClosedAgain)
{
	// The main view is left open: the end of the frame closes it.
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	FinishFrame();
	// In the next frame another view, numbered as the main view was, is open
	// when the main view is set up again: it stays open round it.
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	recorder.BeginFrame(2, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
	DrawView_t other;
	other.m_b2D = true;
	other.m_strTarget = "_rt_Camera";
	other.m_nWidth = other.m_nHeight = 64;
	ASSERT_EQ(recorder.BeginView(other), 0);
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	ASSERT_NE(recorder.CurrentView(), nullptr);
	EXPECT_FALSE(recorder.CurrentView()->m_b2D) << "the main view, inside the other";
	recorder.EndView();
	ASSERT_NE(recorder.CurrentView(), nullptr);
	EXPECT_EQ(recorder.CurrentView()->m_strTarget, "_rt_Camera");
}

TEST_F(RenderViewTest, TheScreenFadeIsAQuadOverTheScreenAfterTheScene)
{
	struct Case_t
	{
		unsigned char m_Colour[4];
		bool m_bModulate;
		RenderBlend_t m_eBlend;
	} const cases[] = {
		{{255, 0, 0, 128}, false, RENDER_BLEND_ALPHA},
		{{64, 128, 255, 255}, true, RENDER_BLEND_MODULATE},
	};
	for (const Case_t &c : cases)
	{
		CDrawListRecorder::Get().BeginFrame(2, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
		m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
		m_pRenderView->DrawWorld(Vector(0.0f, 0.0f, 64.0f), QAngle(0.0f, 0.0f, 0.0f));
		m_pRenderView->DrawScreenFade(nullptr, c.m_Colour, c.m_bModulate);
		const DrawFrame_t &frame = FinishFrame();
		ASSERT_EQ(frame.m_Views.size(), 2u);
		EXPECT_FALSE(frame.m_Views[0].m_b2D);
		const DrawView_t &fade = frame.m_Views[1];
		EXPECT_TRUE(fade.m_b2D);
		EXPECT_EQ(fade.m_nClearFlags, 0);
		ASSERT_EQ(fade.m_Items.size(), 1u);
		const DrawItem_t &quad = fade.m_Items[0];
		EXPECT_EQ(quad.m_eKind, DRAW_ITEM_QUAD_2D);
		EXPECT_EQ(quad.m_Shading.m_eBlend, c.m_eBlend);
		EXPECT_FALSE(quad.m_Shading.m_bDepthTest);
		ASSERT_EQ(quad.m_Vertices.size(), 6u);
		EXPECT_EQ(quad.m_flMins[0], 0.0f);
		EXPECT_EQ(quad.m_flMins[1], 0.0f);
		EXPECT_EQ(quad.m_flMaxs[0], static_cast<float>(ROOM_SCREEN_WIDTH));
		EXPECT_EQ(quad.m_flMaxs[1], static_cast<float>(ROOM_SCREEN_HEIGHT));
		for (int i = 0; i < 4; ++i)
			EXPECT_FLOAT_EQ(quad.m_Vertices[0].m_flColour[i], c.m_Colour[i] / 255.0f);
	}
	// A fade of alpha 0 over the screen draws nothing.
	CDrawListRecorder::Get().BeginFrame(3, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
	const unsigned char clear[4] = {255, 255, 255, 0};
	m_pRenderView->DrawScreenFade(nullptr, clear, false);
	EXPECT_TRUE(FinishFrame().m_Views.empty());
	CDrawListRecorder::Get().BeginFrame(4, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
}

TEST_F(RenderViewTest, AWaterBrushIsAFogVolumeSeenFromAboveAndWithin)
{
	struct Case_t
	{
		Vector m_vecPoint;
		int m_nFogVolume;
		bool m_bInWater;
		float m_flDistance;
	} const cases[] = {
		{Vector(200.0f, 200.0f, 16.0f), 0, true, 16.0f},	// in the pool, 16 under its top
		{Vector(200.0f, 200.0f, 100.0f), 0, false, 68.0f},	// over it
		{Vector(-200.0f, 0.0f, 50.0f), -1, false, 0.0f},	// beside it
		{Vector(200.0f, 200.0f, -10.0f), -1, false, 0.0f}, // under it, in the floor
	};
	for (const Case_t &c : cases)
	{
		WaterViewInfo_t info;
		m_pRenderView->GetWaterViewInfo(c.m_vecPoint, info);
		EXPECT_EQ(info.m_nFogVolume, c.m_nFogVolume) << c.m_vecPoint.z;
		EXPECT_EQ(info.m_bEyeInWater, c.m_bInWater) << c.m_vecPoint.z;
		EXPECT_FLOAT_EQ(info.m_flDistanceToWater, c.m_flDistance) << c.m_vecPoint.z;
		if (c.m_nFogVolume >= 0)
		{
			EXPECT_FLOAT_EQ(info.m_flWaterHeight, 32.0f);
			EXPECT_EQ(info.m_nWaterLeaf, 4);
		}
	}
	EXPECT_TRUE(m_pRenderView->DoesBoxTouchWaterVolume(Vector(120, 120, 30), Vector(130, 130, 40), 0));
	EXPECT_FALSE(m_pRenderView->DoesBoxTouchWaterVolume(Vector(120, 120, 40), Vector(130, 130, 50), 0));
	EXPECT_FALSE(m_pRenderView->DoesBoxTouchWaterVolume(Vector(120, 120, 30), Vector(130, 130, 40), 1));

	m_pRenderView->SetMainView(EyeAt(200.0f, 200.0f, 16.0f));
	m_pRenderView->SelectFogVolume(0, true);
	m_pRenderView->SelectFogVolume(0, false);
	m_pRenderView->SelectFogVolume(3, true); // no such volume: nothing
	// The water's fog stands until the context's is set again, even to the
	// mode the context had all along.
	CMatRenderContext::Get().SetFogMode(CMatRenderContext::Get().GetFogMode());
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const std::vector<const DrawItem_t *> fogs = ItemsOfKind(frame.m_Views[0], DRAW_ITEM_FOG);
	ASSERT_EQ(fogs.size(), 3u);
	EXPECT_EQ(fogs[2]->m_strText, "") << "the render context's own fog";
	EXPECT_EQ(fogs[0]->m_strMaterial, "room/pool");
	ASSERT_EQ(fogs[0]->m_Values.size(), 6u);
	EXPECT_EQ(fogs[0]->m_Values[1], WATER_FOG_END);
	EXPECT_EQ(fogs[0]->m_Values[5], 32.0f) << "height fog stops at the water's top";
	EXPECT_EQ(fogs[1]->m_Values.size(), 5u);
}

TEST_F(RenderViewTest, WorldToScreenGoesThroughTheRecordedMainView)
{
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	struct Case_t
	{
		Vector m_vecPoint;
		bool m_bBehind;
		int m_nSideX; // -1 left of centre, 0 on it, 1 right
		int m_nSideY;
	} const cases[] = {
		{Vector(100.0f, 0.0f, 64.0f), false, 0, 0},	 // straight ahead: the centre
		{Vector(100.0f, 50.0f, 64.0f), false, -1, 0}, // +y is to the left
		{Vector(100.0f, 0.0f, 90.0f), false, 0, 1},	 // above the eye
		{Vector(-100.0f, 0.0f, 64.0f), true, 0, 0},	 // behind
	};
	for (const Case_t &c : cases)
	{
		Vector screen(9.0f, 9.0f, 9.0f);
		EXPECT_EQ(EngineClient().WorldToScreen(c.m_vecPoint, screen), c.m_bBehind) << c.m_vecPoint.x;
		auto side = [](float f) { return std::fabs(f) < 1e-4f ? 0 : (f < 0.0f ? -1 : 1); };
		EXPECT_EQ(side(screen.x), c.m_nSideX) << c.m_vecPoint.y;
		EXPECT_EQ(side(screen.y), c.m_nSideY) << c.m_vecPoint.z;
	}
	// A point at the right edge of a 90 degree view, 100 ahead and 100 right.
	Vector edge;
	EXPECT_FALSE(EngineClient().WorldToScreen(Vector(100.0f, -100.0f, 64.0f), edge));
	EXPECT_NEAR(edge.x, 1.0f, 1e-4f);
}

TEST_F(RenderViewTest, BoxesOutsideTheViewBeingDrawnAreCulled)
{
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	struct Case_t
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		bool m_bCulled;
	} const cases[] = {
		{Vector(90, -10, 54), Vector(110, 10, 74), false},	   // ahead
		{Vector(-110, -10, 54), Vector(-90, 10, 74), true},	   // behind the eye
		{Vector(-10, -10, 54), Vector(10, 10, 74), false},	   // around it
		{Vector(90, 300, 54), Vector(110, 320, 74), true},	   // far off to the left
		{Vector(40000, -10, 54), Vector(40010, 10, 74), true}, // past the far plane
	};
	for (const Case_t &c : cases)
	{
		EXPECT_EQ(EngineClient().CullBox(c.m_vecMins, c.m_vecMaxs), c.m_bCulled) << c.m_vecMins.x;
		EXPECT_EQ(EngineClient().DoesBoxTouchAreaFrustum(c.m_vecMins, c.m_vecMaxs, 0), !c.m_bCulled);
	}
	EXPECT_FALSE(EngineClient().DoesBoxTouchAreaFrustum(Vector(90, -10, 54), Vector(110, 10, 74), 1));
}

TEST_F(RenderViewTest, TheLightAtAPointIsTheSunsAmbientAndTheLevelsLights)
{
	Vector ambient;
	EngineClient().GetLevelAmbientLight(ambient);
	// Under the light near the floor's centre, and out of both lights' reach.
	const Vector near = EngineClient().LightAtPoint(Vector(0.0f, 0.0f, 40.0f), false);
	const Vector far = EngineClient().LightAtPoint(Vector(2000.0f, 2000.0f, 0.0f), false);
	EXPECT_GT(near.x, ambient.x + 0.5f);
	EXPECT_NEAR(far.x, ambient.x, 0.05f);
	const Vector clamped = EngineClient().LightAtPoint(Vector(0.0f, 0.0f, 32.0f), true);
	EXPECT_LE(clamped.x, 1.0f);
	EXPECT_EQ(EngineClient().GetLeafCount(), 18);
	const int leaves[] = {0, 4, 17};
	EXPECT_EQ(EngineClient().GetLeavesArea(leaves, 3), 0);
	const int badLeaves[] = {4, 18};
	EXPECT_EQ(EngineClient().GetLeavesArea(badLeaves, 2), -1);
	EXPECT_EQ(EngineClient().GetBSPTreeQuery()->LeafOfPoint(Vector(0.0f, 0.0f, 0.0f)), 4);
}
} // namespace

namespace
{
using namespace renderviewtest;

TEST_F(RenderViewTest, The2DPaintShowsThePositionedConsoleLinesAfterTheScene)
{
	EngineClient().TakeNotifyLines();
	EngineClient().Con_NPrintf(3, "speed %d", 320);
	EngineClient().Con_NPrintf(1, "first");
	EngineClient().Con_NPrintf(3, "speed %d", 250);
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	m_pRenderView->Paint2D();
	m_pRenderView->Paint2D(); // painted once: the lines are taken
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 2u);
	const DrawView_t &layer = frame.m_Views[1];
	EXPECT_TRUE(layer.m_b2D);
	const std::vector<const DrawItem_t *> texts = ItemsOfKind(layer, DRAW_ITEM_TEXT_2D);
	ASSERT_EQ(texts.size(), 2u);
	EXPECT_EQ(texts[0]->m_strText, "first");
	EXPECT_EQ(texts[1]->m_strText, "speed 250");
}
} // namespace
