// "env_spark": each spark sends the sparks, plays "DoSpark" unless silent,
// fires "OnSpark" and adds the glow when asked; the inputs start, stop,
// toggle and spark once.
#include "effectsplayerfixture.h"

#include "dlls/effects/envspark.h"
#include "dlls/entities/io/variant.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Gives each test a spawned spark with known keys and a short way to fire an input at it by name.
class EnvSparkTest : public EffectsPlayerTest
{
protected:
	// Sets the keys before Spawn, so Spawn sees them as it would for an entity from a level. The
	// delay of -4 is out of range on purpose: the test of negative delays relies on it.
	CEnvSpark *MakeSpark(int spawnFlags)
	{
		auto *pSpark = static_cast<CEnvSpark *>(CreateEntityByName("env_spark"));
		pSpark->KeyValue("spawnflags", std::to_string(spawnFlags).c_str());
		pSpark->KeyValue("Magnitude", "2");
		pSpark->KeyValue("TrailLength", "3");
		pSpark->KeyValue("MaxDelay", "-4");
		pSpark->Spawn();
		return pSpark;
	}
	void Input(CEnvSpark *pSpark, const char *pszInput)
	{
		pSpark->AcceptInput(pszInput, nullptr, nullptr, variant_t(), 0);
	}
};
} // namespace

TEST_F(EnvSparkTest, ASparkSendsItsValuesAndTheGlowWhenAsked)
{
	AddPlayers(1);
	struct Case
	{
		int m_nSpawnFlags;
		std::vector<std::string> m_Tables;
		const char *m_pszDirection;
	};
	const Case cases[] = {
		{0, {"DT_TESparks"}, "(0 0 0)"},
		{CEnvSpark::kSparkFlagGlow, {"DT_TESparks", "DT_TEGlowSprite"}, "(0 0 0)"},
		{CEnvSpark::kSparkFlagDirectional, {"DT_TESparks"}, "(1 0 0)"},
	};
	for (const Case &c : cases)
	{
		CEnvSpark *pSpark = MakeSpark(c.m_nSpawnFlags);
		// The log still holds what earlier cases sent, so this case's messages start at this
		// index.
		const size_t before = Log().size();
		Input(pSpark, "SparkOnce");
		std::vector<std::string> tables;
		for (size_t i = before; i < Log().size(); ++i)
			tables.push_back(Log()[i].m_Table);
		EXPECT_EQ(tables, c.m_Tables) << c.m_nSpawnFlags;
		// Stops here if nothing was sent, because the next line reads the entry at "before", which
		// would then lie past the end.
		ASSERT_FALSE(tables.empty());
		const std::map<std::string, std::string> values = ValuesOf(Log()[before]);
		EXPECT_EQ(values.at("m_nMagnitude"), "2");
		EXPECT_EQ(values.at("m_nTrailLength"), "3");
		EXPECT_EQ(values.at("m_vecDir"), c.m_pszDirection) << c.m_nSpawnFlags;
		// With the glow flag the glow sprite is the second message, right after the sparks, so it
		// sits at before + 1.
		if (tables.size() == 2)
		{
			const std::map<std::string, std::string> glow = ValuesOf(Log()[before + 1]);
			EXPECT_EQ(glow.at("m_fLife"), "0.2");
			EXPECT_EQ(glow.at("m_fScale"), "1.5");
			EXPECT_EQ(glow.at("m_nBrightness"), "25");
			EXPECT_EQ(glow.at("m_nModelIndex"), std::to_string(pSpark->m_nGlowSpriteIndex));
		}
	}
}

TEST_F(EnvSparkTest, ANegativeDelayBecomesZeroAndTheDefaultsAreOne)
{
	CEnvSpark *pSpark = MakeSpark(0);
	EXPECT_EQ(pSpark->m_flDelay, 0.0f);
	// This one gets neither keys nor Spawn, so it shows the values an entity has straight after it
	// is created.
	auto *pPlain = static_cast<CEnvSpark *>(CreateEntityByName("env_spark"));
	EXPECT_EQ(pPlain->m_nMagnitude, 1);
	EXPECT_EQ(pPlain->m_nTrailLength, 1);
}

TEST_F(EnvSparkTest, TheInputsStartStopToggleAndSparkOnce)
{
	struct Case
	{
		int m_nSpawnFlags;
		std::vector<const char *> m_Inputs;
		bool m_bSparking;
	};
	// Each case names the spawn flags, the inputs in order and the state left at the end. Two
	// toggles cancel out, and "SparkOnce" leaves even a sparker that started on switched off.
	const Case cases[] = {
		{0, {}, false},
		{CEnvSpark::kSparkFlagStartOn, {}, true},
		{0, {"StartSpark"}, true},
		{CEnvSpark::kSparkFlagStartOn, {"StopSpark"}, false},
		{0, {"ToggleSpark"}, true},
		{0, {"ToggleSpark", "ToggleSpark"}, false},
		{CEnvSpark::kSparkFlagStartOn, {"SparkOnce"}, false},
	};
	for (const Case &c : cases)
	{
		CEnvSpark *pSpark = MakeSpark(c.m_nSpawnFlags);
		for (const char *pszInput : c.m_Inputs)
			Input(pSpark, pszInput);
		EXPECT_EQ(pSpark->IsSparking(), c.m_bSparking) << c.m_nSpawnFlags << " after " << c.m_Inputs.size();
	}
}

TEST_F(EnvSparkTest, TheThinkComesBackWithinATenthOfASecondPlusTheDelay)
{
	AddPlayers(1);
	CEnvSpark *pSpark = MakeSpark(0);
	pSpark->m_flDelay = 0.5f;
	// The wait differs from think to think, so twenty are tried. With a delay of 0.5 it lies
	// between 0.1 and 0.1 + 0.5 = 0.6 seconds, and 0.015 on either side allows for rounding to a
	// tick.
	for (int i = 0; i < 20; ++i)
	{
		pSpark->SparkThink();
		const float wait = pSpark->GetNextThink() - m_Globals.m_flCurTime;
		EXPECT_GE(wait, 0.1f - 0.015f);
		EXPECT_LE(wait, 0.6f + 0.015f);
	}
}
