// Pixel visibility with occlusion queries: one query record per handle and
// view, proxies drawn at the end of each view (a counting pass in front of
// everything, then the depth-tested one), fractions faded toward the counted
// share (or toward any pixel at all), sets released a frame after their last
// question, and the line of sight where the context cannot count pixels.
#include "glowrenderfixture.h"

#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/pixelvisibilityconvars.h"
#include "cl_dll/view/pixelvisibilityproxy.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using glowrendertest::DrawnMesh_t;

class PixelVisibilitySystemTest : public glowrendertest::GlowRenderTest
{
protected:
	void TearDown() override
	{
		for (ConVar *pVar : {&r_pixelvis_partial, &r_dopixelvisibility, &r_drawpixelvisibility})
			pVar->SetValue(pVar->GetDefault());
		GlowRenderTest::TearDown();
	}
	// A glow 100 units ahead with a world-space proxy of 4 and a fast fade.
	static PixelVisParams Glow(float flFadeTime = 0.001f)
	{
		PixelVisParams params;
		params.m_vecOrigin = Vector(100, 0, 0);
		params.m_flProxySize = 4.0f;
		params.m_flFadeTime = flFadeTime;
		return params;
	}
	// The queries the last end of view drew proxies in: the counted pass's
	// (drawn in front of everything) and the visible pass's.
	std::vector<int> QueriesDrawn(bool bCounted) const
	{
		std::vector<int> queries;
		for (const DrawnMesh_t &drawn : m_Context.m_Drawn)
			if (drawn.m_nQuery >= 0 && (drawn.m_flDepthFar < 1.0f) == bCounted)
				queries.push_back(drawn.m_nQuery);
		return queries;
	}
	// Asks, ends the view and the frame, and moves to the next frame.
	float AskAndEndFrame(const PixelVisParams &params, PixelVisHandle &handle)
	{
		const float flFraction = PixelVisibility_FractionVisible(params, &handle);
		PixelVisibility_EndView();
		PixelVisibility_EndScene();
		NextFrame();
		return flFraction;
	}
	// Sets the answers of the one glow's last drawn proxies.
	void Answer(int nVisible, int nCounted)
	{
		const std::vector<int> visible = QueriesDrawn(false);
		const std::vector<int> counted = QueriesDrawn(true);
		ASSERT_FALSE(visible.empty());
		m_Context.m_Results[visible.back()] = nVisible;
		if (!counted.empty())
			m_Context.m_Results[counted.back()] = nCounted;
	}
};

TEST_F(PixelVisibilitySystemTest, AGlowAskedForInTwoViewsHasARecordAndAnAnswerForEach)
{
	StartLevel();
	ASSERT_TRUE(PixelVisibility_IsAvailable());
	PixelVisHandle handle = 0;
	const PixelVisParams params = Glow();
	for (const int nView : {VIEW_ID_MAIN, VIEW_ID_MONITOR})
	{
		SetCurrentViewId(nView);
		EXPECT_EQ(PixelVisibility_FractionVisible(params, &handle), 0.0f) << "nothing counted yet";
		PixelVisibility_EndView();
	}
	EXPECT_EQ(g_PixelVisibilitySystem.TotalSets(), 1);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalQueries(), 2);
	const std::vector<int> visible = QueriesDrawn(false);
	const std::vector<int> counted = QueriesDrawn(true);
	ASSERT_EQ(visible.size(), 2u);
	ASSERT_EQ(counted.size(), 2u);
	EXPECT_NE(visible[0], visible[1]);
	// The main view sees all of it, the monitor half.
	m_Context.m_Results = {{visible[0], 100}, {counted[0], 100}, {visible[1], 50}, {counted[1], 100}};
	PixelVisibility_EndScene();
	NextFrame();
	SetCurrentViewId(VIEW_ID_MAIN);
	EXPECT_EQ(PixelVisibility_FractionVisible(params, &handle), 1.0f);
	SetCurrentViewId(VIEW_ID_MONITOR);
	EXPECT_FLOAT_EQ(PixelVisibility_FractionVisible(params, &handle), 0.5f);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalQueries(), 2) << "the records are kept";
}

TEST_F(PixelVisibilitySystemTest, ASetNotAskedForGoesAtTheFollowingEndOfFrameAndItsHandleTurnsStale)
{
	StartLevel();
	PixelVisHandle handle = 0;
	AskAndEndFrame(Glow(), handle);
	Answer(100, 100);
	const PixelVisHandle first = handle;
	EXPECT_EQ(PixelVisibility_FractionVisible(Glow(), &handle), 1.0f);
	PixelVisibility_EndView();
	PixelVisibility_EndScene();
	NextFrame();
	// A frame without the question: the set is still there at its end...
	PixelVisibility_EndView();
	PixelVisibility_EndScene();
	EXPECT_EQ(g_PixelVisibilitySystem.FreeSets(), 0);
	NextFrame();
	// ...and goes at the end of the next.
	PixelVisibility_EndView();
	PixelVisibility_EndScene();
	EXPECT_EQ(g_PixelVisibilitySystem.FreeSets(), 1);
	EXPECT_EQ(g_PixelVisibilitySystem.FreeQueries(), 1);
	NextFrame();
	EXPECT_EQ(PixelVisibility_FractionVisible(Glow(), &handle), 0.0f) << "a fresh set";
	EXPECT_NE(handle, first);
	EXPECT_EQ(handle & 0xFFFF, first & 0xFFFF) << "the same set, taken again";
	EXPECT_EQ(handle >> 16, (first >> 16) + 1) << "under its next serial";
	EXPECT_EQ(g_PixelVisibilitySystem.TotalSets(), 1);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalQueries(), 1) << "the record came from the free list";
}

TEST_F(PixelVisibilitySystemTest, PartialModeMovesTowardTheShareOfCountedPixels)
{
	struct Case
	{
		const char *m_pszName;
		int m_nVisible;
		int m_nCounted;
		float m_flFadeTime;
		float m_flFraction;
	};
	// A frame is 0.01 s: a fade time of 0.1 s moves 0.1 a frame.
	const Case cases[] = {
		{"95 of 100 counts as all", 95, 100, 0.001f, 1.0f},
		{"90 of 100", 90, 100, 0.001f, 0.9f},
		{"nothing counted", 40, 0, 0.001f, 0.0f},
		{"a slow fade moves one step", 100, 100, 0.1f, 0.1f},
		{"no fade time fades at 8 a second", 100, 100, 0.0f, 0.08f},
	};
	StartLevel();
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		PixelVisHandle handle = 0;
		m_Context.m_Drawn.clear();
		AskAndEndFrame(Glow(c.m_flFadeTime), handle);
		Answer(c.m_nVisible, c.m_nCounted);
		EXPECT_FLOAT_EQ(PixelVisibility_FractionVisible(Glow(c.m_flFadeTime), &handle), c.m_flFraction);
		EXPECT_FLOAT_EQ(PixelVisibility_FractionVisible(Glow(c.m_flFadeTime), &handle), c.m_flFraction)
			<< "once a frame";
		PixelVisibility_EndView();
		PixelVisibility_EndScene();
		NextFrame();
	}
}

TEST_F(PixelVisibilitySystemTest, AnAnswerNotReadyKeepsTheFractionAndTheProxyIsNotDrawnAgain)
{
	StartLevel();
	PixelVisHandle handle = 0;
	AskAndEndFrame(Glow(), handle);
	const int nVisible = QueriesDrawn(false).at(0);
	const int nCounted = QueriesDrawn(true).at(0);
	m_Context.m_Results = {{nVisible, 100}, {nCounted, 100}};
	EXPECT_EQ(AskAndEndFrame(Glow(), handle), 1.0f);
	m_Context.m_Results.clear();
	m_Context.m_Drawn.clear();
	EXPECT_EQ(PixelVisibility_FractionVisible(Glow(), &handle), 1.0f) << "the last fraction stays";
	PixelVisibility_EndView();
	EXPECT_TRUE(m_Context.m_Drawn.empty()) << "a waiting record draws no proxy";
	PixelVisibility_EndScene();
	NextFrame();
	// The answers arrive: half of it is seen, and the proxy is drawn again.
	m_Context.m_Results = {{nVisible, 50}, {nCounted, 100}};
	EXPECT_FLOAT_EQ(PixelVisibility_FractionVisible(Glow(), &handle), 0.5f);
	PixelVisibility_EndView();
	EXPECT_EQ(QueriesDrawn(false), std::vector<int>{nVisible});
	EXPECT_EQ(QueriesDrawn(true), std::vector<int>{nCounted});
}

TEST_F(PixelVisibilitySystemTest, AllOrNothingFadesInAtHalfTheRateAndDropsALateAnswer)
{
	r_pixelvis_partial.SetValue(0);
	StartLevel();
	PixelVisHandle handle = 0;
	// 0.1 s fade: 0.1 a frame out, 0.05 in.
	const PixelVisParams params = Glow(0.1f);
	AskAndEndFrame(params, handle);
	EXPECT_TRUE(QueriesDrawn(true).empty()) << "no counting pass";
	Answer(1, 0);
	EXPECT_FLOAT_EQ(AskAndEndFrame(params, handle), 0.05f);
	Answer(1, 0);
	EXPECT_FLOAT_EQ(AskAndEndFrame(params, handle), 0.1f);
	Answer(0, 0);
	EXPECT_FLOAT_EQ(AskAndEndFrame(params, handle), 0.0f);
	Answer(1, 0);
	EXPECT_FLOAT_EQ(AskAndEndFrame(params, handle), 0.05f);
	// Issued, then a frame passes before the question: the answer is too old.
	Answer(1, 0);
	PixelVisibility_EndView();
	PixelVisibility_EndScene();
	NextFrame();
	NextFrame();
	EXPECT_EQ(PixelVisibility_FractionVisible(params, &handle), 0.0f);
}

TEST_F(PixelVisibilitySystemTest, ProxiesAreDrawnPulledTowardTheEyeAndNeverThinnerThanFivePixels)
{
	struct Case
	{
		const char *m_pszName;
		float m_flSize;
		bool m_bScreenSpace;
		float m_flPixelsPerUnit;
		float m_flDrawnSize;
	};
	const Case cases[] = {
		{"wide enough", 4.0f, false, 10.0f, 4.0f},
		{"2 pixels widened to 5", 2.0f, false, 1.0f, 5.0f},
		{"16 units at 0.1 pixel a unit", 16.0f, false, 0.1f, 50.0f},
		// Half the size seen one unit ahead, by the pixels per unit at the glow.
		{"screen space", 4.0f, true, 10.0f, 2.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_Context.m_flPixelsPerUnit = c.m_flPixelsPerUnit;
		m_Context.m_Drawn.clear();
		const PixelVisProxy_t proxy{Vector(100, 0, 0), c.m_flSize, c.m_bScreenSpace};
		EXPECT_FLOAT_EQ(ComputePixelVisProxySize(m_Context, proxy), c.m_flDrawnSize);
		DrawPixelVisProxy(m_Context, nullptr, 7, proxy);
		ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
		const DrawnMesh_t &drawn = m_Context.m_Drawn[0];
		EXPECT_EQ(drawn.m_nQuery, 7);
		ASSERT_EQ(drawn.m_Vertices.size(), 12u);
		// Pulled toward the eye by the size asked for, whatever was drawn.
		const Vector centre(100.0f - c.m_flSize, 0.0f, 0.0f);
		for (int i = 0; i < 4; ++i)
		{
			EXPECT_EQ(drawn.m_Vertices[i * 3], centre);
			EXPECT_NEAR((drawn.m_Vertices[i * 3 + 1] - centre).Length(), c.m_flDrawnSize, 1e-3f);
			EXPECT_EQ(drawn.m_Vertices[i * 3 + 2], drawn.m_Vertices[(i * 3 + 4) % 12]) << "the fan closes";
		}
		// The first corner is up and to the left as the view sees it.
		EXPECT_GT(drawn.m_Vertices[1].z, 0.0f);
		EXPECT_GT(drawn.m_Vertices[1].y, 0.0f);
	}
}

TEST_F(PixelVisibilitySystemTest, TheEndOfAViewCountsInFrontOfEverythingThenThroughTheDepth)
{
	StartLevel();
	EXPECT_GT(m_Materials.References("engine/occlusionproxy"), 0);
	EXPECT_GT(m_Materials.References("engine/occlusionproxy_countdraw"), 0);
	PixelVisHandle handle = 0;
	PixelVisibility_FractionVisible(Glow(), &handle);
	PixelVisibility_EndView();
	ASSERT_EQ(m_Context.m_Drawn.size(), 2u);
	EXPECT_FLOAT_EQ(m_Context.m_Drawn[0].m_flDepthFar, 0.01f);
	EXPECT_EQ(m_Context.m_Drawn[1].m_flDepthFar, 1.0f) << "the depth range restored";
	EXPECT_NE(m_Context.m_Drawn[0].m_nQuery, m_Context.m_Drawn[1].m_nQuery);
	for (const DrawnMesh_t &drawn : m_Context.m_Drawn)
		EXPECT_EQ(drawn.m_Material, "engine/occlusionproxy");

	// Shown proxies: the visible material, and no counting pass.
	for (const DrawnMesh_t &drawn : m_Context.m_Drawn)
		m_Context.m_Results[drawn.m_nQuery] = 10;
	r_drawpixelvisibility.SetValue(1);
	m_Context.m_Drawn.clear();
	PixelVisibility_FractionVisible(Glow(), &handle);
	PixelVisibility_EndView();
	ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
	EXPECT_EQ(m_Context.m_Drawn[0].m_Material, "engine/occlusionproxy_countdraw");
	EXPECT_EQ(m_Context.m_Drawn[0].m_flDepthFar, 1.0f);
}

TEST_F(PixelVisibilitySystemTest, WithNoViewBeingDrawnTheAnswerIsZeroAndNothingIsMade)
{
	StartLevel();
	SetCurrentViewId(-1);
	PixelVisHandle handle = 0;
	EXPECT_EQ(PixelVisibility_FractionVisible(Glow(), &handle), 0.0f);
	EXPECT_EQ(handle, 0);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalSets(), 0);
	PixelVisibility_EndView();
	EXPECT_TRUE(m_Context.m_Drawn.empty());
}

TEST_F(PixelVisibilitySystemTest, WithoutQueriesTheLineOfSightAnswersWithoutFading)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bCanQuery;
		int m_nDoPixelVisibility;
	};
	const Case cases[] = {
		{"the context counts no pixels", false, 1},
		{"r_dopixelvisibility 0", true, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_Context.m_bCanQuery = c.m_bCanQuery;
		r_dopixelvisibility.SetValue(c.m_nDoPixelVisibility);
		StartLevel();
		EXPECT_FALSE(PixelVisibility_IsAvailable());
		PixelVisHandle handle = 0;
		m_Sight.m_bBlocked = false;
		EXPECT_EQ(PixelVisibility_FractionVisible(Glow(10.0f), &handle), 1.0f);
		m_Sight.m_bBlocked = true;
		EXPECT_EQ(PixelVisibility_FractionVisible(Glow(10.0f), &handle), 0.0f);
		PixelVisibility_EndView();
		EXPECT_EQ(g_PixelVisibilitySystem.TotalSets(), 0);
		EXPECT_TRUE(m_Context.m_Drawn.empty());
		g_PixelVisibilitySystem.LevelShutdownPostEntity();
	}
}

TEST_F(PixelVisibilitySystemTest, TheLevelsEndDestroysEveryQueryAndDropsTheMaterials)
{
	StartLevel();
	PixelVisHandle handles[3] = {};
	for (PixelVisHandle &handle : handles)
		PixelVisibility_FractionVisible(Glow(), &handle);
	EXPECT_EQ(m_Context.m_nQueriesAlive, 6);
	ConCommandBase *pDebug = ConCommandBase::FindCommand("pixelvis_debug");
	ASSERT_NE(pDebug, nullptr);
	{
		testsupport::CSpewCapture spew;
		static_cast<ConCommand *>(pDebug)->Dispatch();
		EXPECT_EQ(spew.Text(),
				  "Pixel vis system using 3 sets total (0 in free list), 3 queries total (0 in free list)\n");
	}
	g_PixelVisibilitySystem.LevelShutdownPostEntity();
	EXPECT_EQ(m_Context.m_nQueriesAlive, 0);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalSets(), 0);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalQueries(), 0);
	EXPECT_EQ(m_Materials.References("engine/occlusionproxy"), 0);
	EXPECT_EQ(m_Materials.References("engine/occlusionproxy_countdraw"), 0);
}
} // namespace
