// The zoom overlay: the reticle (two circles and a row of dashes) growing in
// from nothing at the centre when the game player's zoom starts and shrinking
// and fading from a quarter of full alpha when it ends, the dash row ending at
// the panel's edges even at scale 0, nothing for a player that is not the
// game's own, and the vignette: the material "qgui/zoom" drawn as four
// quadrants of one mesh, mirrored into all but the upper-right one.
#include "hudoverlayfixture.h"

#include "cl_dll/hud/hudzoom.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hudzoomtest
{
const Color RETICLE_COLOUR(10, 20, 30, 255);
// The dashes' rows on the 480-tall panel with the default height of 4.
constexpr int DASH_TOP = 238;
constexpr int DASH_BOTTOM = 242;

class HudZoomTest : public hudoverlaytest::HudOverlayTest
{
protected:
	void SetUp() override
	{
		HudOverlayTest::SetUp();
		LoadSchemeWith(nullptr, "\t\t\"ZoomReticleColor\" \"10 20 30 255\"\n");

		m_pZoom = MakeElement<CHudZoom>("CHudZoom");
		m_pZoom->SetParentHandle(Root());
		m_pZoom->InvalidateLayout(true, true);
	}

	// The game's player zooming in or out at that time, and the overlay painted then.
	void ZoomAt(float flTime, bool bZooming)
	{
		m_pPlayer->m_QD2Local.m_bZooming = bZooming;
		PaintAt(flTime);
	}
	void PaintAt(float flTime)
	{
		SetTime(flTime);
		m_Surface.Forget();
		m_RenderContext.m_Drawn.clear();
		m_pZoom->Paint();
	}
	// The right-hand dashes (their mirrors are every second rectangle).
	std::vector<qguitest::SurfaceCall_t> RightDashes() const
	{
		std::vector<qguitest::SurfaceCall_t> dashes;
		const auto rects = m_Surface.CallsNamed("FillRect");
		for (size_t i = 0; i < rects.size(); i += 2)
			dashes.push_back(rects[i]);
		return dashes;
	}

	C_BaseQDPlayer *m_pPlayer = nullptr;
	CHudZoom *m_pZoom = nullptr;
};

TEST_F(HudZoomTest, TheReticleGrowsFromTheCentreOverFourTenthsOfASecond)
{
	m_pPlayer = MakeLocalGamePlayer();
	const struct
	{
		float m_flSinceStart;
		int m_nInner;
		int m_nOuter;
		int m_nFirstDash;
		int m_nAlpha;
	} rows[] = {
		// At the start the circles have no radius and the first dash stands on the centre.
		{0.0f, 0, 0, 320, 0},
		{0.125f, 20, 23, 330, 20},
		{0.2f, 33, 37, 336, 32},
		{0.5f, 66, 74, 352, 64},
		{3.0f, 66, 74, 352, 64},
	};
	ZoomAt(20.0f, true);
	for (const auto &row : rows)
	{
		PaintAt(20.0f + row.m_flSinceStart);
		const auto circles = m_Surface.CallsNamed("PolyLine");
		ASSERT_EQ(circles.size(), 2u) << row.m_flSinceStart;
		// A circle is a closed line of 48 and of 64 segments, starting on the right of the centre.
		EXPECT_EQ(circles[0].m_n[2], 49);
		EXPECT_EQ(circles[1].m_n[2], 65);
		EXPECT_EQ(circles[0].m_n[0], 320 + row.m_nInner) << row.m_flSinceStart;
		EXPECT_EQ(circles[1].m_n[0], 320 + row.m_nOuter) << row.m_flSinceStart;
		EXPECT_EQ(circles[0].m_n[1], 240);
		const Color colour(RETICLE_COLOUR.r(), RETICLE_COLOUR.g(), RETICLE_COLOUR.b(), row.m_nAlpha);
		EXPECT_EQ(circles[0].m_Color, colour) << row.m_flSinceStart;

		const auto rects = m_Surface.CallsNamed("FillRect");
		ASSERT_GE(rects.size(), 2u);
		const int expected[2][4] = {{row.m_nFirstDash, DASH_TOP, row.m_nFirstDash + 1, DASH_BOTTOM},
									{640 - row.m_nFirstDash, DASH_TOP, 640 - row.m_nFirstDash + 1, DASH_BOTTOM}};
		for (int i = 0; i < 2; ++i)
		{
			for (int k = 0; k < 4; ++k)
				EXPECT_EQ(rects[static_cast<size_t>(i)].m_n[k], expected[i][k]) << row.m_flSinceStart << " dash " << i;
		}
		EXPECT_EQ(rects[0].m_Color, colour);
	}
}

TEST_F(HudZoomTest, ZoomingOutRightAfterZoomingInFadesFromAQuarterAndThenStopsDrawing)
{
	m_pPlayer = MakeLocalGamePlayer();
	ZoomAt(20.0f, true);
	PaintAt(20.25f);
	ASSERT_EQ(m_Surface.CallsNamed("PolyLine").size(), 2u);
	EXPECT_EQ(m_Surface.CallsNamed("PolyLine")[0].m_Color.a(), 40) << "going in: alpha 0.625";

	const struct
	{
		float m_flTime;
		int m_nAlpha;
		int m_nInner;
		uint32_t m_nVertexColour;
	} rows[] = {
		// Out of zoom the reticle starts full size at a quarter of full alpha, whatever it had reached.
		{20.25f, 16, 66, CMeshBuilder::PackColor(0.0f, 0.0f, 0.0f, 0.25f)},
		{20.375f, 11, 55, CMeshBuilder::PackColor(0.0f, 0.0f, 0.0f, 0.171875f)},
	};
	m_pPlayer->m_QD2Local.m_bZooming = false;
	for (const auto &row : rows)
	{
		PaintAt(row.m_flTime);
		const auto circles = m_Surface.CallsNamed("PolyLine");
		ASSERT_EQ(circles.size(), 2u) << row.m_flTime;
		EXPECT_EQ(circles[0].m_Color.a(), row.m_nAlpha) << row.m_flTime;
		EXPECT_EQ(circles[0].m_n[0], 320 + row.m_nInner) << row.m_flTime;
		ASSERT_EQ(m_RenderContext.m_Drawn.size(), 1u);
		EXPECT_EQ(m_RenderContext.m_Drawn[0].m_Colours[0], row.m_nVertexColour) << row.m_flTime;
	}
	PaintAt(20.75f);
	EXPECT_TRUE(m_Surface.m_Calls.empty()) << "the fade is over after 0.4 s";
	EXPECT_TRUE(m_RenderContext.m_Drawn.empty());
}

TEST_F(HudZoomTest, APlayerThatIsNotTheGamesOwnDrawsNothing)
{
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), nullptr);
	PaintAt(20.0f);
	EXPECT_TRUE(m_Surface.m_Calls.empty()) << "without a local player";

	m_pPlayer = MakeLocalGamePlayer();
	ZoomAt(20.0f, true);
	PaintAt(21.0f);
	ASSERT_FALSE(m_Surface.m_Calls.empty()) << "the game's player zooming";

	// Another local player that is only the base player: nothing, not even the fade out of the zoom shown.
	m_Engine.m_nLocalPlayer = 2;
	auto *pBase = new C_BasePlayer;
	pBase->Init(2, 1);
	pBase->PostDataUpdate(DATA_UPDATE_CREATED);
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), pBase);
	PaintAt(21.1f);
	EXPECT_TRUE(m_Surface.m_Calls.empty());
	EXPECT_TRUE(m_RenderContext.m_Drawn.empty());
}

TEST_F(HudZoomTest, AtScaleZeroTheDashesStillStepOutByATenthOfTheGapAndEndAtTheEdges)
{
	m_pPlayer = MakeLocalGamePlayer();
	ZoomAt(20.0f, true);
	const auto dashes = RightDashes();
	// 320, then 320 + n x 1.6 for n = 3 .. 199; 320 + 200 x 1.6 reaches the edge.
	ASSERT_EQ(dashes.size(), 198u);
	EXPECT_EQ(dashes[1].m_n[0], 324);
	EXPECT_EQ(dashes[2].m_n[0], 326);
	EXPECT_EQ(dashes.back().m_n[0], 638);
	const auto rects = m_Surface.CallsNamed("FillRect");
	EXPECT_EQ(rects.back().m_n[0], 2) << "the last mirror";
	for (const qguitest::SurfaceCall_t &rect : rects)
	{
		EXPECT_GT(rect.m_n[0], 0);
		EXPECT_LT(rect.m_n[0], 640);
	}
}

TEST_F(HudZoomTest, ADashGapOfNothingEndsTheRowInsteadOfLoopingForever)
{
	m_pPlayer = MakeLocalGamePlayer();
	KeyValues *pGap = new KeyValues("DashGap");
	pGap->SetFloat("DashGap", 0.0f);
	ASSERT_TRUE(m_pZoom->SetPanelAnimationData(pGap));
	pGap->Destroy();
	ZoomAt(20.0f, true);
	const auto rects = m_Surface.CallsNamed("FillRect");
	ASSERT_FALSE(rects.empty());
	for (const qguitest::SurfaceCall_t &rect : rects)
		EXPECT_EQ(rect.m_n[0], 320) << "every dash stands on the centre";
	EXPECT_LE(rects.size(), 2u * 16384u);
}

TEST_F(HudZoomTest, TheVignetteIsTheMaterialsQuarterMirroredIntoTheFourQuadrants)
{
	m_pPlayer = MakeLocalGamePlayer();
	// An odd size: the quadrants meet at the exact halves.
	m_pZoom->SetBounds(0, 0, 641, 481);
	ZoomAt(20.0f, true);
	PaintAt(21.0f);
	ASSERT_EQ(m_RenderContext.m_Drawn.size(), 1u);
	const glowrendertest::DrawnMesh_t &mesh = m_RenderContext.m_Drawn[0];
	EXPECT_EQ(mesh.m_Material, "qgui/zoom");
	EXPECT_EQ(m_Materials.m_Materials.at("qgui/zoom")->m_Group, "QGUI textures");

	const float a = 1.0f / 255.0f;
	const float b = 254.0f / 255.0f;
	const float w = 641.0f;
	const float h = 481.0f;
	const float cx = 320.5f;
	const float cy = 240.5f;
	const struct
	{
		float x, y, u, v;
	} expected[16] = {
		// Upper left, mirrored across.
		{0, 0, b, a}, {cx, 0, a, a}, {cx, cy, a, b}, {0, cy, b, b},
		// Upper right: the image as it is.
		{cx, 0, a, a}, {w, 0, b, a}, {w, cy, b, b}, {cx, cy, a, b},
		// Lower right, mirrored up and down.
		{cx, cy, a, b}, {w, cy, b, b}, {w, h, b, a}, {cx, h, a, a},
		// Lower left, mirrored both ways.
		{0, cy, b, b}, {cx, cy, a, b}, {cx, h, a, a}, {0, h, b, a},
	};
	ASSERT_EQ(mesh.m_Vertices.size(), 16u);
	for (size_t i = 0; i < 16; ++i)
	{
		EXPECT_FLOAT_EQ(mesh.m_Vertices[i].x, expected[i].x) << "vertex " << i;
		EXPECT_FLOAT_EQ(mesh.m_Vertices[i].y, expected[i].y) << "vertex " << i;
		EXPECT_FLOAT_EQ(mesh.m_TexCoords[i * 2], expected[i].u) << "vertex " << i;
		EXPECT_FLOAT_EQ(mesh.m_TexCoords[i * 2 + 1], expected[i].v) << "vertex " << i;
		EXPECT_EQ(mesh.m_Colours[i], CMeshBuilder::PackColor(0.0f, 0.0f, 0.0f, 1.0f)) << "black at full alpha";
	}
}

TEST_F(HudZoomTest, EachLevelStartTakesTheMaterialAgainHoldingItOnce)
{
	EXPECT_EQ(m_Materials.References("qgui/zoom"), 1);
	m_pZoom->LevelInit();
	m_pZoom->LevelInit();
	EXPECT_EQ(m_Materials.References("qgui/zoom"), 1);
	m_Elements.clear();
	EXPECT_EQ(m_Materials.References("qgui/zoom"), 0) << "the element lets the material go";
}
} // namespace hudzoomtest
