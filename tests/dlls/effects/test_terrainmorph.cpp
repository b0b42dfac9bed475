// The terrain morph over the fixture's floor (top at z 0), read back from the
// host's record of terrain deformations: whole-unit steps every 0.05 s that
// add up to the strength, one deformation at once when instant, a restart on
// a second "BeginMorph", and keys that are not numbers or are negative.
#include "burningeffectsfixture.h"

#include "dlls/effects/terrainmorph.h"
#include "dlls/entities/io/variant.h"
#include "engine/services/engineserver.h"
#include "support/testsupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
using Keys = std::initializer_list<std::pair<const char *, const char *>>;

// With nothing within 4096 units behind the morph, this share gives a strength of 100.
constexpr const char *HUNDRED_UNITS_FRACTION = "0.0244140625";

// Runs morphs on simulated time and judges them by the deformations the engine recorded. MakeMorph
// spawns one with its keys, Begin starts it through its input, RunUntil lets it think, and Mods
// and Sum read the result. The strength is the distance to the surface behind the morph, at most
// 4096 units, times the "fraction" key. The record is shared by the whole engine, so it is cleared
// around each test and wherever a test starts a new count.
class TerrainMorphTest : public BurningEffectsTest
{
protected:
	void SetUp() override
	{
		BurningEffectsTest::SetUp();
		EngineServer().SetGlobals(&m_Globals);
		EngineServer().TerrainMods().Clear();
	}
	void TearDown() override
	{
		EngineServer().TerrainMods().Clear();
		EngineServer().SetGlobals(nullptr);
		BurningEffectsTest::TearDown();
	}

	// A morph at 64 units over the floor facing down, so the surface behind it
	// is out of reach.
	CTerrainMorph *MakeMorph(Keys keys, const char *pszClass = "env_terrainmorph")
	{
		auto *pMorph = static_cast<CTerrainMorph *>(CreateEntityByName(pszClass));
		pMorph->KeyValue("origin", "0 0 64");
		pMorph->KeyValue("angles", "90 0 0");
		// The caller's keys come after the default origin and angles, so a test can replace those,
		// and before the spawn, so that the spawn sees them all.
		for (const auto &[pszKey, pszValue] : keys)
			pMorph->KeyValue(pszKey, pszValue);
		DispatchSpawn(pMorph);
		return pMorph;
	}
	static void Begin(CTerrainMorph *pMorph)
	{
		pMorph->AcceptInput("BeginMorph", nullptr, nullptr, variant_t(), 0);
	}
	static std::vector<TerrainModLogEntry_t> Mods()
	{
		// A copy is returned, so a list already taken stays whole when the record is cleared
		// later.
		const auto &entries = EngineServer().TerrainMods().Entries();
		return {entries.begin(), entries.end()};
	}
	static float Sum(const std::vector<TerrainModLogEntry_t> &mods)
	{
		float sum = 0.0f;
		for (const TerrainModLogEntry_t &mod : mods)
			sum += mod.m_Record.m_flStrength;
		return sum;
	}
};
} // namespace

TEST_F(TerrainMorphTest, AGradualMorphAppliesWholeUnitStepsThatAddUpToItsStrength)
{
	CTerrainMorph *pMorph = MakeMorph({{"duration", "2"},
									   {"startradius", "50"},
									   {"goalradius", "150"},
									   {"fraction", HUNDRED_UNITS_FRACTION}});
	Begin(pMorph);
	// 4096 times 0.0244140625 is exactly 100, so the sum of the steps can be compared without a
	// tolerance.
	EXPECT_FLOAT_EQ(pMorph->m_flStrength, 100.0f);
	const int startTick = m_Globals.m_nTickCount;
	RunUntil(Now() + 2.2f);

	const std::vector<TerrainModLogEntry_t> mods = Mods();
	ASSERT_GE(mods.size(), 2u);
	EXPECT_EQ(Sum(mods), 100.0f);
	// Starting three ticks early lets the first step fall on the very tick of the start and still
	// pass the spacing check.
	int previousTick = startTick - 3;
	for (const TerrainModLogEntry_t &mod : mods)
	{
		const TerrainModRecord_t &record = mod.m_Record;
		EXPECT_EQ(mod.m_nType, TERRAIN_MOD_SPHERE);
		EXPECT_EQ(record.m_nFlags, TERRAIN_MOD_SPHERE);
		EXPECT_EQ(record.m_flStrength, std::floor(record.m_flStrength)) << "whole units";
		EXPECT_GE(mod.m_nTick - previousTick, 3) << "one step in 0.05 s at most";
		EXPECT_GE(record.m_flRadius, 50.0f);
		EXPECT_LE(record.m_flRadius, 150.0f);
		// A pitch of 90 degrees looks straight down, so the normal's z is -1.
		EXPECT_NEAR(record.m_vecNormal.z, -1.0f, 1e-5f);
		EXPECT_EQ(record.m_vecCenter, Vector(0, 0, 64));
		for (int unused : record.m_nUnused)
			EXPECT_EQ(unused, 0);
		previousTick = mod.m_nTick;
	}
	// The radius grows from 50 towards 150, and the last step has to arrive there and not stop
	// just short.
	EXPECT_FLOAT_EQ(mods.back().m_Record.m_flRadius, 150.0f);
	EXPECT_LE(mods.back().m_nTick - startTick, 138) << "done in 2 s and a step";
	EXPECT_EQ(CountOf("env_terrainmorph"), 0) << "it removes itself when done";
}

TEST_F(TerrainMorphTest, InstantMorphsApplyTheWholeStrengthOnceWithTheRadiusClamped)
{
	const struct
	{
		const char *m_pszClass;
		const char *m_pszRadius;
		const char *m_pszOrigin;
		const char *m_pszAngles;
		float m_flRadius;
		float m_flStrength;
	} cases[] = {
		// Nothing behind: the whole 4096 units times the fraction.
		{"env_terrainmorph", "0", "0 0 64", "90 0 0", 1.0f, 2048.0f},
		{"tectonic", "5000", "0 0 64", "90 0 0", 1000.0f, 2048.0f},
		{"tectonic", "300", "0 0 64", "90 0 0", 300.0f, 2048.0f},
		// Facing up 200 units over the floor: half of that distance.
		{"tectonic", "300", "0 0 200", "-90 0 0", 300.0f, 100.0f},
	};
	for (const auto &c : cases)
	{
		EngineServer().TerrainMods().Clear();
		CTerrainMorph *pMorph =
			MakeMorph({{"spawnflags", "1"}, {"startradius", c.m_pszRadius}, {"goalradius", "7"}, {"fraction", "0.5"},
					   {"origin", c.m_pszOrigin}, {"angles", c.m_pszAngles}},
					  c.m_pszClass);
		Begin(pMorph);
		// Long enough for several steps of 0.05 s, so a morph that wrongly went on would leave
		// more than one record.
		RunUntil(Now() + 0.3f);
		const std::vector<TerrainModLogEntry_t> mods = Mods();
		ASSERT_EQ(mods.size(), 1u) << c.m_pszClass << " radius " << c.m_pszRadius;
		EXPECT_EQ(mods[0].m_Record.m_flRadius, c.m_flRadius) << c.m_pszRadius;
		EXPECT_NEAR(mods[0].m_Record.m_flStrength, c.m_flStrength, 0.1f) << c.m_pszOrigin;
		EXPECT_EQ(CountOf(c.m_pszClass), 0);
	}
}

TEST_F(TerrainMorphTest, ASecondBeginMorphRestartsFromItsMomentWithTheCountReset)
{
	CTerrainMorph *pMorph = MakeMorph({{"duration", "2"}, {"startradius", "10"}, {"fraction", HUNDRED_UNITS_FRACTION}});
	Begin(pMorph);
	RunUntil(Now() + 1.0f);
	const float firstHalf = Sum(Mods());
	// One of two seconds has passed, so about half of 100 is applied. The tolerance allows for
	// steps that come in whole units and at set times.
	EXPECT_NEAR(firstHalf, 50.0f, 3.0f);
	// The first run's steps are dropped, so the next sum covers the restart alone.
	EngineServer().TerrainMods().Clear();

	Begin(pMorph);
	EXPECT_EQ(pMorph->m_iIterations, 0);
	const int restartTick = m_Globals.m_nTickCount;
	RunUntil(Now() + 1.5f);
	// By now 2.5 s have passed since the first start. A morph still on its old schedule would have
	// ended and removed itself.
	EXPECT_EQ(CountOf("env_terrainmorph"), 1) << "the restarted morph runs its full 2 s again";
	RunUntil(Now() + 0.7f);
	const std::vector<TerrainModLogEntry_t> mods = Mods();
	// The full 100 is applied again, not just the 50 that the first run had left.
	EXPECT_EQ(Sum(mods), 100.0f);
	ASSERT_FALSE(mods.empty());
	EXPECT_GT(mods.back().m_nTick - restartTick, 120);
	EXPECT_EQ(CountOf("env_terrainmorph"), 0);
}

TEST_F(TerrainMorphTest, KeysThatAreNotNumbersOrAreNegativeCountAsZeroWithAWarning)
{
	const struct
	{
		const char *m_pszKey;
		const char *m_pszValue;
	} cases[] = {
		{"duration", "nan"},	{"duration", "-3"},		{"duration", "inf"}, {"fraction", "-0.5"},
		{"fraction", "nan"},	{"fraction", "1e38"},	{"startradius", "nan"}, {"goalradius", "-inf"},
	};
	for (const auto &c : cases)
	{
		EngineServer().TerrainMods().Clear();
		testsupport::CSpewCapture spew;
		// The key under test is given last, so it replaces the good value set for it above while
		// the other keys stay valid.
		CTerrainMorph *pMorph = MakeMorph({{"duration", "1"},
										   {"startradius", "20"},
										   {"goalradius", "40"},
										   {"fraction", HUNDRED_UNITS_FRACTION},
										   {c.m_pszKey, c.m_pszValue}});
		Begin(pMorph);
		RunUntil(Now() + 1.2f);
		// The warning is recognised by the key's name in quotes, so a message about some other key
		// does not count.
		const bool bRefused = spew.Text().find(std::string("\"") + c.m_pszKey + "\"") != std::string::npos;
		const std::vector<TerrainModLogEntry_t> mods = Mods();
		EXPECT_EQ(CountOf("env_terrainmorph"), 0) << c.m_pszKey << " " << c.m_pszValue << ": it still ends";
		for (const TerrainModLogEntry_t &mod : mods)
		{
			EXPECT_TRUE(std::isfinite(mod.m_Record.m_flRadius)) << c.m_pszKey << " " << c.m_pszValue;
			// A radius counted as zero is still raised to the smallest one, 1.
			EXPECT_GE(mod.m_Record.m_flRadius, 1.0f);
			EXPECT_TRUE(std::isfinite(mod.m_Record.m_flStrength));
		}
		// 1e38 is a valid float, so there is no warning, but 4096 times it is beyond what a float
		// can hold. The total has to stop at the largest strength instead of becoming infinite.
		if (std::string(c.m_pszValue) == "1e38")
		{
			EXPECT_FALSE(bRefused) << "a large share is a number";
			EXPECT_EQ(Sum(mods), CTerrainMorph::LARGEST_STRENGTH);
			continue;
		}
		EXPECT_TRUE(bRefused) << c.m_pszKey << " " << c.m_pszValue << "\n" << spew.Text();
		// A fraction of zero leaves no strength, so nothing is applied. A zero duration or radius
		// changes only the timing or the size, and the whole 100 still arrives.
		if (std::string(c.m_pszKey) == "fraction")
			EXPECT_TRUE(mods.empty()) << "no strength, no deformation";
		else
			EXPECT_EQ(Sum(mods), 100.0f) << c.m_pszKey << " " << c.m_pszValue;
	}
}
