// Every temporary-entity kind: its singleton on the list under its network
// name, its class and table, and a send that reaches the engine's log whole.
#include "dlls/effects/effectsplayerfixture.h"

#include "dlls/effects/tempents/basetempentity.h"
#include "support/slotsfilter.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Checks the temporary-entity singletons against a table of expected list names, server classes
// and send tables. FindKind looks a name up on the linked list that CBaseTempEntity keeps, and the
// tests then either call Create with a filter of their own or call Test with a view position and
// angles. What was sent is read from the end of the log, so the log's size is checked before its
// last entry is used. The kinds are shared objects that live on from test to test.
struct TempEntKind_t
{
	const char *m_pszName;
	const char *m_pszClass;
	const char *m_pszTable;
};

// The list names follow no pattern from the class names: some have spaces, some are all lower
// case, and CTEDecal is listed as "Entity Decal". Each row therefore spells out all three, and the
// names must match letter for letter.
const TempEntKind_t TEMPENT_KINDS[] = {
	{"EffectDispatch", "CTEEffectDispatch", "DT_TEEffectDispatch"},
	{"BeamEntPoint", "CTEBeamEntPoint", "DT_TEBeamEntPoint"},
	{"BeamEnts", "CTEBeamEnts", "DT_TEBeamEnts"},
	{"BeamLaser", "CTEBeamLaser", "DT_TEBeamLaser"},
	{"BeamPoints", "CTEBeamPoints", "DT_TEBeamPoints"},
	{"BeamRing", "CTEBeamRing", "DT_TEBeamRing"},
	{"BeamRingPoint", "CTEBeamRingPoint", "DT_TEBeamRingPoint"},
	{"BeamFollow", "CTEBeamFollow", "DT_TEBeamFollow"},
	{"BeamSpline", "CTEBeamSpline", "DT_TEBeamSpline"},
	{"Metal Sparks", "CTEMetalSparks", "DT_TEMetalSparks"},
	{"Armor Ricochet", "CTEArmorRicochet", "DT_TEArmorRicochet"},
	{"Blood Sprite", "CTEBloodSprite", "DT_TEBloodSprite"},
	{"Blood Stream", "CTEBloodStream", "DT_TEBloodStream"},
	{"breakmodel", "CTEBreakModel", "DT_TEBreakModel"},
	{"BSP Decal", "CTEBSPDecal", "DT_TEBSPDecal"},
	{"Bubbles", "CTEBubbles", "DT_TEBubbles"},
	{"Bubble Trail", "CTEBubbleTrail", "DT_TEBubbleTrail"},
	{"Entity Decal", "CTEDecal", "DT_TEDecal"},
	{"Dynamic Light", "CTEDynamicLight", "DT_TEDynamicLight"},
	{"Energy Splash", "CTEEnergySplash", "DT_TEEnergySplash"},
	{"Explosion", "CTEExplosion", "DT_TEExplosion"},
	{"GaussExplosion", "CTEGaussExplosion", "DT_TEGaussExplosion"},
	{"Large Funnel", "CTELargeFunnel", "DT_TELargeFunnel"},
	{"Show Line", "CTEShowLine", "DT_TEShowLine"},
	{"Sparks", "CTESparks", "DT_TESparks"},
	{"Smoke", "CTESmoke", "DT_TESmoke"},
	{"Sprite", "CTESprite", "DT_TESprite"},
	{"GlowSprite", "CTEGlowSprite", "DT_TEGlowSprite"},
	{"Sprite Spray", "CTESpriteSpray", "DT_TESpriteSpray"},
	{"MuzzleFlash", "CTEMuzzleFlash", "DT_TEMuzzleFlash"},
	{"Fizz", "CTEFizz", "DT_TEFizz"},
	{"Footprint Decal", "CTEFootprintDecal", "DT_TEFootprintDecal"},
	{"Player Decal", "CTEPlayerDecal", "DT_TEPlayerDecal"},
	{"Projected Decal", "CTEProjectedDecal", "DT_TEProjectedDecal"},
	{"World Decal", "CTEWorldDecal", "DT_TEWorldDecal"},
	{"Surface Shatter", "CTEShatterSurface", "DT_TEShatterSurface"},
	{"Impact", "CTEImpact", "DT_TEImpact"},
	{"KillPlayerAttachments", "CTEKillPlayerAttachments", "DT_TEKillPlayerAttachments"},
	{"physicsprop", "CTEPhysicsProp", "DT_TEPhysicsProp"},
	{"Dust", "CTEDust", "DT_TEDust"},
};

// Walks the list from its head and returns the first kind with exactly this name, case included,
// or null when there is none. Callers that use the result unchecked rely on the name being listed.
CBaseTempEntity *FindKind(const char *pszName)
{
	for (CBaseTempEntity *pKind = CBaseTempEntity::GetList(); pKind; pKind = pKind->GetNext())
	{
		// The std::string makes this a comparison of characters; two plain pointers would compare
		// addresses.
		if (std::string(pKind->GetName()) == pszName)
			return pKind;
	}
	return nullptr;
}
} // namespace

class TempEntKindTest : public EffectsPlayerTest
{
};

TEST_F(TempEntKindTest, EachKindIsListedWithItsClassAndTableAndReachesTheLog)
{
	for (const TempEntKind_t &kind : TEMPENT_KINDS)
	{
		CBaseTempEntity *pKind = FindKind(kind.m_pszName);
		ASSERT_NE(pKind, nullptr) << kind.m_pszName;
		EXPECT_STREQ(pKind->GetServerClassName(), kind.m_pszClass);
		ASSERT_NE(pKind->GetServerClass(), nullptr) << kind.m_pszName;
		EXPECT_STREQ(pKind->GetServerClass()->m_pNetworkName, kind.m_pszClass);
		EXPECT_STREQ(pKind->GetServerClass()->m_pTable->m_pszName, kind.m_pszTable);
		EXPECT_EQ(pKind->DeclaredServerClassCheck(), 0);

		// Slots 1 and 3 leave a gap, so a send to the first two slots would not pass for a send to
		// the filter's own recipients. The delay of 0.25 is exact in binary and differs from zero.
		CSlotsFilter filter({1, 3});
		const size_t before = Log().size();
		pKind->Create(filter, 0.25f);
		// Must stop the test on failure, because the last entry would then belong to the kind
		// before, or not exist at all.
		ASSERT_EQ(Log().size(), before + 1) << kind.m_pszName;
		EXPECT_EQ(Log().back().m_Table, kind.m_pszTable);
		EXPECT_TRUE(Log().back().m_bComplete) << kind.m_pszName;
		EXPECT_FALSE(Log().back().m_Values.empty()) << kind.m_pszName;
		EXPECT_EQ(Log().back().m_Recipients, (std::vector<int>{1, 3}));
		EXPECT_FLOAT_EQ(Log().back().m_flDelay, 0.25f);
	}
}

TEST_F(TempEntKindTest, TheAbstractBasesHaveTablesButNoSingleton)
{
	for (const char *pszClass : {"CTEParticleSystem", "CTEBaseBeam"})
	{
		bool bFound = false;
		// Searches by server class name, since a base without a singleton has no list name that
		// FindKind could look for.
		for (CBaseTempEntity *pKind = CBaseTempEntity::GetList(); pKind; pKind = pKind->GetNext())
			bFound = bFound || std::string(pKind->GetServerClassName()) == pszClass;
		EXPECT_FALSE(bFound) << pszClass;
	}
}

TEST_F(TempEntKindTest, AKindMadeWithoutANameIsUnnamed)
{
	struct CUnnamedKind final : public CBaseTempEntity
	{
		CUnnamedKind() : CBaseTempEntity(nullptr) {}
	};
	// The constructor puts the object at the head of the global list, which other tests walk too,
	// so it is static and stays valid after this test returns.
	static CUnnamedKind s_Unnamed;
	EXPECT_STREQ(s_Unnamed.GetName(), "Unnamed");
	EXPECT_EQ(CBaseTempEntity::GetList(), &s_Unnamed) << "the newest heads the list";
	// The struct declares no server class of its own, so it reports the one it inherits, with the
	// base table.
	EXPECT_STREQ(s_Unnamed.GetServerClass()->m_pTable->m_pszName, "DT_BaseTempEntity");
}

TEST_F(TempEntKindTest, EachTestSendsOneSampleToEveryPlayerButThreeSendNothing)
{
	AddPlayers(2);
	for (const TempEntKind_t &kind : TEMPENT_KINDS)
	{
		CBaseTempEntity *pKind = FindKind(kind.m_pszName);
		ASSERT_NE(pKind, nullptr);
		const size_t before = Log().size();
		pKind->Test(Vector(0, 0, 0), QAngle(0, 90, 0));
		const std::string name = kind.m_pszName;
		// These three kinds add nothing to the log. The loop must skip them before the checks
		// below, which would otherwise read the entry of an earlier kind.
		const bool bSilent = name == "GaussExplosion" || name == "MuzzleFlash" || name == "BeamFollow";
		ASSERT_EQ(Log().size(), before + (bSilent ? 0u : 1u)) << name;
		if (bSilent)
			continue;
		EXPECT_EQ(Log().back().m_Table, kind.m_pszTable);
		EXPECT_EQ(Log().back().m_Recipients, (std::vector<int>{1, 2})) << name;
		EXPECT_FLOAT_EQ(Log().back().m_flDelay, 0.0f);
	}
}

TEST_F(TempEntKindTest, TheLineTestCrossesTheView256UnitsWideAndTheSprayRisesOrStaysLevel)
{
	AddPlayers(1);
	// A yaw of 90 looks along +y, so the line's middle lies at y = 100, and its ends lie 128 units
	// to either side, at x = 128 and x = -128.
	FindKind("Show Line")->Test(Vector(0, 0, 0), QAngle(0, 90, 0));
	auto values = ValuesOf(Log().back());
	Vector start;
	Vector end;
	ASSERT_EQ(sscanf(values.at("m_vecOrigin").c_str(), "(%f %f %f)", &start.x, &start.y, &start.z), 3);
	ASSERT_EQ(sscanf(values.at("m_vecEnd").c_str(), "(%f %f %f)", &end.x, &end.y, &end.z), 3);
	// Twice 1/32, which leaves room for the rounding of both ends when two coordinates are
	// compared.
	constexpr float COORD_STEP = 1.0f / 16.0f;
	EXPECT_NEAR((end - start).Length(), 256.0f, COORD_STEP);
	EXPECT_NEAR(start.y, 100.0f, COORD_STEP) << "100 units ahead along +y";
	EXPECT_NEAR(end.y, 100.0f, COORD_STEP);
	EXPECT_NEAR(start.z, 24.0f, COORD_STEP);
	EXPECT_NEAR(end.x, -start.x, COORD_STEP) << "across the view";

	// A single sample could fall inside the range by luck, so the spray is sent twenty times.
	for (int spray = 0; spray < 20; ++spray)
	{
		FindKind("Sprite Spray")->Test(Vector(0, 0, 0), QAngle(0, 0, 0));
		values = ValuesOf(Log().back());
		// z starts below the accepted range, so a value that was not read would fail.
		float x = 0, y = 0, z = -1;
		ASSERT_EQ(sscanf(values.at("m_vecDirection").c_str(), "(%f %f %f)", &x, &y, &z), 3);
		EXPECT_GE(z, 0.0f);
		EXPECT_LE(z, 100.0f);
	}
}
