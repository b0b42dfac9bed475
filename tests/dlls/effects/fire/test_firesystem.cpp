// The fire system's functions, "env_firesource" and "env_firesensor": starting
// fires where they may burn, heating the fires of an area, the damage box, and
// the sensor's level over time.
#include "firetestfixture.h"

#include "dlls/effects/fire/envfiresensor.h"
#include "dlls/effects/fire/envfiresource.h"
#include "dlls/effects/fire/firesystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A start too close to a burning fire returns false and gives that fire a tenth of the new size as
// heat: 30 x 0.1 = 3, from 10 to 13. The offset of 20 comes last because the fire it starts would
// itself lie within 16 units of the other two.
TEST_F(FireTest, AFireStartedWithinSixteenUnitsOfABurningOneHeatsItInstead)
{
	ASSERT_TRUE(FireSystem_StartFire(Vector(0, 0, 8), 128.0f, 2.0f, 0.0f, 0, nullptr));
	ASSERT_EQ(CountFires(), 1);
	CFire *pFirst = nullptr;
	ASSERT_EQ(FireSystem_GetFiresInSphere(&pFirst, 1, true, Vector(0, 0, 8), 1.0f), 1);
	ASSERT_TRUE(pFirst->HasSpawnFlags(CFire::kFireFlagDeleteWhenOut) == false) << "the given flags replace them";

	struct Case
	{
		float m_flOffset;
		bool m_bStarts;
	} cases[] = {{10.0f, false}, {15.9f, false}, {20.0f, true}};
	for (const Case &c : cases)
	{
		// Put back before each case, so that heat from the previous one, or growth since lighting,
		// does not add up.
		pFirst->m_flHeatLevel = 10.0f;
		const int before = CountFires();
		EXPECT_EQ(FireSystem_StartFire(Vector(c.m_flOffset, 0, 8), 30.0f, 2.0f, 0.0f, 0, nullptr), c.m_bStarts)
			<< c.m_flOffset;
		EXPECT_EQ(CountFires(), before + (c.m_bStarts ? 1 : 0));
		// A tenth of the size: the first one is burning.
		EXPECT_FLOAT_EQ(pFirst->GetHeatLevel(), c.m_bStarts ? 10.0f : 13.0f) << c.m_flOffset;
	}
}

// A fire with 0.5 s of fuel needs one more second to shrink, 1.5 s in all, so 1.7 s is enough for
// it to be gone. Fuel of 0 means that it does not run out.
TEST_F(FireTest, AStartedFireWithFuelRemovesItselfOnceOut)
{
	struct Case
	{
		float m_flFuel;
		bool m_bRemoved;
	} cases[] = {{0.5f, true}, {0.0f, false}};
	for (const Case &c : cases)
	{
		ASSERT_TRUE(FireSystem_StartFire(Vector(0, 0, 8), 64.0f, 1.0f, c.m_flFuel, 0, nullptr));
		CFire *pFire = nullptr;
		ASSERT_EQ(FireSystem_GetFiresInSphere(&pFire, 1, true, Vector(0, 0, 8), 1.0f), 1);
		// The entity may be freed during the run; a handle then gives null, where the plain
		// pointer would dangle.
		const EHANDLE hFire = pFire;
		RunSeconds(1.7f);
		// A removed fire may already be gone from the list.
		pFire = static_cast<CFire *>(hFire.Get());
		if (c.m_bRemoved)
			EXPECT_TRUE(!pFire || pFire->IsMarkedForDeletion()) << c.m_flFuel;
		else
		{
			ASSERT_NE(pFire, nullptr) << c.m_flFuel;
			EXPECT_FALSE(pFire->IsMarkedForDeletion()) << c.m_flFuel;
			EXPECT_TRUE(pFire->IsBurning()) << c.m_flFuel;
		}
		// The surviving fire burns at the very spot where the next would start, and would block
		// it.
		gEntList.Clear();
	}
}

// The floor's top is at 0, so from 40 a reach of 24 units ends at 16, still in the air. From -8
// the test begins inside the floor, which is solid down to -16.
TEST_F(FireTest, ANewFireNeedsWorldGroundUnderItUnlessItMayFloat)
{
	struct Case
	{
		float m_flHeight;
		int m_nFlags;
		bool m_bAllowed;
	} cases[] = {
		{8.0f, 0, true},	 // the floor is within 24 units
		{40.0f, 0, false},	 // nothing below within reach
		{40.0f, 0x10, true}, // don't drop: no ground test
		{-8.0f, 0, false},	 // starts inside the floor
	};
	for (const Case &c : cases)
	{
		// A fresh copy for each case, because the function may move the position it is given.
		Vector position(0, 0, c.m_flHeight);
		EXPECT_EQ(FireSystem_CanAddFire(&position, 16.0f, FIRE_NATURAL, c.m_nFlags), c.m_bAllowed)
			<< c.m_flHeight << " " << c.m_nFlags;
	}
	// The crate's top is at 16, only 4 units below the tested point. Ground is therefore within
	// reach and the refusal comes from its not being the world.
	CDamageTarget *pCrate = Target(Vector(100, 100, 0));
	Vector onCrate(100, 100, 20);
	EXPECT_FALSE(FireSystem_CanAddFire(&onCrate, 16.0f, FIRE_NATURAL, 0)) << "ground that is an entity";
	UTIL_Remove(pCrate);
}

// The shifts are 10 units and sideways only, tried in a fixed order. The wall fills x = 200 to 210
// and the fire reaches between 15 and 25 units to each side, so one at 225 touches it and one at
// 235 does not. From 195, even 10 units back to 185 is too close.
TEST_F(FireTest, APlasmaFireInAWallIsMovedToTheFirstFreeShift)
{
	struct Case
	{
		Vector m_vecPosition;
		int m_nFireType;
		bool m_bAllowed;
		Vector m_vecPlaced;
	} cases[] = {
		{Vector(0, 0, 8), FIRE_PLASMA, true, Vector(0, 0, 8)},		// clear of the wall
		{Vector(175, 0, 8), FIRE_NATURAL, true, Vector(175, 0, 8)}, // natural fires are never in a wall
		{Vector(195, 0, 8), FIRE_PLASMA, false, Vector(195, 0, 8)}, // every shift still meets the wall
		{Vector(225, 0, 8), FIRE_PLASMA, true, Vector(235, 0, 8)},	// (+10, 0) clears it
		{Vector(185, 0, 8), FIRE_PLASMA, true, Vector(175, -10, 8)}, // only (-10, -10) does
	};
	for (const Case &c : cases)
	{
		Vector position = c.m_vecPosition;
		EXPECT_EQ(FireSystem_CanAddFire(&position, 16.0f, c.m_nFireType, 0), c.m_bAllowed) << c.m_vecPosition.x;
		// A refused fire must keep its place, so the position is compared in that case too.
		EXPECT_EQ(position, c.m_vecPlaced) << c.m_vecPosition.x;
	}
}

// The distant fire stays cold and the near one lights; the pair then serves for the position test
// and the damage box.
TEST_F(FireTest, HeatInARadiusReachesEveryFireInItLitOrNot)
{
	CFire *pNear = Fire(Vector(0, 0, 8), {{"firesize", "64"}, {"spawnflags", "16"}});
	CFire *pFar = Fire(Vector(100, 0, 8), {{"firesize", "64"}, {"spawnflags", "16"}});
	FireSystem_AddHeatInRadius(Vector(0, 0, 8), 50.0f, 2.0f);
	EXPECT_TRUE(pNear->IsBurning());
	EXPECT_NE(pNear->GetEffect(), nullptr);
	EXPECT_FALSE(pFar->IsBurning());
	// An unlit fire stands at this very point and does not block it; the near one, 10 units from
	// the next point, burns and does.
	EXPECT_TRUE(FireSystem_IsValidFirePosition(Vector(100, 0, 8), 16.0f));
	EXPECT_FALSE(FireSystem_IsValidFirePosition(Vector(10, 0, 8), 16.0f));

	Vector mins, maxs;
	// Without heat there is no box, and the outputs are set to zero rather than left as they were.
	EXPECT_FALSE(FireSystem_GetFireDamageDimensions(pFar, &mins, &maxs)) << "no heat";
	EXPECT_EQ(maxs, Vector(0, 0, 0));
	pNear->m_flHeatLevel = pNear->GetMaxHeat();
	ASSERT_TRUE(FireSystem_GetFireDamageDimensions(pNear, &mins, &maxs));
	EXPECT_EQ(mins, Vector(-16, -16, 0)) << "half of the 32-unit radius";
	EXPECT_EQ(maxs, Vector(16, 16, 32));
	// 1 / 16 of the full heat would give a radius of 2; it is raised to 16, and half of that is
	// the 8 below.
	pNear->m_flHeatLevel = 1.0f;
	ASSERT_TRUE(FireSystem_GetFireDamageDimensions(pNear, &mins, &maxs));
	EXPECT_EQ(mins, Vector(-8, -8, 0)) << "the radius is at least 16";
	// An entity that is not a fire has no damage box.
	EXPECT_FALSE(FireSystem_GetFireDamageDimensions(Target(Vector(0, 0, 0)), &mins, &maxs));
}

// The pool of 50 measures the heat without letting the fire light. "firedamage" is heat a second,
// so each quarter-second step gives 1 unit and costs three pool units. Four steps take 12 and
// leave 38.
TEST_F(FireTest, AFireSourceHeatsTheFiresInItsRadiusFourTimesASecond)
{
	CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "256"}, {"ignitionpoint", "1000"}, {"spawnflags", "16"}});
	auto *pSource = static_cast<CEnvFireSource *>(Create("env_firesource"));
	pSource->KeyValue("fireradius", "32");
	pSource->KeyValue("firedamage", "4");
	DispatchSpawn(pSource);
	RunSeconds(1.0f);
	EXPECT_FLOAT_EQ(pFire->GetHeatAbsorb(), 50.0f) << "off until enabled";

	Input(pSource, "Enable");
	// Stops before the fifth step, due at 1.0 s.
	RunSeconds(0.9f); // heats at once, then at 0.25, 0.5 and 0.75 s
	EXPECT_FLOAT_EQ(pFire->GetHeatAbsorb(), 50.0f - 4.0f * 3.0f);
	Input(pSource, "Disable");
	// Long enough for four more steps, had disabling not stopped them.
	RunSeconds(1.0f);
	EXPECT_FLOAT_EQ(pFire->GetHeatAbsorb(), 38.0f);
}

// The sensor thinks every 0.1 s and adds up the time at or above the level. With a hold time of
// 0.2 s, the start output needs two thinks in a row; the end has no hold time.
TEST_F(FireTest, ASensorReportsHeatHeldForItsTimeAndItsEnd)
{
	CFire *pFire = Fire(Vector(0, 0, 8), {{"firesize", "256"}, {"spawnflags", "16"}});
	auto *pSensor = static_cast<CEnvFireSensor *>(Create("env_firesensor"));
	for (const auto &[pszKey, pszValue] : {std::pair{"fireradius", "64"}, {"heatlevel", "10"}, {"heattime", "0.2"},
										   {"spawnflags", "1"}, {"OnHeatLevelStart", "rec,Start,,0,-1"},
										   {"OnHeatLevelEnd", "rec,End,,0,-1"}})
		pSensor->KeyValue(pszKey, pszValue);
	DispatchSpawn(pSensor);
	// Lets the sensor think once over a cold fire, so its count starts from nothing.
	RunSeconds(0.1f);

	// Without a think the fire neither grows nor burns down, so the level stays exactly where the
	// test puts it.
	pFire->m_flHeatLevel = 20.0f; // burning, without a think of its own
	RunSeconds(0.1f);
	EXPECT_TRUE(PendingInputEvents().empty()) << "one think at level";
	RunSeconds(0.1f);
	EXPECT_EQ(PendingInputEvents(), std::vector<std::string>{"rec.Start"}) << "two thinks at level";
	// Emptied after each report, so that a repeated one would be seen in the next check.
	g_InputEventQueue.Clear();
	RunSeconds(0.5f);
	EXPECT_TRUE(PendingInputEvents().empty()) << "reported once";

	// Below the level of 10 but still burning, so it is the level and not the fire's going out
	// that ends it.
	pFire->m_flHeatLevel = 5.0f;
	RunSeconds(0.1f);
	EXPECT_EQ(PendingInputEvents(), std::vector<std::string>{"rec.End"});
	g_InputEventQueue.Clear();

	// Time at level has to build up again from zero; 0.3 s covers the 0.2 s needed, so the sensor
	// is at level when it is disabled.
	pFire->m_flHeatLevel = 20.0f;
	RunSeconds(0.3f);
	Input(pSensor, "Disable");
	// The extra parentheses keep the macro from splitting its argument at the comma inside the
	// braces.
	EXPECT_EQ(PendingInputEvents(), (std::vector<std::string>{"rec.Start", "rec.End"})) << "disabling ends the level";
}
