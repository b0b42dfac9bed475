// Lights: switchable styles at spawn and by input, the default patterns, the
// fade between letters, dynamic lights' keys and switching, and the clamping
// of light glows.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/lights/dynamiclight.h"
#include "dlls/effects/lights/light.h"
#include "dlls/effects/lights/lightglow.h"
#include "dlls/entities/think/thinktick.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Builds lights from key values and checks the style strings, flags and distances they end up
// with. The fixture lends the engine a globals block with a fixed time and tick length and resets
// all 64 styles before each test, so a style that changes was written by the light under test.
// Lamp creates, keys and spawns a light in that order, and Style reads back the engine's string
// for a style number. The dynamic light and glow tests skip Lamp and read the entity's own fields.
class LightTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_Globals.m_flIntervalPerTick = 0.015f;
		m_Globals.m_flCurTime = 1.0f;
		EngineServer().SetGlobals(&m_Globals);
		EngineServer().LightStyleLog().Clear();
		for (int style = 0; style < 64; ++style)
			EngineServer().LightStyle(style, "");
		// Drops whatever the 64 resets logged, so a test starts with an empty log.
		EngineServer().LightStyleLog().Clear();
	}
	void TearDown() override
	{
		// SetUp gave the engine the address of a fixture member, so it is taken back before the
		// fixture is destroyed.
		EngineServer().SetGlobals(nullptr);
		EntityTest::TearDown();
	}

	CLight *Lamp(std::initializer_list<std::pair<const char *, const char *>> keys, const char *pszName = "lamp")
	{
		auto *pLight = static_cast<CLight *>(Create("light", pszName));
		// The keys must go in before the spawn, because the spawn acts on the style, pattern and
		// flags they set.
		for (const auto &[pszKey, pszValue] : keys)
			pLight->KeyValue(pszKey, pszValue);
		DispatchSpawn(pLight);
		return pLight;
	}

	static std::string Style(int style) { return EngineServer().LightStyles().Get(style); }
};
} // namespace

TEST_F(LightTest, SpawnSetsOnlySwitchableStylesOfNamedLights)
{
	struct Case
	{
		// Style 10 is left alone even with a pattern given, 32 takes its pattern, 33 starts off
		// through spawn flag 1 and so gets "a", and 34 without a pattern gets "m".
		const char *m_pszStyle;
		const char *m_pszPattern;
		const char *m_pszFlags;
		const char *m_pszExpected;
	} cases[] = {
		{"10", "abc", "0", ""},   {"32", "abc", "0", "abc"}, {"33", "abc", "1", "a"},
		{"34", nullptr, "0", "m"},
	};
	for (const Case &c : cases)
	{
		if (c.m_pszPattern)
			Lamp({{"style", c.m_pszStyle}, {"pattern", c.m_pszPattern}, {"spawnflags", c.m_pszFlags}});
		else
			Lamp({{"style", c.m_pszStyle}, {"spawnflags", c.m_pszFlags}});
		EXPECT_EQ(Style(atoi(c.m_pszStyle)), c.m_pszExpected) << c.m_pszStyle;
	}
}

TEST_F(LightTest, AFixedStyleStillTurnsOffToA)
{
	// The limit on fixed styles holds at spawn only: the input writes style 10 all the same.
	CLight *pLight = Lamp({{"style", "10"}});
	EXPECT_EQ(Style(10), "");
	pLight->AcceptInput("TurnOff", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(Style(10), "a");
	EXPECT_FALSE(pLight->IsOn());
}

TEST_F(LightTest, AnUnnamedLightIsRemoved)
{
	// Removal only marks the entity at this point, so the pointer can still be read.
	CLight *pLight = Lamp({{"style", "32"}}, nullptr);
	EXPECT_TRUE(pLight->IsMarkedForDeletion());
	EXPECT_EQ(Style(32), "");
}

TEST_F(LightTest, TheDefaultStyleGivesItsPatternAndMOutsideTheTable)
{
	struct Case
	{
		const char *m_pszDefault;
		// The patterns run up to 12 here; 13 and -1 lie outside and fall back to "m".
		const char *m_pszExpected;
	} cases[] = {{"0", "m"}, {"4", "mamamamamama"}, {"12", "mmnnmmnnnmmnn"}, {"13", "m"}, {"-1", "m"}};
	// Each case takes a style of its own, 40 to 44, so that no result can be left over from the
	// case before.
	int style = 40;
	for (const Case &c : cases)
	{
		Lamp({{"style", std::to_string(style).c_str()}, {"defaultstyle", c.m_pszDefault}});
		EXPECT_EQ(Style(style), c.m_pszExpected) << c.m_pszDefault;
		++style;
	}
}

TEST_F(LightTest, FadeToPatternStepsOneLetterATenthOfASecondAndEndsOnThePattern)
{
	CLight *pLight = Lamp({{"style", "32"}, {"pattern", "a"}});
	variant_t value;
	value.SetString(AllocPooledString("mnop"));
	// The spawn wrote "a" to the style; clearing the log keeps that write out of the count below.
	EngineServer().LightStyleLog().Clear();
	pLight->AcceptInput("FadeToPattern", nullptr, nullptr, value, 0);
	std::string letters;
	for (int think = 0; think < 12; ++think)
	{
		// The think is called by hand and the clock stays at 1.0, so each next think is expected
		// near 1.1, within one tick of 0.015.
		pLight->FadeThink();
		letters += Style(32) + " ";
		if (think < 11)
		{
			EXPECT_NEAR(pLight->GetNextThink(), m_Globals.m_flCurTime + 0.1f, 0.015f) << think;
		}
	}
	// From "a" to the target's first letter "m" is twelve steps: eleven write "b" to "l", and the
	// twelfth writes the whole pattern instead of "m".
	EXPECT_EQ(letters, "b c d e f g h i j k l mnop ");
	EXPECT_EQ(EngineServer().LightStyleLog().Size(), 12u);
	EXPECT_TRUE(pLight->IsOn());
}

TEST_F(LightTest, SetPatternAndToggle)
{
	// Spawn flag 1 starts the light off, yet its pattern is kept for the first Toggle.
	CLight *pLight = Lamp({{"style", "32"}, {"pattern", "zz"}, {"spawnflags", "1"}});
	EXPECT_EQ(Style(32), "a");
	pLight->AcceptInput("Toggle", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(Style(32), "zz");
	variant_t value;
	value.SetString(AllocPooledString("abab"));
	pLight->AcceptInput("SetPattern", nullptr, nullptr, value, 0);
	EXPECT_EQ(Style(32), "abab");
	pLight->AcceptInput("Toggle", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(Style(32), "a");
}

TEST_F(LightTest, ADynamicLightNegatesItsPitchAndSwitchesItsFlags)
{
	auto *pKept = static_cast<CDynamicLight *>(Create("light_dynamic"));
	pKept->SetAbsAngles(QAngle(5.0f, 45.0f, 0.0f));
	// A pitch of 0 leaves the angles as they were, instead of overwriting the 5 already set.
	pKept->KeyValue("pitch", "0");
	EXPECT_EQ(pKept->GetAbsAngles(), QAngle(5.0f, 45.0f, 0.0f));

	auto *pLight = static_cast<CDynamicLight *>(Create("light_dynamic"));
	pLight->KeyValue("pitch", "30");
	// 258 is 256 + 2, and only the 2 arrives in m_ActualFlags.
	pLight->KeyValue("spawnflags", "258");
	pLight->KeyValue("_light", "10 20 30 200");
	DispatchSpawn(pLight);
	EXPECT_FLOAT_EQ(pLight->GetAbsAngles().x, -30.0f);
	EXPECT_EQ(pLight->m_ActualFlags, 2);
	EXPECT_EQ(pLight->GetSpawnFlags(), 0) << "the entity's own spawn flags are untouched";
	EXPECT_EQ(pLight->GetRenderColor().g(), 20);
	pLight->AcceptInput("TurnOff", nullptr, nullptr, variant_t(), 0);
	// Off is bit 1 added to the flags, 2 | 1 = 3; switching on again clears it and leaves the 2.
	EXPECT_EQ(pLight->m_Flags, 3);
	EXPECT_FALSE(pLight->m_On);
	pLight->AcceptInput("Toggle", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pLight->m_Flags, 2);
	EXPECT_TRUE(pLight->m_On);
}

TEST_F(LightTest, ALightGlowsDistancesAreClampedAtActivate)
{
	auto *pGlow = static_cast<CLightGlow *>(Create("env_lightglow"));
	pGlow->KeyValue("MaxDist", "70000");
	// 65535 is the limit itself, so it passes without the message that 70000 causes.
	pGlow->KeyValue("OuterMaxDist", "65535");
	DispatchSpawn(pGlow);
	// The capture starts after the spawn, so it holds only what Activate prints.
	testsupport::CSpewCapture output;
	pGlow->Activate();
	EXPECT_EQ(pGlow->m_nMaxDist, 65535);
	EXPECT_EQ(pGlow->m_nOuterMaxDist, 65535);
	EXPECT_NE(output.Text().find("env_lightglow maxdist too large (70000 should be 65535)."), std::string::npos);
	EXPECT_EQ(output.Text().find("outermaxdist"), std::string::npos);
}
