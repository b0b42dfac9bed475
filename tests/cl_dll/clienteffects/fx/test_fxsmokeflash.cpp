// The impact flashes of "GunshipImpact" and "CommandPointer": one sprite a
// unit above the point, of the effect's colour (the pointer's by its colour
// number, none for a number past the table), starting tiny and fading out as
// it grows; after 0.1 s the glow list deletes it.
#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clienteffects/fx/fxsmoke.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/impactoverlay.h"
#include "game_shared/effectdata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace fxsmokeflashtest
{
class FxSmokeFlashTest : public glowrendertest::GlowRenderTest
{
protected:
	// The listed flashes, oldest first.
	static std::vector<CImpactOverlay *> Flashes()
	{
		std::vector<CImpactOverlay *> flashes;
		for (uint16_t h = g_GlowOverlaySystem.Head(); h != CGlowOverlaySystem::NO_ENTRY;
			 h = g_GlowOverlaySystem.Next(h))
		{
			if (auto *pFlash = dynamic_cast<CImpactOverlay *>(g_GlowOverlaySystem.Get(h)))
				flashes.push_back(pFlash);
		}
		return flashes;
	}
	// The effect at (100, 0, -1), a hundred units ahead of the view.
	static void Play(const char *pszEffect, int nColor)
	{
		CEffectData data;
		data.m_vOrigin = Vector(100.0f, 0.0f, -1.0f);
		data.m_nColor = static_cast<unsigned char>(nColor);
		DispatchEffectByName(pszEffect, data);
	}
};

TEST_F(FxSmokeFlashTest, EachEffectShowsOneTinyFlashOfItsColourAUnitAboveThePoint)
{
	struct Case
	{
		const char *m_pszEffect;
		int m_nColor;
		bool m_bShown;
		Vector m_vecColour;
	};
	const Case cases[] = {
		{"CommandPointer", 0, true, Vector(1.0f, 0.0f, 0.0f)},
		{"CommandPointer", 1, true, Vector(0.0f, 0.0f, 1.0f)},
		{"CommandPointer", 2, true, Vector(0.0f, 1.0f, 0.0f)},
		{"CommandPointer", 3, true, Vector(1.0f, 1.0f, 0.0f)},
		{"CommandPointer", 4, false, Vector(0.0f, 0.0f, 0.0f)},
		{"CommandPointer", 255, false, Vector(0.0f, 0.0f, 0.0f)},
		{"GunshipImpact", 3, true, Vector(100.0f, 0.0f, 200.0f)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_pszEffect << " " << c.m_nColor);
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		Play(c.m_pszEffect, c.m_nColor);
		const std::vector<CImpactOverlay *> flashes = Flashes();
		EXPECT_EQ(g_GlowOverlaySystem.Count(), c.m_bShown ? 1 : 0);
		ASSERT_EQ(flashes.size(), c.m_bShown ? 1u : 0u);
		if (!c.m_bShown)
			continue;
		const CImpactOverlay &flash = *flashes[0];
		EXPECT_TRUE(flash.IsActive());
		EXPECT_EQ(flash.m_vecPos, Vector(100.0f, 0.0f, 0.0f));
		EXPECT_EQ(flash.m_nSpriteCount, 1);
		EXPECT_EQ(flash.m_vecBaseColours[0], c.m_vecColour);
		EXPECT_FLOAT_EQ(flash.m_Sprites[0].m_flHorzSize, 0.01f);
		EXPECT_FLOAT_EQ(flash.m_Sprites[0].m_flVertSize, 0.01f);
		EXPECT_FLOAT_EQ(flash.m_flLifetime, 0.0f);
	}
}

TEST_F(FxSmokeFlashTest, AYellowPointerFadesAsItGrowsAndIsGoneAtATenthOfASecond)
{
	m_Globals.m_flFrameTime = 0.05f;
	Play("CommandPointer", 3);
	ASSERT_EQ(Flashes().size(), 1u);
	CGlowOverlay::DrawOverlays();
	ASSERT_EQ(Flashes().size(), 1u);
	const CImpactOverlay &flash = *Flashes()[0];
	EXPECT_NEAR((flash.m_Sprites[0].m_vecColour - Vector(0.5f, 0.5f, 0.0f)).Length(), 0.0f, 1e-5f);
	EXPECT_NEAR(flash.m_Sprites[0].m_flHorzSize, 0.06f, 1e-5f);
	EXPECT_NEAR(flash.m_Sprites[0].m_flVertSize, 0.06f, 1e-5f);
	ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
	// Yellow: as much red as green, no blue.
	const uint32_t colour = m_Context.m_Drawn[0].m_Colours[0];
	EXPECT_EQ(colour & 0xFFu, 0u);
	EXPECT_EQ((colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu);
	EXPECT_GT((colour >> 16) & 0xFFu, 0u);
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 0) << "0.1 s: over and deleted";
	EXPECT_EQ(m_Context.m_Drawn.size(), 1u);
}
} // namespace fxsmokeflashtest
