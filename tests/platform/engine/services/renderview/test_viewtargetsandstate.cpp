// The render view and the material system's render context together: a view
// pushed while the context draws into a render target (or pushed with one
// named) draws into that target; fog and clip state the context was given
// before a view opened come first in it; the frame's dynamic lights and
// shadows are recorded once in a view however often the world is drawn.
#include "renderviewfixture.h"

#include "engine/services/engineshadowmgr.h"
#include "engine/services/matrender/matrendercontext.h"

#include <gtest/gtest.h>

namespace renderviewtest
{
namespace
{
// The context left drawing into the screen, without fog.
class ViewTargetsTest : public RenderViewTest
{
protected:
	void TearDown() override
	{
		CMatRenderContext &context = CMatRenderContext::Get();
		context.SetFogMode(FOG_MODE_NONE);
		while (context.GetRenderTarget()[0])
			context.PopRenderTarget();
		RenderViewTest::TearDown();
	}
};

TEST_F(ViewTargetsTest, APushedViewDrawsIntoTheNamedTargetOrElseTheContextsCurrentOne)
{
	const struct
	{
		const char *m_pszContextTarget;
		const char *m_pszNamed;
		bool m_b2D;
		const char *m_pszExpected;
	} cases[] = {
		{"", "_rt_Camera", false, "_rt_Camera"},
		{"_rt_Camera", nullptr, false, "_rt_Camera"},
		{"_rt_Camera", "", true, "_rt_Camera"},
		{"_rt_WaterReflection", "_rt_Camera", false, "_rt_Camera"},
		{"", nullptr, true, ""},
	};
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	CMatRenderContext &context = CMatRenderContext::Get();
	for (const auto &c : cases)
	{
		if (c.m_pszContextTarget[0])
			context.PushRenderTarget(c.m_pszContextTarget);
		ViewSetup monitor = EyeAt(100.0f, 0.0f, 64.0f);
		monitor.width = monitor.height = 128;
		if (c.m_b2D)
			m_pRenderView->PushView2D(monitor, VIEW_CLEAR_COLOR, c.m_pszNamed);
		else
			m_pRenderView->PushView3D(monitor, VIEW_CLEAR_COLOR, c.m_pszNamed);
		m_pRenderView->PopView();
		if (c.m_pszContextTarget[0])
			context.PopRenderTarget();
	}
	const DrawFrame_t &frame = FinishFrame();
	// The pushed views, in order, before the main view.
	ASSERT_EQ(frame.m_Views.size(), std::size(cases) + 1);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		const DrawView_t &view = frame.m_Views[i];
		EXPECT_EQ(view.m_strTarget, cases[i].m_pszExpected) << "case " << i;
		EXPECT_EQ(view.m_b2D, cases[i].m_b2D) << "case " << i;
		int nWidth = 0, nHeight = 0;
		if (view.m_strTarget.empty())
			continue;
		ASSERT_TRUE(context.FindRenderTarget(view.m_strTarget.c_str(), nWidth, nHeight));
		EXPECT_EQ(view.m_nTargetWidth, nWidth) << "case " << i;
		EXPECT_EQ(view.m_nTargetHeight, nHeight) << "case " << i;
	}
	EXPECT_EQ(frame.m_Views.back().m_strTarget, "") << "the main view";
}

TEST_F(ViewTargetsTest, FogSetBeforeAViewOpensComesBeforeItsWorldFaces)
{
	CMatRenderContext &context = CMatRenderContext::Get();
	// Set while no view is open (the mode changes at least once).
	context.SetFogMode(FOG_MODE_NONE);
	context.SetFogMode(FOG_MODE_LINEAR);
	context.SetFogColour(10, 20, 30);
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	m_pRenderView->DrawWorld(Vector(0.0f, 0.0f, 64.0f), QAngle(0.0f, 0.0f, 0.0f));
	context.SetFogMode(FOG_MODE_NONE);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const DrawView_t &view = frame.m_Views[0];
	const std::vector<const DrawItem_t *> faces = ItemsOfKind(view, DRAW_ITEM_WORLD_FACE);
	ASSERT_FALSE(faces.empty());
	ASSERT_FALSE(view.m_Items.empty());
	const DrawItem_t &first = view.m_Items.front();
	ASSERT_EQ(first.m_eKind, DRAW_ITEM_FOG) << "the fog before the first face";
	ASSERT_GE(first.m_Values.size(), 6u);
	EXPECT_EQ(first.m_Values[0], static_cast<float>(FOG_MODE_LINEAR));
	EXPECT_FLOAT_EQ(first.m_Values[3], 10.0f / 255.0f);
	EXPECT_FLOAT_EQ(first.m_Values[5], 30.0f / 255.0f);
}

TEST_F(ViewTargetsTest, LightsAndShadowsAreRecordedOnceInAViewAndAgainInTheNext)
{
	DynamicLight_t *pLight = EngineEffects().AllocDynamicLight(7, Vector(0.0f, 0.0f, 64.0f), 200.0f, 100.0f);
	ASSERT_NE(pLight, nullptr);
	const ShadowHandle_t shadow = EngineShadowMgr().CreateShadow(nullptr, nullptr, 0, SHADOW_CREATE_SHADOW);
	ShadowProjection_t projection;
	projection.m_vecOrigin = Vector(0.0f, 0.0f, 40.0f);
	projection.m_vecDirection = Vector(0.0f, 0.0f, -1.0f);
	projection.m_flMaxDistance = 100.0f;
	projection.m_flWidth = projection.m_flHeight = 20.0f;
	EngineShadowMgr().ProjectShadow(shadow, projection);
	for (float flEye : {64.0f, 80.0f})
	{
		m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, flEye));
		for (int nTimes = 0; nTimes < 2; ++nTimes)
		{
			m_pRenderView->DrawWorld(Vector(0.0f, 0.0f, flEye), QAngle(0.0f, 0.0f, 0.0f));
			m_pRenderView->DrawSceneLights();
		}
	}
	const DrawFrame_t &frame = FinishFrame();
	EngineShadowMgr().DestroyShadow(shadow);
	ASSERT_EQ(frame.m_Views.size(), 2u);
	for (const DrawView_t &view : frame.m_Views)
	{
		const std::vector<const DrawItem_t *> lights = ItemsOfKind(view, DRAW_ITEM_DYNAMIC_LIGHT);
		ASSERT_EQ(lights.size(), 1u) << "view " << view.m_nId;
		EXPECT_EQ(lights[0]->m_strText, "7");
		EXPECT_EQ(ItemsOfKind(view, DRAW_ITEM_SHADOW).size(), 1u) << "view " << view.m_nId;
	}
}
} // namespace
} // namespace renderviewtest
