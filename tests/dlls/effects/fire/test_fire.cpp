// "env_fire": growth toward the maximum heat, fuel and going out, the absorb
// pool, the scale of outside heat, heat passed to at most 16 neighbours, damage
// checked by traces, cooling and the inputs.
#include "firetestfixture.h"

#include "dlls/effects/fire/fireconvars.h"
#include "dlls/effects/fire/firesystem.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A fire that stays where it is placed.
constexpr const char *DONT_DROP = "16";
} // namespace

// The maximum heat is a quarter of "firesize", so 256 gives 64. An update of 0.1 s then adds 64 x
// rate x 0.1, divided by the attack time when there is one: 64 x 1 x 0.1 / 4 = 1.6 in the second
// case.
TEST_F(FireTest, GrowthPerUpdateIsTheMaximumHeatOverTheAttackTime)
{
	struct Case
	{
		const char *m_pszAttack;
		float m_flGrowthRate;
		float m_flGrowth;
	} cases[] = {
		{"0", 1.0f, 6.4f}, // attack time 0: maximum heat x rate x 0.1 s
		{"4", 1.0f, 1.6f},
		{"0", 2.0f, 12.8f},
	};
	for (const Case &c : cases)
	{
		fire_growthrate.SetValue(c.m_flGrowthRate);
		CFire *pFire = Fire(Vector(0, 0, 0), {{"firesize", "256"}, {"fireattack", c.m_pszAttack}, {"spawnflags", DONT_DROP}});
		ASSERT_FLOAT_EQ(pFire->GetMaxHeat(), 64.0f);
		// Set directly, so that neither the absorb pool nor lighting plays a part. From 10, even
		// the largest growth of 12.8 stays well below the cap of 64.
		pFire->m_flHeatLevel = 10.0f;
		pFire->Update(0.1f);
		EXPECT_NEAR(pFire->GetHeatLevel(), 10.0f + c.m_flGrowth, 1e-4f) << c.m_pszAttack << " " << c.m_flGrowthRate;
		UTIL_Remove(pFire);
	}
	// The convar is global and the last case leaves it at 2, which would double the growth in
	// later tests.
	fire_growthrate.SetValue("1.0");
}

// "health" is the fuel in seconds. When it runs out the effect is told to scale to 0 over one
// second, and only after that second is it removed. The test steps through both moments and notes
// when each is first seen.
TEST_F(FireTest, FuelOfThreeBurnsAboutThreeSecondsThenShrinksForOne)
{
	struct Case
	{
		const char *m_pszFlags;
		bool m_bGoesOut;
	} cases[] = {{DONT_DROP, true}, {"17", false}}; // flag 1: infinite
	for (const Case &c : cases)
	{
		CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "64"}, {"health", "3"}, {"spawnflags", c.m_pszFlags}});
		Input(pFire, "StartFire");
		ASSERT_NE(pFire->GetEffect(), nullptr);
		EXPECT_FLOAT_EQ(pFire->GetFuel(), c.m_bGoesOut ? 2.9f : 0.0f) << "the first update runs at once";

		const float start = Now();
		// A negative time means "not seen yet"; the infinite fire must end with both still
		// negative.
		float shrinking = -1.0f;
		float out = -1.0f;
		// Six seconds is twice the fuel, so the infinite fire has ample time to go out wrongly,
		// and the loop still ends.
		while (Now() - start < 6.0f && out < 0.0f)
		{
			// One tick per step, so each moment is caught to within a tick.
			RunSeconds(0.015f);
			// Fetched again after every tick, because the fire gives up its effect once it is out.
			CBaseFire *pEffect = pFire->GetEffect();
			// A target scale of 0 with a duration of 1 is the order to shrink; the first sighting
			// is the one kept.
			if (shrinking < 0.0f && pEffect && pEffect->m_flScale == 0.0f && pEffect->m_flScaleTime == 1.0f)
				shrinking = Now() - start;
			if (!pEffect)
				out = Now() - start;
		}
		if (c.m_bGoesOut)
		{
			// The first update has already used 0.1 s of the 3, which leaves 2.9. The upper bound
			// leaves room because 0.1 s is not a whole number of 0.015 s ticks, so updates drift a
			// little later.
			EXPECT_GE(shrinking, 2.9f);
			EXPECT_LE(shrinking, 3.3f);
			EXPECT_NEAR(out - shrinking, 1.0f, 0.02f);
			EXPECT_FALSE(pFire->IsBurning());
			EXPECT_FALSE(pFire->IsMarkedForDeletion()) << "the fire placed by the level stays";
		}
		else
		{
			EXPECT_LT(shrinking, 0.0f) << c.m_pszFlags;
			EXPECT_LT(out, 0.0f);
			EXPECT_TRUE(pFire->IsBurning());
		}
		UTIL_Remove(pFire);
	}
}

// The pool starts at a twentieth of "ignitionpoint", and each unit of heat costs three pool units.
// With a pool of 5, 2 units of heat would need 6: the pool takes 5 / 3 of them and the remaining 1
// / 3 lights the fire.
TEST_F(FireTest, TheAbsorbPoolSoaksUpHeatBeforeTheFireLights)
{
	struct Case
	{
		const char *m_pszIgnition;
		float m_flHeat;
		float m_flHeatLevel;
		float m_flAbsorb;
	} cases[] = {
		{"100", 1.0f, 0.0f, 2.0f},			   // a pool of 5 loses 3 a unit
		{"100", 2.0f, 1.0f / 3.0f, 0.0f},	   // the rest lights it
		{"0", 2.0f, 2.0f, 0.0f},			   // no pool
		{"1000", 10.0f, 0.0f, 20.0f},		   // a pool of 50
	};
	for (const Case &c : cases)
	{
		CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "256"}, {"ignitionpoint", c.m_pszIgnition}, {"spawnflags", DONT_DROP}});
		pFire->AddHeat(c.m_flHeat, false);
		EXPECT_NEAR(pFire->GetHeatAbsorb(), c.m_flAbsorb, 1e-4f) << c.m_pszIgnition << " " << c.m_flHeat;
		// The effect exists only if some heat got past the pool, so it tells whether the fire was
		// lit.
		EXPECT_EQ(pFire->GetEffect() != nullptr, c.m_flHeatLevel > 0.0f) << c.m_pszIgnition << " " << c.m_flHeat;
		// The level is compared only where the pool took everything; a fire that lights is judged
		// by its effect alone.
		if (c.m_flHeatLevel == 0.0f)
		{
			EXPECT_FLOAT_EQ(pFire->GetHeatLevel(), 0.0f);
		}
		UTIL_Remove(pFire);
	}
}

// Heat from outside is scaled by 0.1 once the fire burns, so 5 becomes 0.5 and 10 rises to 10.5.
// The fire's own heat counts in full.
TEST_F(FireTest, ABurningFireTakesATenthOfOutsideHeatButAllOfItsOwn)
{
	struct Case
	{
		bool m_bSelf;
		float m_flHeatLevel;
	} cases[] = {{false, 10.5f}, {true, 15.0f}};
	for (const Case &c : cases)
	{
		CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "256"}, {"spawnflags", DONT_DROP}});
		// A level above zero is what makes the fire count as burning; without it the heat would be
		// treated as heat on an unlit fire.
		pFire->m_flHeatLevel = 10.0f;
		pFire->AddHeat(5.0f, c.m_bSelf);
		EXPECT_FLOAT_EQ(pFire->GetHeatLevel(), c.m_flHeatLevel) << c.m_bSelf;
		pFire->AddHeat(1000.0f, true);
		EXPECT_FLOAT_EQ(pFire->GetHeatLevel(), 64.0f) << "kept to the maximum";
		// A NaN that reached the level would stay there and compare unequal to everything, so the
		// check below would catch it.
		pFire->AddHeat(std::nanf(""), false);
		pFire->Cool(-std::numeric_limits<float>::infinity());
		EXPECT_FLOAT_EQ(pFire->GetHeatLevel(), 64.0f) << "amounts that are not finite are ignored";
		UTIL_Remove(pFire);
	}
}

// The burning fire divides its output among the fires that receive it, not among all that are
// near. With 17 or 20 neighbours each of 16 gets 6.4 / 16 = 0.4 units, costing 1.2 of its pool,
// and the others keep all 50.
TEST_F(FireTest, OnlySixteenFiresInTheBoxReceiveHeat)
{
	struct Case
	{
		int m_nNeighbours;
		int m_nHeated;
	} cases[] = {{3, 3}, {16, 16}, {17, 16}, {20, 16}};
	for (const Case &c : cases)
	{
		std::vector<CFire *> neighbours;
		for (int i = 0; i < c.m_nNeighbours; ++i)
		{
			// Pools of 50 soak the heat up, so that none lights and passes it on.
			const Vector origin(-60.0f + 8.0f * static_cast<float>(i % 16), -40.0f + 40.0f * static_cast<float>(i / 16), 8.0f);
			neighbours.push_back(Fire(origin, {{"firesize", "64"}, {"ignitionpoint", "1000"}, {"spawnflags", DONT_DROP}}));
		}
		// Created after the neighbours, so they are all in place when it first gives off heat.
		CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "256"}, {"spawnflags", "24"}}); // start full
		// The first update runs inside this input, so the heat has been shared out by the time it
		// returns and no tick is needed.
		Input(pFire, "StartFire");
		ASSERT_TRUE(pFire->IsBurning());
		int heated = 0;
		for (CFire *pNeighbour : neighbours)
		{
			// A pool below its starting 50 is the sign that heat arrived.
			if (pNeighbour->GetHeatAbsorb() < 50.0f)
			{
				++heated;
				// 64 output heat over 0.1 s shared out, 3 pool units a unit.
				EXPECT_NEAR(pNeighbour->GetHeatAbsorb(), 50.0f - 3.0f * 6.4f / static_cast<float>(c.m_nHeated), 1e-3f);
			}
			EXPECT_FALSE(pNeighbour->IsBurning());
		}
		EXPECT_EQ(heated, c.m_nHeated) << c.m_nNeighbours << " neighbours";
		// Fires left over from this case would take a share of the heat in the next.
		gEntList.Clear();
	}
}

// At full heat the damage box reaches 64 units to each side, from x = 86 to 214. The box behind
// the wall starts at 210 and so overlaps it: only the trace spares that one. The third target
// starts at y = 112, beyond the 64.
TEST_F(FireTest, DamageReachesWhatTheLineFromTheFireReachesInTheDamageBox)
{
	struct Case
	{
		const char *m_pszType;
		int m_nDamageType;
	} cases[] = {{"0", 0x8}, {"1", 0x1000000}};
	for (const Case &c : cases)
	{
		CDamageTarget *pOpen = Target(Vector(170, 0, 0));
		CDamageTarget *pBehindWall = Target(Vector(218, 0, 0));
		CDamageTarget *pOutside = Target(Vector(150, 120, 0)); // in the search box, not the damage box
		CFire *pFire = Fire(Vector(150, 0, 0), {{"firesize", "256"}, {"damagescale", "1"}, {"firetype", c.m_pszType}, {"spawnflags", "24"}});
		Input(pFire, "StartFire");

		// (0.1 x 1 x 64 output heat + 1) x 1 s, whole units.
		EXPECT_EQ(pOpen->m_nDamageEvents, 1) << c.m_pszType;
		// 0.1 x 64 + 1 is 7.4, cut to 7, which takes the health from 100 to 93.
		EXPECT_FLOAT_EQ(pOpen->m_flLastDamage, 7.0f);
		EXPECT_EQ(pOpen->m_nLastDamageType, c.m_nDamageType);
		EXPECT_EQ(pOpen->GetHealth(), 93);
		EXPECT_EQ(pBehindWall->m_nDamageEvents, 0) << "the wall blocks the line";
		EXPECT_EQ(pOutside->m_nDamageEvents, 0);

		// The two runs stop on either side of the one-second mark, at 0.9 and 1.1 s, so the second
		// hit must fall between them.
		RunSeconds(0.9f);
		EXPECT_EQ(pOpen->m_nDamageEvents, 1) << "once a second";
		RunSeconds(0.2f);
		EXPECT_EQ(pOpen->m_nDamageEvents, 2);
		EXPECT_EQ(pFire->OnTakeDamage(CTakeDamageInfo(pOpen, pOpen, 50.0f, 0x8)), 0) << "fire ignores damage";
		gEntList.Clear();
	}
}

// Cooling lowers the heat and adds five pool units for each unit cooled. The pool is empty once
// the fire is lit, so cooling by 6 makes it 30; cooling by 12 more would make it 90, which is cut
// to 50.
TEST_F(FireTest, CoolingPutsTheFireOutAndFillsThePool)
{
	CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "256"}, {"spawnflags", DONT_DROP}, {"OnExtinguished", "rec,Out,,0,-1"}});
	pFire->AddHeat(10.0f, false);
	ASSERT_TRUE(pFire->IsBurning());
	// Drops whatever lighting the fire queued, so the final check sees only what the cooling
	// fires.
	g_InputEventQueue.Clear();

	FireSystem_ExtinguishInRadius(Vector(0, 0, 8), 32.0f, 0.5f); // cools by 6
	EXPECT_TRUE(pFire->IsBurning());
	EXPECT_FLOAT_EQ(pFire->GetHeatAbsorb(), 30.0f);
	FireSystem_ExtinguishInRadius(Vector(0, 0, 8), 32.0f, 0.0f); // cools by 12
	EXPECT_FALSE(pFire->IsBurning());
	EXPECT_FLOAT_EQ(pFire->GetHeatLevel(), -20.0f) << "20 below, to be won back before it relights";
	EXPECT_FLOAT_EQ(pFire->GetHeatAbsorb(), 50.0f) << "kept to fire_maxabsorb";
	EXPECT_EQ(pFire->GetEffect(), nullptr);
	EXPECT_EQ(PendingInputEvents(), std::vector<std::string>{"rec.Out"});
}

// Flags 17 are "infinite" and "don't drop". The test follows one fire through its inputs in order,
// each step relying on the state the last one left.
TEST_F(FireTest, InputsLightEnableAndPutOutTheFire)
{
	CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "64"}, {"spawnflags", "17"}, {"StartDisabled", "1"}});
	Input(pFire, "StartFire");
	EXPECT_EQ(pFire->GetEffect(), nullptr) << "disabled";
	pFire->AddHeat(100.0f, false);
	EXPECT_FALSE(pFire->IsBurning()) << "disabled fires ignore heat";

	Input(pFire, "Enable");
	Input(pFire, "StartFire");
	ASSERT_NE(pFire->GetEffect(), nullptr);

	variant_t seconds;
	seconds.SetFloat(0.5f);
	pFire->AcceptInput("ExtinguishTemporary", nullptr, nullptr, seconds, 0);
	// The temporary form leaves the infinite flag alone, so the fire started again below burns
	// without end once more.
	EXPECT_TRUE(pFire->HasSpawnFlags(CFire::kFireFlagInfinite));
	// A little longer than the 0.5 s given, so the shrinking is over and the effect removed.
	RunSeconds(0.6f);
	EXPECT_EQ(pFire->GetEffect(), nullptr);

	Input(pFire, "StartFire");
	ASSERT_NE(pFire->GetEffect(), nullptr);
	// Without a time the fire goes out almost at once, hence the shorter run below. This input
	// also takes the infinite flag away for good.
	pFire->AcceptInput("Extinguish", nullptr, nullptr, variant_t(), 0);
	EXPECT_FALSE(pFire->HasSpawnFlags(CFire::kFireFlagInfinite));
	RunSeconds(0.1f);
	EXPECT_EQ(pFire->GetEffect(), nullptr);

	Input(pFire, "StartFire");
	Input(pFire, "Disable");
	EXPECT_FALSE(pFire->IsEnabled());
}

TEST_F(FireTest, AFireStartsOnTheGroundBelowItUnlessTold)
{
	struct Case
	{
		const char *m_pszFlags;
		float m_flHeight;
	} cases[] = {{"0", 0.0f}, {DONT_DROP, 40.0f}}; // the trace stops just off the floor
	for (const Case &c : cases)
	{
		CFire *pFire = Fire(Vector(0, 0, 40), {{"firesize", "64"}, {"spawnflags", c.m_pszFlags}});
		Input(pFire, "StartFire");
		EXPECT_NEAR(pFire->GetAbsOrigin().z, c.m_flHeight, 0.1f) << c.m_pszFlags;
		ASSERT_NE(pFire->GetEffect(), nullptr);
		// Being parented, the effect follows the fire if it is moved.
		EXPECT_EQ(pFire->GetEffect()->GetMoveParent(), pFire);
		UTIL_Remove(pFire);
	}
}

// A pool of 50 takes 50 / 3, about 16.7, of the 100 units; the rest is more than the maximum of
// 32, so the fire is saved at full heat with an empty pool. The keys differ from a bare fire's, so
// fields left out of the save would show.
TEST_F(FireTest, ARestoredFireKeepsItsHeatPoolEffectAndBurning)
{
	CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "128"}, {"ignitionpoint", "1000"}, {"fireattack", "2"}, {"firetype", "1"}, {"spawnflags", DONT_DROP}});
	pFire->AddHeat(100.0f, false);
	ASSERT_TRUE(pFire->IsBurning());
	CBaseFire *pEffect = pFire->GetEffect();
	ASSERT_NE(pEffect, nullptr);
	CScopedSaveData record(16384);
	// The effect is a reference to another entity, so it must be in the table too for the copy to
	// find it again.
	record.SetEntityTable({pFire, pEffect});
	{
		// The scope ends the writer before the record is rewound and read.
		CSave save(record.Get());
		save.WriteAll(pFire, pFire->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	// Neither given keys nor spawned, so what the copy holds can only come from the record.
	auto *pCopy = static_cast<CFire *>(Create("env_fire"));
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	EXPECT_FLOAT_EQ(pCopy->GetHeatLevel(), pFire->GetHeatLevel());
	EXPECT_FLOAT_EQ(pCopy->GetHeatAbsorb(), pFire->GetHeatAbsorb());
	EXPECT_FLOAT_EQ(pCopy->GetMaxHeat(), 32.0f);
	EXPECT_FLOAT_EQ(pCopy->m_flAttackTime, 2.0f);
	EXPECT_EQ(pCopy->m_nFireType, FIRE_PLASMA);
	EXPECT_TRUE(pCopy->IsEnabled());
	EXPECT_EQ(pCopy->GetEffect(), pEffect);
	EXPECT_GT(pCopy->GetNextThinkTick(), 0) << "still burning";
}
