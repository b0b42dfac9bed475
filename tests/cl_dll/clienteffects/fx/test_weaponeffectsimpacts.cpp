// The guns' and vehicles' bullet impacts: every bullet impact sounds its
// surface, hit or not; the airboat's round flashes on what it hits and is
// silent there, sounding only when it names no entity; the helicopter's
// flashes and always sounds.
#include "impactsfixture.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fximpacts.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/fx/weaponeffects.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

#include <string>
#include <utility>
#include <vector>

namespace weaponeffectsimpactstest
{
using namespace impactstest;

std::vector<std::pair<std::string, Vector>> g_HookedImpactSounds;
void HookImpactSound(const char *pszSound, const Vector &position)
{
	g_HookedImpactSounds.emplace_back(pszSound, position);
}

class WeaponImpactsTest : public ImpactsTest
{
protected:
	static constexpr int WALL_INDEX = 5;
	static constexpr int NO_ENTITY_INDEX = 9;

	void SetUp() override
	{
		ImpactsTest::SetUp();
		g_HookedImpactSounds.clear();
		SetImpactSoundHook(&HookImpactSound);
		g_pEffectsList->ClearEffects();
		m_Clip.MakeSolid(Box(WALL_INDEX, Vector(100, 0, 0)));
	}
	void TearDown() override
	{
		g_pEffectsList->ClearEffects();
		SetImpactSoundHook(nullptr);
		ImpactsTest::TearDown();
	}
	// The flat flashes on the effects list (the metal sparks add quads of their own).
	static int Flashes()
	{
		auto &list = static_cast<CEffectsList &>(*g_pEffectsList);
		int nFlashes = 0;
		for (int i = 0; i < list.Count(); ++i)
		{
			// Known by its twentieth of a second of life.
			auto *pQuad = dynamic_cast<CFXQuad *>(list.EffectAt(i));
			nFlashes += pQuad && pQuad->Record().m_flLifetime == 0.05f ? 1 : 0;
		}
		return nFlashes;
	}
};

TEST_F(WeaponImpactsTest, EachImpactSoundsOrFlashesAsItsRoundDoes)
{
	// The handlers are run directly: the dispatch tests register a stand-in "Impact".
	struct Case
	{
		const char *m_pszEffect;
		ClientEffectCallback m_pHandler;
		int m_nEntity;
		bool m_bSound;
		int m_nFlashes;
	};
	const Case cases[] = {
		{"Impact", &ImpactCallback, WALL_INDEX, true, 0},
		{"Impact", &ImpactCallback, NO_ENTITY_INDEX, true, 0},
		{"ImpactJeep", &ImpactJeepCallback, WALL_INDEX, true, 0},
		{"ImpactGauss", &ImpactGaussCallback, WALL_INDEX, true, 0},
		{"AirboatGunImpact", &ImpactAirboatGunCallback, WALL_INDEX, false, 1},
		{"AirboatGunImpact", &ImpactAirboatGunCallback, NO_ENTITY_INDEX, true, 0},
		{"HelicopterImpact", &ImpactHelicopterCallback, WALL_INDEX, true, 1},
		{"HelicopterImpact", &ImpactHelicopterCallback, NO_ENTITY_INDEX, true, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_pszEffect << " on entity " << c.m_nEntity);
		g_HookedImpactSounds.clear();
		g_pEffectsList->ClearEffects();
		CEffectData data;
		data.m_vStart = Vector(0, 0, 0);
		data.m_vOrigin = Vector(100, 0, 0);
		data.m_nEntIndex = c.m_nEntity;
		data.m_nSurfaceProp = static_cast<short>(Surface("impact_concrete"));
		c.m_pHandler(data);
		EXPECT_EQ(Flashes(), c.m_nFlashes);
		if (!c.m_bSound)
		{
			EXPECT_TRUE(g_HookedImpactSounds.empty());
			continue;
		}
		ASSERT_EQ(g_HookedImpactSounds.size(), 1u);
		EXPECT_EQ(g_HookedImpactSounds[0].first, "Concrete.BulletImpact");
	}
}

TEST_F(WeaponImpactsTest, TheAirboatsFlashIsAShortQuadOnTheSurface)
{
	FX_AirboatImpactFlash(Vector(1, 2, 3), Vector(0, 0, 1), 2.0f);
	ASSERT_EQ(Flashes(), 1);
	auto &list = static_cast<CEffectsList &>(*g_pEffectsList);
	// The metal sparks come first.
	auto *pQuad = dynamic_cast<CFXQuad *>(list.EffectAt(list.Count() - 1));
	ASSERT_NE(pQuad, nullptr);
	const QuadEffectRecord &quad = pQuad->Record();
	EXPECT_EQ(quad.m_vecOrigin, Vector(1, 2, 3));
	EXPECT_EQ(quad.m_vecNormal, Vector(0, 0, 1));
	// The half-way draws of 16..32 and 32..48.
	EXPECT_FLOAT_EQ(quad.m_flStartSize, 24.0f);
	EXPECT_FLOAT_EQ(quad.m_flEndSize, 40.0f);
	EXPECT_FLOAT_EQ(quad.m_flLifetime, 0.05f);
	EXPECT_EQ(quad.m_nFlags, 3);
	EXPECT_FLOAT_EQ(quad.m_flSizeBias, 0.75f);
	EXPECT_FLOAT_EQ(quad.m_flAlphaBias, 0.4f);
}
} // namespace weaponeffectsimpactstest
