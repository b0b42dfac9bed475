// The effects' flares: each sprite is one quad of "sun/overlay" 100 units in
// front of the viewer toward the overlay (along its direction when it has
// one), drawn only while the view looks within 40 degrees of it and the
// overlay is not hidden; the material is held from level start to level end.
// The flashes of blasts and impacts fade and grow over their 0.1 s and are
// then deleted by the list.
#include "../../view/glowrenderfixture.h"

#include "cl_dll/clienteffects/fx/fxsmoke.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/view/explosionoverlay.h"
#include "cl_dll/view/glowoverlayconvars.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/impactoverlay.h"
#include "cl_dll/view/viewstate.h"
#include "cl_dll/view/warpoverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace warpoverlaytest
{
using glowrendertest::DrawnMesh_t;

class WarpOverlayTest : public glowrendertest::GlowRenderTest
{
protected:
	void SetUp() override
	{
		GlowRenderTest::SetUp();
		// The line of sight shows or hides an overlay at once.
		cl_sun_decay_rate.SetValue(0.0f);
	}
	void TearDown() override
	{
		cl_sun_decay_rate.SetValue(cl_sun_decay_rate.GetDefault());
		GlowRenderTest::TearDown();
	}
	// A white overlay of one sprite, 100 units off at the yaw.
	static void Place(CWarpOverlay &overlay, float flYawDegrees)
	{
		const float flYaw = flYawDegrees * std::numbers::pi_v<float> / 180.0f;
		overlay.m_vecPos = Vector(100.0f * std::cos(flYaw), 100.0f * std::sin(flYaw), 0.0f);
		overlay.m_nSpriteCount = 1;
		overlay.m_Sprites[0].m_vecColour = Vector(1.0f, 1.0f, 1.0f);
	}
	static Vector Centre(const DrawnMesh_t &quad)
	{
		Vector sum(0.0f, 0.0f, 0.0f);
		for (const Vector &vertex : quad.m_Vertices)
			sum += vertex;
		return sum * (1.0f / static_cast<float>(quad.m_Vertices.size()));
	}
};

TEST_F(WarpOverlayTest, OnlyAnOverlayWithinFortyDegreesOfTheViewThatIsNotHiddenDraws)
{
	struct Case
	{
		const char *m_pszWhy;
		float m_flYaw;
		bool m_bBlocked;
		int m_nSprites;
		size_t m_nQuads;
	};
	const Case cases[] = {
		{"straight ahead", 0.0f, false, 1, 1},
		{"39 degrees off", 39.0f, false, 1, 1},
		{"45 degrees off", 45.0f, false, 1, 0},
		{"behind", 180.0f, false, 1, 0},
		{"hidden", 0.0f, true, 1, 0},
		{"no sprite", 0.0f, false, 0, 0},
		{"every sprite", 0.0f, false, CGlowOverlay::MAX_SPRITES, CGlowOverlay::MAX_SPRITES},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhy);
		m_Context.m_Drawn.clear();
		m_Sight.m_bBlocked = c.m_bBlocked;
		CWarpOverlay overlay;
		Place(overlay, c.m_flYaw);
		overlay.m_nSpriteCount = c.m_nSprites;
		overlay.Draw();
		ASSERT_EQ(m_Context.m_Drawn.size(), c.m_nQuads);
		for (const DrawnMesh_t &quad : m_Context.m_Drawn)
			EXPECT_EQ(quad.m_Material, "sun/overlay");
	}
}

TEST_F(WarpOverlayTest, ASpriteIsAQuadOfTheOverlayMaterialAHundredUnitsAheadWhateverItsOwn)
{
	CWarpOverlay overlay;
	Place(overlay, 0.0f);
	overlay.m_Sprites[0].m_vecColour = Vector(1.0f, 0.5f, 0.0f);
	overlay.m_Sprites[0].m_Material.Init("sprites/own_glow", "ClientEffect textures");
	overlay.Draw();
	ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
	const DrawnMesh_t &quad = m_Context.m_Drawn[0];
	EXPECT_EQ(quad.m_Material, "sun/overlay");
	EXPECT_EQ(m_Materials.m_Materials.at("sun/overlay")->m_Group, "ClientEffect textures");
	// Looking along +x: up is +z, right is -y; 70 units each way straight ahead.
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
}

TEST_F(WarpOverlayTest, ADirectionalOverlayIsDrawnAlongItsDirectionWhereverItsPosition)
{
	SetCurrentView(Vector(10.0f, 20.0f, 30.0f), QAngle(0.0f, 0.0f, 0.0f), 0);
	CWarpOverlay overlay;
	Place(overlay, 0.0f);
	overlay.m_vecPos = Vector(0.0f, 5000.0f, 0.0f);
	overlay.m_bIsDirectional = true;
	overlay.m_vecDirection = Vector(2.0f, 0.0f, 0.0f);
	overlay.Draw();
	ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
	EXPECT_NEAR((Centre(m_Context.m_Drawn[0]) - Vector(110.0f, 20.0f, 30.0f)).Length(), 0.0f, 1e-3f);
}

TEST_F(WarpOverlayTest, TheOverlayMaterialIsHeldFromLevelStartToLevelEnd)
{
	GetClientEffectPrecacheSystem().LevelInitPreEntity();
	// The glow list holds one reference of its own; the overlays hold the other.
	EXPECT_EQ(m_Materials.References("sun/overlay"), 2);
	EXPECT_EQ(m_Materials.m_Materials.at("sun/overlay")->m_Group, "ClientEffect textures");
	GetClientEffectPrecacheSystem().LevelShutdownPostEntity();
	EXPECT_EQ(m_Materials.References("sun/overlay"), 0);
}
TEST_F(WarpOverlayTest, AFlashFadesFromItsBaseColourAndGrowsUntilItsTenthOfASecondIsOver)
{
	struct Case
	{
		const char *m_pszKind;
		std::unique_ptr<CWarpOverlay> m_pFlash;
		Vector *m_pBaseColours;
		float m_flGrowth;
	};
	auto pExplosion = std::make_unique<CExplosionOverlay>();
	auto pImpact = std::make_unique<CImpactOverlay>();
	Vector *pExplosionColours = pExplosion->m_vecBaseColours;
	Vector *pImpactColours = pImpact->m_vecBaseColours;
	Case cases[] = {
		{"explosion", std::move(pExplosion), pExplosionColours, 16.0f},
		{"impact", std::move(pImpact), pImpactColours, 1.0f},
	};
	m_Globals.m_flFrameTime = 0.05f;
	for (Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszKind);
		CWarpOverlay &flash = *c.m_pFlash;
		flash.m_nSpriteCount = 1;
		c.m_pBaseColours[0] = Vector(1.0f, 0.9f, 0.7f);
		flash.m_Sprites[0].m_flHorzSize = 0.05f;
		flash.m_Sprites[0].m_flVertSize = 0.025f;
		ASSERT_TRUE(flash.ShouldDraw());
		EXPECT_NEAR((flash.m_Sprites[0].m_vecColour - Vector(0.5f, 0.45f, 0.35f)).Length(), 0.0f, 1e-5f);
		EXPECT_NEAR(flash.m_Sprites[0].m_flHorzSize, 0.05f + c.m_flGrowth * 0.05f, 1e-5f);
		EXPECT_NEAR(flash.m_Sprites[0].m_flVertSize, 0.025f + c.m_flGrowth * 0.05f, 1e-5f);
		EXPECT_EQ(flash.m_Sprites[1].m_flHorzSize, 1.0f) << "a sprite not in use is left alone";
		EXPECT_FALSE(flash.ShouldDraw()) << "0.1 s: over";
	}
}

TEST_F(WarpOverlayTest, TheListDeletesAFlashOnceItIsOver)
{
	m_Globals.m_flFrameTime = 0.05f;
	auto *pFlash = new CExplosionOverlay;
	Place(*pFlash, 0.0f);
	pFlash->Activate();
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 1);
	EXPECT_EQ(m_Context.m_Drawn.size(), 1u);
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 0);
	EXPECT_EQ(m_Context.m_Drawn.size(), 1u);
}

TEST_F(WarpOverlayTest, FlashesTheFullListCannotTakeAreFreedAtOnce)
{
	// One stand-in fills every entry the list can name; the flash finds no
	// room, and the leak checker sees whether it was freed.
	CGlowOverlay standIn;
	std::vector<uint16_t> entries;
	for (uint16_t hEntry = g_GlowOverlaySystem.Add(&standIn); hEntry != CGlowOverlaySystem::NO_ENTRY;
		 hEntry = g_GlowOverlaySystem.Add(&standIn))
		entries.push_back(hEntry);
	const int nFull = g_GlowOverlaySystem.Count();
	ActivateExplosionFlash(Vector(100.0f, 0.0f, 0.0f), 0.05f, 0.025f);
	FX_GunshipImpact(Vector(100.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 100.0f, 0.0f, 200.0f);
	EXPECT_EQ(g_GlowOverlaySystem.Count(), nFull);
	for (uint16_t hEntry : entries)
		g_GlowOverlaySystem.Remove(hEntry);
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 0);
}
} // namespace warpoverlaytest
