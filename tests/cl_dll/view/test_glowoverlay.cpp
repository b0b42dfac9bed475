// Glow overlays: the base sprite grows and darkens off the view's axis (70 x
// its size looking at it, nothing from 40 degrees), the global list draws the
// active overlays and deletes those that no longer want drawing, and without
// occlusion queries the visibility fades at cl_sun_decay_rate by the line of
// sight (a sky glow's reaching the sky).
#include "glowrenderfixture.h"

#include "cl_dll/clienteffects/sprites/spriteconvars.h"
#include "cl_dll/view/glowoverlay.h"
#include "cl_dll/view/glowoverlayconvars.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using glowrendertest::DrawnMesh_t;

constexpr float kPi = 3.14159265f;

// An overlay deleted by the list counts its destruction.
class CCountedGlow final : public CGlowOverlay
{
public:
	explicit CCountedGlow(int &nDeleted) : m_nDeleted(nDeleted) {}
	~CCountedGlow() override { ++m_nDeleted; }
	bool ShouldDraw() override { return m_bWanted; }
	void Draw() override { ++m_nDraws; }

	bool m_bWanted = true;
	int m_nDraws = 0;

private:
	int &m_nDeleted;
};

class GlowOverlayTest : public glowrendertest::GlowRenderTest
{
protected:
	void SetUp() override
	{
		GlowRenderTest::SetUp();
		// A frame of 0.01 s fades a line-of-sight glow fully in at once.
		cl_sun_decay_rate.SetValue(0.01f);
	}
	void TearDown() override
	{
		for (ConVar *pVar : {&cl_sun_decay_rate, &r_drawsprites, &mat_wireframe})
			pVar->SetValue(pVar->GetDefault());
		GlowRenderTest::TearDown();
	}
	// A white glow of one sprite of size 1 at the yaw, 100 units away.
	static void PlaceGlow(CGlowOverlay &glow, float flYawDegrees)
	{
		const float flYaw = flYawDegrees * kPi / 180.0f;
		glow.m_vecPos = Vector(100.0f * std::cos(flYaw), 100.0f * std::sin(flYaw), 0.0f);
		glow.m_nSpriteCount = 1;
		glow.m_Sprites[0].m_vecColour = Vector(1, 1, 1);
	}
};

TEST_F(GlowOverlayTest, TheBaseSpriteIsSeventyTimesItsSizeAtTheCentreAndGoneFortyDegreesOff)
{
	struct Case
	{
		float m_flYaw;
		float m_flSize;
		float m_flBrightness;
	};
	const float c40 = std::cos(40.0f * kPi / 180.0f);
	const float c20 = std::cos(20.0f * kPi / 180.0f);
	const float flMid = (c20 - c40) / (1.0f - c40);
	const Case cases[] = {
		{0.0f, 70.0f, 1.0f},
		{20.0f, 150.0f + (70.0f - 150.0f) * flMid, flMid},
		{40.0f, 150.0f, 0.0f},
		{70.0f, 150.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flYaw);
		CGlowOverlay glow;
		PlaceGlow(glow, c.m_flYaw);
		glow.m_Sprites[0].m_flHorzSize = 1.0f;
		glow.m_Sprites[0].m_flVertSize = 2.0f;
		glow.m_flVisibility = 1.0f;
		float flHorz = 0.0f;
		float flVert = 0.0f;
		Vector colour;
		const float flYaw = c.m_flYaw * kPi / 180.0f;
		glow.CalcSpriteColorAndSize(std::cos(flYaw), glow.m_Sprites[0], flHorz, flVert, colour);
		EXPECT_NEAR(flHorz, c.m_flSize, 1e-3f);
		EXPECT_NEAR(flVert, c.m_flSize * 2.0f, 2e-3f);
		EXPECT_NEAR(colour.x, c.m_flBrightness, 1e-4f);

		// Drawn: one quad 100 units out, or none at all.
		m_Context.m_Drawn.clear();
		glow.Activate();
		CGlowOverlay::DrawOverlays();
		EXPECT_EQ(glow.m_flVisibility, 1.0f);
		if (c.m_flBrightness > 0.0f)
		{
			ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
			const DrawnMesh_t &quad = m_Context.m_Drawn[0];
			ASSERT_EQ(quad.m_Vertices.size(), 4u);
			const Vector centre = (quad.m_Vertices[0] + quad.m_Vertices[2]) * 0.5f;
			EXPECT_NEAR(centre.Length(), 100.0f, 1e-3f);
			EXPECT_NEAR((quad.m_Vertices[1] - quad.m_Vertices[0]).Length(), 2.0f * c.m_flSize, 1e-2f);
		}
		else
		{
			EXPECT_TRUE(m_Context.m_Drawn.empty());
		}
	}
}

TEST_F(GlowOverlayTest, ASpriteIsOneQuadOfItsMaterialFacingTheViewerWithAnOutlineInWireframe)
{
	CGlowOverlay glow;
	PlaceGlow(glow, 0.0f);
	glow.m_Sprites[0].m_vecColour = Vector(1.0f, 0.5f, 0.0f);
	glow.Activate();
	CGlowOverlay::DrawOverlays();
	ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
	const DrawnMesh_t &quad = m_Context.m_Drawn[0];
	EXPECT_EQ(quad.m_Material, "sprites/light_glow02_add_noz") << "the default glow";
	EXPECT_EQ(m_Materials.m_Materials.at("sprites/light_glow02_add_noz")->m_Group, "ClientEffect textures");
	// Looking along +x: left is +y, up is +z; 70 units each way.
	const Vector corners[4] = {Vector(100, 70, 70), Vector(100, -70, 70), Vector(100, -70, -70),
							   Vector(100, 70, -70)};
	const float texCoords[8] = {0, 1, 1, 1, 1, 0, 0, 0};
	ASSERT_EQ(quad.m_Vertices.size(), 4u);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_NEAR((quad.m_Vertices[i] - corners[i]).Length(), 0.0f, 1e-3f) << i;
		EXPECT_EQ(quad.m_TexCoords[i * 2], texCoords[i * 2]);
		EXPECT_EQ(quad.m_TexCoords[i * 2 + 1], texCoords[i * 2 + 1]);
		EXPECT_EQ(quad.m_Colours[i], 0xFFFF7F00u) << "opaque, red, half green";
	}

	mat_wireframe.SetValue(1);
	m_Context.m_Drawn.clear();
	CGlowOverlay::DrawOverlays();
	ASSERT_EQ(m_Context.m_Drawn.size(), 2u);
	EXPECT_EQ(m_Context.m_Drawn[1].m_Material, "debug/debugwireframevertexcolor");
	EXPECT_EQ(m_Context.m_Drawn[1].m_Vertices, m_Context.m_Drawn[0].m_Vertices);
	EXPECT_EQ(m_Context.m_Drawn[1].m_Colours[0], 0xFFFF0000u);
}

TEST_F(GlowOverlayTest, TheListDrawsActiveOverlaysAndDeletesThoseNoLongerWanted)
{
	int nDeleted = 0;
	auto *pFirst = new CCountedGlow(nDeleted);
	auto *pSecond = new CCountedGlow(nDeleted);
	auto *pIdle = new CCountedGlow(nDeleted);
	pFirst->Activate();
	pSecond->Activate();
	pIdle->Activate();
	pIdle->Deactivate();
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 3) << "a deactivated overlay stays listed";
	pFirst->m_bWanted = false;
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(nDeleted, 1);
	EXPECT_EQ(pSecond->m_nDraws, 1);
	EXPECT_EQ(pIdle->m_nDraws, 0);
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 2);
	pSecond->Activate();
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 2) << "listed once";
	g_GlowOverlaySystem.LevelShutdownPostEntity();
	EXPECT_EQ(nDeleted, 3) << "the level's end deletes what is left";
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 0);
	EXPECT_EQ(g_GlowOverlaySystem.Head(), CGlowOverlaySystem::NO_ENTRY);
}

TEST_F(GlowOverlayTest, WithoutQueriesTheVisibilityFadesAtTheDecayRateByTheLineOfSight)
{
	// 0.05 s at 0.01 s a frame: a fifth each draw.
	cl_sun_decay_rate.SetValue(0.05f);
	CGlowOverlay glow;
	PlaceGlow(glow, 0.0f);
	glow.Activate();
	const float rising[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
	for (const float flVisibility : rising)
	{
		CGlowOverlay::DrawOverlays();
		EXPECT_NEAR(glow.m_flVisibility, flVisibility, 1e-5f);
	}
	m_Sight.m_bBlocked = true;
	CGlowOverlay::DrawOverlays();
	EXPECT_NEAR(glow.m_flVisibility, 0.8f, 1e-5f);
	cl_sun_decay_rate.SetValue(0.0f);
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(glow.m_flVisibility, 0.0f) << "no decay time: at once";
}

TEST_F(GlowOverlayTest, ASkyGlowIsBlockedOnlyShortOfTheSky)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bBlocked;
		bool m_bSky;
		float m_flVisibility;
		float m_flSkyVisibility;
	};
	const Case cases[] = {
		{"the line reaches the sky", true, true, 1.0f, 1.0f},
		{"stopped by a wall", true, false, 0.0f, 0.0f},
		// Through the sky box it must hit sky; the scene's line only must not stop.
		{"nothing in the way", false, false, 1.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CGlowOverlay glow;
		glow.m_bIsDirectional = true;
		glow.m_bSkyGlow = true;
		glow.m_vecDirection = Vector(1, 0, 0);
		glow.m_nSpriteCount = 1;
		glow.m_Sprites[0].m_vecColour = Vector(1, 1, 1);
		glow.m_flVisibility = 0.5f;
		glow.Activate();
		m_Sight.m_bBlocked = c.m_bBlocked;
		m_Sight.m_bSky = c.m_bSky;
		CGlowOverlay::DrawOverlays();
		EXPECT_EQ(glow.m_flVisibility, c.m_flVisibility);
		CGlowOverlay::UpdateSkyOverlays(1000.0f);
		EXPECT_EQ(glow.m_flSkyVisibility, c.m_flSkyVisibility);
	}
}

TEST_F(GlowOverlayTest, WithQueriesAGlowAsksForItsPointAndASkyGlowAlsoThroughTheSkyBox)
{
	StartLevel();
	ASSERT_TRUE(PixelVisibility_IsAvailable());
	CGlowOverlay glow;
	PlaceGlow(glow, 0.0f);
	glow.m_flProxySize = 3.0f;
	glow.Activate();
	CGlowOverlay sky;
	sky.m_bIsDirectional = true;
	sky.m_bSkyGlow = true;
	sky.m_vecDirection = Vector(0, 1, 0);
	sky.m_nSpriteCount = 1;
	sky.m_Sprites[0].m_vecColour = Vector(1, 1, 1);
	sky.m_flProxySize = 0.05f;
	sky.Activate();
	const auto visibleCentres = [this] {
		std::vector<Vector> centres;
		for (const DrawnMesh_t &drawn : m_Context.m_Drawn)
			if (drawn.m_nQuery >= 0 && drawn.m_flDepthFar == 1.0f)
				centres.push_back(drawn.m_Vertices.at(0));
		return centres;
	};

	// The sky box asks 0.999 of its far plane out, the proxy pulled back by its size.
	SetCurrentViewId(VIEW_ID_3DSKY);
	CGlowOverlay::UpdateSkyOverlays(2000.0f);
	EXPECT_EQ(sky.m_flSkyVisibility, 0.0f) << "nothing counted yet";
	PixelVisibility_EndView();
	std::vector<Vector> centres = visibleCentres();
	ASSERT_EQ(centres.size(), 1u);
	EXPECT_NEAR((centres[0] - Vector(0, 1997.95f, 0)).Length(), 0.0f, 1e-2f);

	// The scene asks for the point glow at its place, with its world-space size.
	m_Context.m_Drawn.clear();
	SetCurrentViewId(VIEW_ID_MAIN);
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(glow.m_flVisibility, 0.0f);
	EXPECT_TRUE(m_Context.m_Drawn.empty()) << "nothing shows before the count";
	PixelVisibility_EndView();
	centres = visibleCentres();
	ASSERT_EQ(centres.size(), 2u) << "the scene's proxies of both";
	EXPECT_NEAR((centres[1] - Vector(97, 0, 0)).Length(), 0.0f, 1e-3f);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalSets(), 2);
	EXPECT_EQ(g_PixelVisibilitySystem.TotalQueries(), 3) << "the sky glow has a record for each view";

	// All of both counted: each fades in at 16 a second, the sky glow's scene
	// answer scaled by what the sky box let through.
	for (int nQuery = 0; nQuery < 16; ++nQuery)
		m_Context.m_Results[nQuery] = 10;
	PixelVisibility_EndScene();
	NextFrame();
	SetCurrentViewId(VIEW_ID_3DSKY);
	CGlowOverlay::UpdateSkyOverlays(2000.0f);
	EXPECT_FLOAT_EQ(sky.m_flSkyVisibility, 0.16f);
	SetCurrentViewId(VIEW_ID_MAIN);
	CGlowOverlay::DrawOverlays();
	EXPECT_FLOAT_EQ(glow.m_flVisibility, 0.16f);
	EXPECT_FLOAT_EQ(sky.m_flVisibility, 0.16f * 0.16f);
}

TEST_F(GlowOverlayTest, SpritesOffHideEveryGlowAndKeepItsVisibility)
{
	CGlowOverlay glow;
	PlaceGlow(glow, 0.0f);
	glow.m_flVisibility = 0.25f;
	glow.Activate();
	r_drawsprites.SetValue(0);
	CGlowOverlay::DrawOverlays();
	EXPECT_TRUE(m_Context.m_Drawn.empty());
	EXPECT_EQ(glow.m_flVisibility, 0.25f);
	EXPECT_EQ(m_Sight.m_nTraces, 0);
	r_drawsprites.SetValue(1);
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(m_Context.m_Drawn.size(), 1u);
}
} // namespace
