// The guns' and vehicles' named effects on the effects list: a tracer whose
// record gives no speed moves at its effect's default; the airboat's tracer
// draws nothing up to 64 units; the AR2's own shots streak a fixed line and
// everyone else's move; the AR2's impact is one fading quad and its explosion
// a growing quad with two stretching lines, even at radius 0; the blue spark
// flash of the effects interface is five lines; the precache registrations
// hold their materials.
#include "tracersfixture.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clienteffects/fx/fxline.h"
#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/fx/weaponeffects.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace weaponeffectstest
{
using tracertest::TracerTest;

// A tracer runs from m_vStart to m_vOrigin, and its scale carries the speed; a scale of 0 leaves
// the speed to the effect.
CEffectData TracerRecord(const Vector &start, const Vector &end, float flScale)
{
	CEffectData data;
	data.m_vStart = start;
	data.m_vOrigin = end;
	data.m_flScale = flScale;
	return data;
}

// Names come in list order, so comparing the whole vector checks the count, the kinds and the
// order at once.
std::vector<std::string> ListedNames(CEffectsList &list)
{
	std::vector<std::string> names;
	for (int i = 0; i < list.Count(); ++i)
		names.emplace_back(list.EffectAt(i)->GetName());
	return names;
}

TEST_F(TracerTest, ATracerRecordWithoutASpeedMovesAtItsEffectsDefault)
{
	MakeLocalPlayer();
	struct Case
	{
		const char *m_pszEffect;
		float m_flScale;
		// At the half-way fraction.
		float m_flLength;
		float m_flSpeed;
	};
	// The first four rows leave the speed out and expect the effect's default. The last two give
	// one, which must replace the default without changing the line's length.
	const Case cases[] = {
		{"AirboatGunHeavyTracer", 0.0f, 350.0f, 8000.0f}, {"AirboatGunTracer", 0.0f, 320.0f, 10000.0f},
		{"HelicopterTracer", 0.0f, 320.0f, 8000.0f},	  {"AR2Tracer", 0.0f, 192.0f, 8000.0f},
		{"AirboatGunTracer", 2500.0f, 320.0f, 2500.0f},	  {"AR2Tracer", 3000.0f, 192.0f, 3000.0f},
	};
	const float flDistance = 1000.0f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_pszEffect << " at scale " << c.m_flScale);
		// The last case's line has to go first: the checks below expect a single effect on the
		// list and a single reference to its material.
		g_pEffectsList->ClearEffects();
		DispatchEffectByName(c.m_pszEffect, TracerRecord(Vector(0, 0, 0), Vector(flDistance, 0, 0), c.m_flScale));
		ASSERT_EQ(List().Count(), 1);
		auto *pLine = dynamic_cast<CFXDiscreetLine *>(List().EffectAt(0));
		ASSERT_NE(pLine, nullptr) << "a moving line";
		// The line lives until its tail has passed the end, so its own length counts as distance
		// too. The heavy airboat tracer gets (350 + 1000) / 8000 = 0.16875 seconds, and the
		// airboat tracer at speed 2500 gets (320 + 1000) / 2500 = 0.528.
		EXPECT_FLOAT_EQ(pLine->RemainingLife(), (c.m_flLength + flDistance) / c.m_flSpeed);
		EXPECT_EQ(References("effects/gunshiptracer"), 1);
	}
}

TEST_F(TracerTest, AMovingTracerLineDrawsOnlyPastItsMinimumDistanceAndTheHelicoptersWhizzesWhenAsked)
{
	MakeLocalPlayer();
	struct Case
	{
		const char *m_pszEffect;
		float m_flDistance;
		int m_nFlags;
		bool m_bDrawn;
		bool m_bWhiz;
	};
	// The limit itself is still too short: 64 units draw nothing and 64.01 do. The helicopter's
	// limit is higher, as 256 units draw nothing. The last row sets the flag on an airboat tracer,
	// which must stay silent.
	const Case cases[] = {
		{"AirboatGunTracer", 64.0f, 0, false, false},
		{"AirboatGunTracer", 64.01f, 0, true, false},
		{"AirboatGunHeavyTracer", 64.0f, 0, false, false},
		{"HelicopterTracer", 256.0f, 1, false, true},
		{"HelicopterTracer", 300.0f, 1, true, true},
		{"HelicopterTracer", 300.0f, 0, true, false},
		{"AirboatGunTracer", 300.0f, 1, true, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_pszEffect << " over " << c.m_flDistance << " flags " << c.m_nFlags);
		g_pEffectsList->ClearEffects();
		m_EngineSound.m_Sounds.clear();
		// The whiz timer outlives a single case, so it is put back to its level start; otherwise
		// one case's whiz could silence the next.
		BulletWhizTimer().LevelInitPreEntity();
		// Passing 10 units from the eye.
		const Vector start(-c.m_flDistance / 2.0f, 10, 0);
		CEffectData data = TracerRecord(start, start + Vector(c.m_flDistance, 0, 0), 0.0f);
		data.m_fFlags = c.m_nFlags;
		DispatchEffectByName(c.m_pszEffect, data);
		EXPECT_EQ(List().Count(), c.m_bDrawn ? 1 : 0);
		// A tracer too short to draw stops before its whiz.
		const bool bWhiz = c.m_bWhiz && c.m_bDrawn;
		// An assert rather than an expect, because the sample below is read from the first sound.
		ASSERT_EQ(Sounds().size(), bWhiz ? 1u : 0u);
		if (bWhiz)
		{
			EXPECT_EQ(Sounds()[0].m_Sample, "Bullets.GunshipNearmiss.wav");
		}
	}
}

TEST_F(TracerTest, TheAR2sOwnShotsStreakAFixedLineAndEveryoneElsesMove)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	struct Case
	{
		const char *m_pszName;
		int m_nEntity;
		float m_flDistance;
		const char *m_pszListed;
	};
	// A null name means that nothing may be listed. The shots of 127 units check that the minimum
	// length holds for the fixed line as well as for the moving one.
	const Case cases[] = {
		{"the local player's shot", pPlayer->entindex(), 1000.0f, "Tracer"},
		{"the local player's shot under 128 units", pPlayer->entindex(), 127.0f, nullptr},
		{"a shot of nobody", 0, 1000.0f, "Line"},
		{"another's shot", pPlayer->entindex() + 1, 1000.0f, "Line"},
		{"another's shot under 128 units", 0, 127.0f, nullptr},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		g_pEffectsList->ClearEffects();
		CEffectData data = TracerRecord(Vector(0, 0, 0), Vector(c.m_flDistance, 0, 0), 0.0f);
		// The entity index is what tells the player's own shot from the others; the rest of the
		// record is the same for all.
		data.m_nEntIndex = c.m_nEntity;
		DispatchEffectByName("AR2Tracer", data);
		if (!c.m_pszListed)
		{
			EXPECT_EQ(List().Count(), 0);
			continue;
		}
		ASSERT_EQ(ListedNames(List()), std::vector<std::string>{c.m_pszListed});
		// The name alone would not prove the kind of line, so the type is checked against it:
		// "Tracer" must be a static line and "Line" must not be.
		const bool bFixed = dynamic_cast<CFXStaticLine *>(List().EffectAt(0)) != nullptr;
		EXPECT_EQ(bFixed, std::string(c.m_pszListed) == "Tracer");
	}
}

TEST_F(TracerTest, TheAR2sImpactIsOneFadingQuadAndItsExplosionAGrowingQuadWithTwoStretchingLines)
{
	CEffectData impact;
	impact.m_vOrigin = Vector(1, 2, 3);
	impact.m_vNormal = Vector(0, 0, 1);
	DispatchEffectByName("AR2Impact", impact);
	ASSERT_EQ(List().Count(), 1);
	auto *pQuad = dynamic_cast<CFXQuad *>(List().EffectAt(0));
	ASSERT_NE(pQuad, nullptr);
	EXPECT_EQ(pQuad->Record().m_vecOrigin, impact.m_vOrigin);
	EXPECT_FLOAT_EQ(pQuad->Record().m_flStartSize, 28.0f);
	EXPECT_FLOAT_EQ(pQuad->Record().m_flEndSize, 0.0f);
	EXPECT_FLOAT_EQ(pQuad->Record().m_flLifetime, 0.25f);
	// 180 is what a draw over 0..360 gives at the half-way fraction.
	EXPECT_FLOAT_EQ(pQuad->Record().m_flYaw, 180.0f);
	EXPECT_EQ(pQuad->Record().m_nFlags, 3);
	EXPECT_EQ(References("effects/legionmuzzle2_nocull"), 1);

	struct Case
	{
		float m_flRadius;
	};
	// Radius 0 makes every size zero, yet all three effects must still be listed with their full
	// lifetimes. At radius 100 the quad grows from 100 to 400.
	for (const Case c : {Case{0.0f}, Case{100.0f}})
	{
		SCOPED_TRACE(c.m_flRadius);
		g_pEffectsList->ClearEffects();
		// Copied from the impact, so the origin and the upward normal checked below come from
		// there.
		CEffectData explosion = impact;
		explosion.m_flRadius = c.m_flRadius;
		DispatchEffectByName("AR2Explosion", explosion);
		// The checks below rely on this order: the quad first, then the two lines.
		ASSERT_EQ(List().Count(), 3);
		auto *pGrowing = dynamic_cast<CFXQuad *>(List().EffectAt(0));
		ASSERT_NE(pGrowing, nullptr);
		EXPECT_FLOAT_EQ(pGrowing->Record().m_flStartSize, c.m_flRadius);
		EXPECT_FLOAT_EQ(pGrowing->Record().m_flEndSize, 4.0f * c.m_flRadius);
		// Lifetime RandomFloat(0.4, 0.75) at the half-way fraction.
		const float flLifetime = 0.575f;
		EXPECT_FLOAT_EQ(pGrowing->Record().m_flLifetime, flLifetime);
		const float s = 0.15f * c.m_flRadius;
		struct Line
		{
			float m_flStartWidth;
			float m_flEndWidth;
			float m_flLifetime;
		};
		// At radius 100, s is 15: the first line widens from 60 to 75 over 0.575 seconds, the
		// second from 30 to 60 over 0.475.
		const Line lines[] = {{4.0f * s, 5.0f * s, flLifetime}, {2.0f * s, 4.0f * s, flLifetime - 0.1f}};
		for (int i = 0; i < 2; ++i)
		{
			auto *pLine = dynamic_cast<CFXLine *>(List().EffectAt(i + 1));
			ASSERT_NE(pLine, nullptr) << "line " << i;
			EXPECT_EQ(pLine->Record().m_vecStart, impact.m_vOrigin);
			EXPECT_FLOAT_EQ(pLine->Record().m_flStartScale, lines[i].m_flStartWidth);
			EXPECT_FLOAT_EQ(pLine->Record().m_flEndScale, lines[i].m_flEndWidth);
			EXPECT_FLOAT_EQ(pLine->Record().m_flLifetime, lines[i].m_flLifetime);
			EXPECT_FLOAT_EQ(pLine->Record().m_flStartAlpha, 1.0f);
			EXPECT_FLOAT_EQ(pLine->Record().m_flEndAlpha, 0.0f);
			EXPECT_GT(pLine->Record().m_vecEndVelocity.z, 0.0f) << "stretching out along the normal";
		}
		EXPECT_EQ(References("effects/ar2ground2"), 2) << "each line holds the ground material";
	}
	g_pEffectsList->ClearEffects();
	// Removing the effects must give back their references, or the material would stay held after
	// its last line is gone.
	EXPECT_EQ(References("effects/ar2ground2"), 0);
}

TEST_F(TracerTest, TheEffectsInterfacesBlueSparkFlashIsFiveLinesEachCutWhereItsLifeEnds)
{
	MakeLocalPlayer();
	EffectsClient().MuzzleFlash(Vector(10, 0, 0), QAngle(0, 0, 0), 2.0f, 1);
	ASSERT_EQ(List().Count(), 5);
	for (int i = 0; i < 5; ++i)
	{
		auto *pLine = dynamic_cast<CFXDiscreetLine *>(List().EffectAt(i));
		ASSERT_NE(pLine, nullptr);
		EXPECT_FLOAT_EQ(pLine->RemainingLife(), 0.3f);
	}
	// One reference for each line: the five do not share a single hold.
	EXPECT_EQ(References("effects/bluespark"), 5);
}

TEST_F(TracerTest, ThePrecacheRegistrationsHoldTheirMaterialsUntilReleased)
{
	struct Case
	{
		const char *m_pszName;
		// A reference, so that caching acts on the registration itself and not on a copy.
		CClientEffect &m_Registration;
		std::vector<const char *> m_Materials;
	};
	const Case cases[] = {
		{"tracers",
		 PrecacheTracers(),
		 {"effects/ar2ground2", "effects/gunshiptracer", "effects/legionmuzzle1", "effects/legionmuzzle2_nocull"}},
		{"first-person flashes",
		 PrecacheEffectMuzzleFlash(),
		 {"sprites/ar2_muzzle1", "sprites/ar2_muzzle3", "sprites/ar2_muzzle4", "sprites/muzzleflash4",
		  "particle/fire", "effects/legionmuzzle1_noz", "effects/legionmuzzle2_noz", "effects/muzzleflash1_noz",
		  "effects/muzzleflash2_noz", "effects/muzzleflash3_noz", "effects/muzzleflash4_noz"}},
		{"other flashes",
		 PrecacheMuzzleFlash(),
		 {"effects/muzzleflash1", "effects/muzzleflash2", "effects/muzzleflash3", "effects/muzzleflash4",
		  "effects/bluemuzzle", "effects/gunshipmuzzle", "effects/gunshiptracer", "sprites/forcecannon_bluelight2",
		  "effects/legionmuzzle1", "effects/legionmuzzle2", "effects/legionmuzzle2_nocull"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		c.m_Registration.Cache(true);
		// Each material must be held exactly once, so a name registered twice in the same set
		// would fail here.
		for (const char *pszMaterial : c.m_Materials)
			EXPECT_EQ(References(pszMaterial), 1) << pszMaterial;
		// The release is part of the test and also clears the way for the next case. The tracers
		// and the other flashes share materials such as effects/gunshiptracer, which would
		// otherwise count 2 in the last case.
		c.m_Registration.Cache(false);
		for (const char *pszMaterial : c.m_Materials)
			EXPECT_EQ(References(pszMaterial), 0) << pszMaterial;
	}
}
} // namespace weaponeffectstest
