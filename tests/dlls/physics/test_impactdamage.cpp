// Impact damage: the table lookup, the named tables, the speed and mass rules
// of the "npc" table, the large-mass falling factor, an unknown table's name,
// and how much of an inflictor's velocity is restored.
#include "game_shared/physics/physicsgameflags.h"
#include "physicsmotionfixture.h"

#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "dlls/physics/impact/inflictorrestore.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/physbox.h"
#include "support/fakephysicsobject.h"
#include "game_shared/takedamageinfo.h"
#include "support/testsupport.h"

#include <memory>

namespace
{
struct lookupcase_t
{
	const char *pszTable;
	float value;
	float damage;
};

class ImpactTableLookupTest : public ::testing::TestWithParam<lookupcase_t>
{
};

TEST_P(ImpactTableLookupTest, TheDamageIsThatOfTheLastThresholdReached)
{
	const lookupcase_t &c = GetParam();
	const impactdamagecurve_t *pTable = FindImpactDamageTable(c.pszTable);
	ASSERT_NE(pTable, nullptr);
	EXPECT_FLOAT_EQ(PhysDamageTableLookup(pTable->linearTable, pTable->linearCount, c.value), c.damage);
}

INSTANTIATE_TEST_SUITE_P(
	Tables, ImpactTableLookupTest,
	::testing::Values(lookupcase_t{"npc", 22499.0f, 0.0f}, lookupcase_t{"npc", 22500.0f, 5.0f},
					  lookupcase_t{"npc", 999999.0f, 100.0f}, lookupcase_t{"npc", 5e6f, 500.0f},
					  lookupcase_t{"glass", 249999.0f, 75.0f}, lookupcase_t{"glass", 250000.0f, 100.0f},
					  lookupcase_t{"glass", 1e6f, 500.0f}, lookupcase_t{"player", 490000.0f, 100.0f},
					  lookupcase_t{"player_vehicle", 202499.0f, 0.0f},
					  lookupcase_t{"player_vehicle", 4e6f, 500.0f}));

TEST(ImpactTables, NamesAreCaseSensitiveAndAMissingTableGivesNoDamage)
{
	EXPECT_EQ(FindImpactDamageTable("npc"), &DefaultNPCImpactDamageTable());
	EXPECT_EQ(FindImpactDamageTable("player"), &DefaultPlayerImpactDamageTable());
	EXPECT_EQ(FindImpactDamageTable("NPC"), nullptr);
	EXPECT_EQ(FindImpactDamageTable(nullptr), nullptr);
	EXPECT_FLOAT_EQ(PhysDamageTableLookup(nullptr, 4, 1e9f), 0.0f);
}

struct restorecase_t
{
	float inflictorMass;
	float damagedMass;
	unsigned short flags;
	float fraction;
};

class InflictorRestoreTest : public ::testing::TestWithParam<restorecase_t>
{
};

TEST_P(InflictorRestoreTest, TheFractionFollowsTheMassRatio)
{
	const restorecase_t &c = GetParam();
	EXPECT_NEAR(PhysInflictorRestoreFraction(c.inflictorMass, c.damagedMass, c.flags), c.fraction, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
	Ratios, InflictorRestoreTest,
	::testing::Values(restorecase_t{500.0f, 5000.0f, 0, 1.0f}, restorecase_t{50.0f, 100.0f, 0, 0.2222f},
					  restorecase_t{400.0f, 100.0f, 0, 0.6667f}, restorecase_t{20.0f, 1.0f, 0, 1.0f},
					  restorecase_t{5.0f, 100.0f, 0, 0.0f}, restorecase_t{5.0f, 100.0f, 0x1, 1.0f},
					  restorecase_t{1.0f, 0.0f, 0, 0.5f}, restorecase_t{10.0f, 10.0f, 0, 0.5f}));

// A collision between two boxes of two physics boxes' entities: object 0 is
// hit (at rest, of the own mass), object 1 hits it.
class ImpactDamageTest : public PhysicsMotionTest
{
protected:
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		m_pOwnEntity = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
		m_pOtherEntity = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "0 0 200"}});
	}
	void Collide(float ownMass, float otherMass, const Vector &otherBefore, const Vector &otherAfter)
	{
		physobjectdesc_t own{ownMass};
		physobjectdesc_t other{otherMass};
		m_pOwn = std::make_unique<CFakePhysicsObject>(Vector(-8, -8, 0), Vector(8, 8, 16), Vector(0, 0, 0),
													  QAngle(0, 0, 0), &own, false);
		m_pOther = std::make_unique<CFakePhysicsObject>(Vector(-8, -8, 0), Vector(8, 8, 16), Vector(0, 0, 16),
														QAngle(0, 0, 0), &other, false);
		m_pOwn->SetGameData(static_cast<CBaseEntity *>(m_pOwnEntity));
		m_pOther->SetGameData(static_cast<CBaseEntity *>(m_pOtherEntity));
		for (int i = 0; i < 2; ++i)
		{
			m_Event.preVelocity[i].Init();
			m_Event.postVelocity[i].Init();
			m_Event.preAngularVelocity[i].Init();
		}
		m_Event.pObjects[0] = m_pOwn.get();
		m_Event.pObjects[1] = m_pOther.get();
		m_Event.preVelocity[1] = otherBefore;
		m_Event.postVelocity[1] = otherAfter;
	}
	float Damage(const char *pszTable, bool allowStatic = false)
	{
		return CalculatePhysicsImpactDamage(0, m_Event, 1.0f, allowStatic, m_nDamageType, pszTable);
	}

	CPhysBox *m_pOwnEntity = nullptr;
	CPhysBox *m_pOtherEntity = nullptr;
	std::unique_ptr<CFakePhysicsObject> m_pOwn;
	std::unique_ptr<CFakePhysicsObject> m_pOther;
	gamephyscontact_t m_Event;
	int m_nDamageType = 0;
};
} // namespace

TEST_F(ImpactDamageTest, ALightSlowObjectDoesNoDamageEvenPastTheMinimumSpeedAndAFastOneIsCapped)
{
	// 625 passes the minimum of 576, but 2 kg is small and 625 is below the small objects' 1296.
	Collide(100.0f, 2.0f, Vector(25, 0, 0), Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(Damage("npc"), 0.0f);
	// Fast enough it hurts, but a small object at most 5: 200 x 200 x 2 / 1 kg = 80000 is the 10 step.
	Collide(1.0f, 2.0f, Vector(200, 0, 0), Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(Damage("npc"), 5.0f);
}

TEST_F(ImpactDamageTest, AHeavyObjectFallingToRestCountsTwentyTimesItsEnergy)
{
	// 30 x 30 x 600 x 4 (large) x 5 (fell) / 10 kg = 1080000: the 500 step; x 16 would be 864000.
	Collide(10.0f, 600.0f, Vector(0, 0, -30), Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(Damage("npc"), 500.0f);
	EXPECT_EQ(m_nDamageType, DMG_CRUSH);
	// Sideways it is only large: 30 x 30 x 600 x 4 / 10 = 216000, the 50 step.
	Collide(10.0f, 600.0f, Vector(30, 0, 0), Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(Damage("npc"), 50.0f);
}

TEST_F(ImpactDamageTest, ThePlayersTableTakesAHeavyObjectsEnergyAsItIsAndAFallTwice)
{
	// Sideways 30 x 30 x 600 / 10 kg = 54000: the 5 step (x 4, as for NPCs, would be 20).
	Collide(10.0f, 600.0f, Vector(30, 0, 0), Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(Damage("player"), 5.0f);
	// Falling to rest, twice that: 108000, the 10 step.
	Collide(10.0f, 600.0f, Vector(0, 0, -30), Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(Damage("player"), 10.0f);
}

TEST_F(ImpactDamageTest, TheFallingFactorOfABounceIsNotCapped)
{
	// Down at 40, up at 20: a speed loss of 20 for a vertical change of 60,
	// factor 3 x 4 + 1 = 13: 20 x 20 x 600 x 4 x 13 / 12 kg = 1040000 (x 12 would be 960000).
	Collide(12.0f, 600.0f, Vector(0, 0, -40), Vector(0, 0, 20));
	EXPECT_FLOAT_EQ(Damage("npc"), 500.0f);
}

TEST_F(ImpactDamageTest, AnUnknownTableNameWarnsAndTakesTheNPCTable)
{
	Collide(10.0f, 600.0f, Vector(0, 0, -30), Vector(0, 0, 0));
	const float npc = Damage("npc");
	testsupport::CSpewCapture capture;
	EXPECT_FLOAT_EQ(Damage("bogus"), npc);
	EXPECT_NE(capture.Text().find("Failed to find custom physics damage table name: bogus\n"), std::string::npos);
	EXPECT_FLOAT_EQ(Damage(nullptr), npc);
}

TEST_F(ImpactDamageTest, SpinDamageSumsOverTheSpinningBodysOwnAxes)
{
	// 100 kg turning at 450 degrees a second about the world's x axis. Unturned the
	// sum is 100 x 450 = 45000 (the 50 step); turned 45 degrees about z that spin
	// lies along two of the body's axes: 100 x 450 x 1.414 = 63640 (the 500 step).
	for (const float yaw : {0.0f, 45.0f})
	{
		Collide(10.0f, 100.0f, Vector(0, 0, 0), Vector(0, 0, 0));
		m_pOther->SetPosition(Vector(0, 0, 16), QAngle(0, yaw, 0), true);
		m_pOther->SetGameFlags(PHYSGAME_ANGULAR_DAMAGE);
		m_Event.preAngularVelocity[1] = AngularImpulse(450, 0, 0);
		EXPECT_FLOAT_EQ(Damage("npc"), yaw == 0.0f ? 50.0f : 500.0f) << yaw;
	}
}

TEST_F(ImpactDamageTest, FlagsOfTheHittingObjectDecideBeforeTheTable)
{
	Collide(10.0f, 600.0f, Vector(0, 0, -30), Vector(0, 0, 0));
	m_pOther->SetGameFlags(PHYSGAME_FIXED_DAMAGE);
	EXPECT_FLOAT_EQ(Damage("npc"), IMPACT_FIXED_DAMAGE);
	EXPECT_EQ(m_nDamageType, DMG_CRUSH | IMPACT_DAMAGE_FIXED);
	for (unsigned short flags : {PHYSGAME_NO_MUTUAL_COLLISION, PHYSGAME_HELD_BY_PLAYER, PHYSGAME_NO_IMPACT_DAMAGE})
	{
		m_pOther->SetGameFlags(flags);
		EXPECT_FLOAT_EQ(Damage("npc"), 0.0f) << flags;
	}
	m_pOther->SetGameFlags(0);
	m_Event.pObjects[1]->SetGameData(static_cast<CBaseEntity *>(m_pOwnEntity));
	EXPECT_FLOAT_EQ(Damage("npc"), 0.0f) << "an entity does not damage itself";
}
