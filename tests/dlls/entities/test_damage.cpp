// The base damage entry: filters and scales, the knock-back push, health,
// healing, death and the multi-damage accumulator that gathers hits.
#include "damagetarget.h"
#include "levelentitytest.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/damage/lastattackdir.h"
#include "dlls/entities/util/util.h"
#include "game_shared/multidamage.h"

#include <gtest/gtest.h>
#include <climits>
#include <cmath>

namespace
{
// Fixture for the damage tests: it makes victims with known health and damage mode, and bare
// entities that serve as the place a hit comes from.
class DamageTest : public LevelEntityTest
{
protected:
	void TearDown() override
	{
		// The accumulator is global. Whatever a test left gathered is dropped before the base
		// teardown, so that it cannot be delivered during a later test.
		ClearMultiDamage();
		LevelEntityTest::TearDown();
	}

	// The maximum is set to the starting health. A test that wants a wounded target must lower
	// m_iHealth afterwards, as the healing test does.
	CDamageTarget *Target(int health = 100, int takeDamage = DAMAGEMODE_FULL)
	{
		auto *pTarget = static_cast<CDamageTarget *>(Create("test_damage_target"));
		pTarget->m_takedamage = takeDamage;
		pTarget->m_iHealth = health;
		pTarget->m_iMaxHealth = health;
		return pTarget;
	}
	// Serves as attacker or inflictor, where only the position matters; its health and damage mode
	// stay as they were created.
	CBaseEntity *Point(const Vector &origin)
	{
		CBaseEntity *pEntity = Create("test_damage_target");
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
};
} // namespace

TEST_F(DamageTest, FiltersAndScalesDecideTheDamageTaken)
{
	struct Case
	{
		const char *m_pszWhat;
		bool m_bFilter;
		bool m_bFilterPasses;
		float m_flAttackScale; // of the attacker's modifiers, 0 for none
		float m_flReceivedScale;
		// TakeDamage answers 1 for a hit that was taken and survived. A refused hit gives 0, but
		// so does a killing one, as a later test shows, so 0 alone does not mean that nothing
		// happened.
		int m_nResult;
		int m_nHealth;
	};
	// Every hit is 10 points against 100 health, and a scale of 0 means that no scaler is
	// attached. With both scales the loss is 10 * 3 * 0.5 = 15, which leaves 85.
	const Case cases[] = {
		{"no filter", false, false, 0, 0, 1, 90},
		{"filter lets it through", true, true, 0, 0, 1, 90},
		{"filter refuses", true, false, 0, 0, 0, 100},
		{"attacker does double", false, false, 2.0f, 0, 1, 80},
		{"victim takes half", false, false, 0, 0.5f, 1, 95},
		{"both", false, false, 3.0f, 0.5f, 1, 85},
	};
	for (const Case &c : cases)
	{
		CDamageTarget *pVictim = Target();
		CBaseEntity *pAttacker = Point(Vector(0, 0, 0));
		if (c.m_bFilter)
		{
			auto *pFilter = static_cast<CTestDamageFilter *>(Create("test_damage_filter"));
			pFilter->m_bPasses = c.m_bFilterPasses;
			pVictim->m_hDamageFilter = pFilter;
		}
		// These scalers live for one round only. Those that are not attached below have no part in
		// the damage.
		CDamageScaler attackScaler, attackerReceivedScaler, receivedScaler;
		if (c.m_flAttackScale != 0.0f)
		{
			// If the attacker's received scale were counted too, the 10 points would become 10 * 2
			// * 100 = 2000 instead of 20, so a mix-up of the two kinds cannot go unnoticed.
			attackScaler.SetScale(c.m_flAttackScale);
			attackScaler.AttachToEntity(pAttacker);
			attackerReceivedScaler.SetScale(100.0f); // scales damage done to the attacker only
			attackerReceivedScaler.SetAppliesToReceived(true);
			attackerReceivedScaler.AttachToEntity(pAttacker);
		}
		if (c.m_flReceivedScale != 0.0f)
		{
			receivedScaler.SetScale(c.m_flReceivedScale);
			receivedScaler.SetAppliesToReceived(true);
			receivedScaler.AttachToEntity(pVictim);
		}
		CTakeDamageInfo info(pAttacker, pAttacker, 10.0f, DMG_GENERIC);
		EXPECT_EQ(pVictim->TakeDamage(info), c.m_nResult) << c.m_pszWhat;
		EXPECT_EQ(pVictim->m_iHealth, c.m_nHealth) << c.m_pszWhat;
	}
}

TEST_F(DamageTest, StaleFilterHandleLetsDamageThrough)
{
	CDamageTarget *pVictim = Target();
	auto *pFilter = static_cast<CTestDamageFilter *>(Create("test_damage_filter"));
	pFilter->m_bPasses = false;
	pVictim->m_hDamageFilter = pFilter;
	// The filter would refuse the damage, but it is destroyed while the victim still holds a
	// handle to it. The handle then leads to nothing, and the victim is hurt as if it had no
	// filter.
	UTIL_RemoveImmediate(pFilter);
	EXPECT_EQ(pVictim->TakeDamage(CTakeDamageInfo(nullptr, nullptr, 10.0f, DMG_GENERIC)), 1);
	EXPECT_EQ(pVictim->m_iHealth, 90);
}

TEST_F(DamageTest, AnEntityThatIsItsOwnDamageFilterTakesTheDamage)
{
	CDamageTarget *pVictim = Target();
	// The handle leads back to the victim itself. The hit must neither be refused nor send the
	// victim asking itself without end; it costs the usual 10 points.
	pVictim->m_hDamageFilter = pVictim;
	EXPECT_EQ(pVictim->TakeDamage(CTakeDamageInfo(nullptr, nullptr, 10.0f, DMG_GENERIC)), 1);
	EXPECT_EQ(pVictim->m_iHealth, 90);
}

TEST_F(DamageTest, PushIsTheCharacterBoxRatioTimesFiveTimesDamageCappedAtAThousand)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecSize;
		float m_flDamage;
		float m_flSpeed;
	};
	// The speed is (32 * 32 * 72 / box volume) * 5 * damage. A 16 cube has 4096 units against
	// 73728, a ratio of 18 and so 90 per point: 11 points give 990, and 12 would give 1080 but
	// stop at 1000. The large box has four times the reference volume, so 8 points give 0.25 * 5 *
	// 8 = 10.
	const Case cases[] = {
		{"character box: 5 per point", Vector(32, 32, 72), 10.0f, 50.0f},
		{"16 cube: 90 per point", Vector(16, 16, 16), 1.0f, 90.0f},
		{"16 cube, 11 points", Vector(16, 16, 16), 11.0f, 990.0f},
		{"16 cube, capped", Vector(16, 16, 16), 12.0f, 1000.0f},
		{"large box, pushed little", Vector(64, 64, 72), 8.0f, 10.0f},
	};
	for (const Case &c : cases)
	{
		CDamageTarget *pVictim = Target(1000);
		pVictim->SetMoveType(MOVETYPE_WALKING);
		// The box is centred on the origin, level with the inflictor at x = -100, so the whole
		// push falls on the x axis and can be read from that one component.
		pVictim->SetCollisionBounds(c.m_vecSize * -0.5f, c.m_vecSize * 0.5f);
		pVictim->SetAbsOrigin(Vector(0, 0, 0));
		CBaseEntity *pInflictor = Point(Vector(-100, 0, 0));
		pVictim->TakeDamage(CTakeDamageInfo(pInflictor, pInflictor, c.m_flDamage, DMG_GENERIC));
		EXPECT_NEAR(pVictim->GetAbsVelocity().x, c.m_flSpeed, 1e-2f) << c.m_pszWhat;
		// The stored direction points from the victim towards the inflictor, opposite to the push:
		// the victim moves along +x while this is -x.
		EXPECT_NEAR(g_LastAttackDir.x, -1.0f, 1e-5f) << c.m_pszWhat;
	}
}

TEST_F(DamageTest, EventsOnlyAndDisabledForcesSplitPushFromHealth)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nTakeDamage;
		bool m_bNoForces;
		int m_nResult;
		int m_nHealth;
		float m_flSpeed;
	};
	// The box is the reference size, so 10 points push at 50. Events-only still answers 1 although
	// no health is lost; the immune target answers 0 and is not pushed either.
	const Case cases[] = {
		{"events only: pushed, health kept", DAMAGEMODE_EVENTS_ONLY, false, 1, 100, 50.0f},
		{"no damage forces: health lost, not pushed", DAMAGEMODE_FULL, true, 1, 90, 0.0f},
		{"takes no damage: nothing", DAMAGEMODE_IMMUNE, false, 0, 100, 0.0f},
	};
	for (const Case &c : cases)
	{
		CDamageTarget *pVictim = Target(100, c.m_nTakeDamage);
		pVictim->SetMoveType(MOVETYPE_STEP);
		pVictim->SetCollisionBounds(Vector(-16, -16, 0), Vector(16, 16, 72));
		if (c.m_bNoForces)
			pVictim->AddEFlags(ENTFLAG_NO_DAMAGE_FORCES);
		// Height 36 is the middle of the victim's box, which reaches from 0 to 72, so the push is
		// level and its full 50 shows in x.
		CBaseEntity *pInflictor = Point(Vector(-100, 0, 36));
		pVictim->SetAbsOrigin(Vector(0, 0, 0));
		EXPECT_EQ(pVictim->TakeDamage(CTakeDamageInfo(pInflictor, pInflictor, 10.0f, DMG_GENERIC)), c.m_nResult)
			<< c.m_pszWhat;
		EXPECT_EQ(pVictim->m_iHealth, c.m_nHealth) << c.m_pszWhat;
		EXPECT_NEAR(pVictim->GetAbsVelocity().x, c.m_flSpeed, 1e-3f) << c.m_pszWhat;
	}
}

TEST_F(DamageTest, NoInflictorSetsTheAttackDirectionForward)
{
	// A direction other than the expected one is put in first, so a value left over from an
	// earlier hit cannot pass the checks.
	g_LastAttackDir = Vector(0, 0, 1);
	Target()->TakeDamage(CTakeDamageInfo(nullptr, nullptr, 1.0f, DMG_GENERIC));
	EXPECT_EQ(g_LastAttackDir.x, 1.0f);
	EXPECT_EQ(g_LastAttackDir.z, 0.0f);
}

TEST_F(DamageTest, HealthDropsByWholePointsAndDamageEqualToHealthKills)
{
	struct Case
	{
		float m_flDamage;
		int m_nResult;
		int m_nHealth;
		bool m_bDead;
	};
	// Fractions of damage are dropped: 0.9 costs nothing yet answers 1, and 9.9 costs 9 of the 10
	// points. Health may go below zero, as 25 points leave -15.
	const Case cases[] = {
		{0.9f, 1, 10, false}, {9.9f, 1, 1, false}, {10.0f, 0, 0, true}, {25.0f, 0, -15, true},
		// More whole points than an int holds take the most an int holds.
		{1e30f, 0, 10 - INT_MAX, true},
	};
	for (const Case &c : cases)
	{
		CDamageTarget *pVictim = Target(10);
		EXPECT_EQ(pVictim->TakeDamage(CTakeDamageInfo(nullptr, nullptr, c.m_flDamage, DMG_GENERIC)), c.m_nResult)
			<< c.m_flDamage;
		EXPECT_EQ(pVictim->m_iHealth, c.m_nHealth) << c.m_flDamage;
		// A killed target is only marked for deletion, so its fields can still be read here. It is
		// dead and immune by then, while a survivor keeps its state and mode.
		EXPECT_EQ(pVictim->IsMarkedForDeletion(), c.m_bDead) << c.m_flDamage;
		EXPECT_EQ(pVictim->m_lifeState, c.m_bDead ? LIFESTATE_DEAD : LIFESTATE_LIVING) << c.m_flDamage;
		EXPECT_EQ(pVictim->m_takedamage, c.m_bDead ? DAMAGEMODE_IMMUNE : DAMAGEMODE_FULL) << c.m_flDamage;
	}
}

TEST_F(DamageTest, TakeHealthIsCappedAtTheMaximum)
{
	struct Case
	{
		int m_nHealth;
		int m_nTakeDamage;
		float m_flAmount;
		int m_nResult;
		int m_nAfter;
	};
	// The maximum is 100 throughout. 95 + 10 stops at 100, and 10.7 heals 10 whole points. A
	// target already at the maximum answers 0, and 120 is not pulled down to it. The last case
	// still answers 1 although the health stays the same.
	const Case cases[] = {
		{95, DAMAGEMODE_FULL, 10.0f, 1, 100},		{100, DAMAGEMODE_FULL, 10.0f, 0, 100},
		{50, DAMAGEMODE_FULL, 10.7f, 1, 60},			{50, DAMAGEMODE_EVENTS_ONLY, 10.0f, 0, 50},
		{120, DAMAGEMODE_FULL, 5.0f, 0, 120},
		// Amounts no int holds: a huge one heals to the maximum, no number heals nothing.
		{50, DAMAGEMODE_FULL, 3e9f, 1, 100},			{50, DAMAGEMODE_FULL, std::nanf(""), 1, 50},
	};
	for (const Case &c : cases)
	{
		CDamageTarget *pTarget = Target(100, c.m_nTakeDamage);
		// Set after Target(100), so that the maximum remains 100 whatever the starting health is.
		pTarget->m_iHealth = c.m_nHealth;
		EXPECT_EQ(pTarget->TakeHealth(c.m_flAmount, DMG_GENERIC), c.m_nResult) << c.m_nHealth;
		EXPECT_EQ(pTarget->m_iHealth, c.m_nAfter) << c.m_nHealth;
	}
}

TEST_F(DamageTest, MultiDamageGathersHitsOnATargetIntoOneEvent)
{
	CDamageTarget *pA = Target(1000);
	CDamageTarget *pB = Target(1000);
	ClearMultiDamage();
	const float damages[] = {5.0f, 7.0f, 3.0f};
	for (float damage : damages)
	{
		// The first vector is the force and the second the position. Each hit adds a force of 1,
		// while its position x equals its damage, so that the hits can be told apart.
		CTakeDamageInfo hit(nullptr, nullptr, Vector(1, 0, 0), Vector(damage, 0, 0), damage, DMG_BULLET);
		AccumulateMultiDamage(hit, pA);
	}
	EXPECT_EQ(pA->m_nDamageEvents, 0);
	// Damage adds up, 5 + 7 + 3 = 15, and the maximum is the largest single hit. The two threes
	// below differ in origin: the force is the sum of three ones, the position is that of the last
	// hit.
	EXPECT_EQ(g_MultiDamage.GetDamage(), 15.0f);
	EXPECT_EQ(g_MultiDamage.GetMaxDamage(), 7.0f);
	EXPECT_EQ(g_MultiDamage.GetDamageForce().x, 3.0f);
	EXPECT_EQ(g_MultiDamage.GetDamagePosition().x, 3.0f);

	// A hit on another target first delivers what was gathered for pA, as one event of 15 points,
	// and then starts a new gathering for pB.
	AccumulateMultiDamage(CTakeDamageInfo(nullptr, nullptr, Vector(1, 0, 0), Vector(1, 1, 1), 4.0f, DMG_BULLET), pB);
	EXPECT_EQ(pA->m_nDamageEvents, 1);
	EXPECT_EQ(pA->m_flLastDamage, 15.0f);
	EXPECT_EQ(pA->m_iHealth, 985);
	FlushMultiDamage();
	EXPECT_EQ(pB->m_nDamageEvents, 1);
	EXPECT_EQ(pB->m_flLastDamage, 4.0f);
	EXPECT_EQ(g_MultiDamage.GetTarget(), nullptr);
	// The first flush left no target behind, so this one delivers nothing and pB keeps its single
	// event.
	FlushMultiDamage();
	EXPECT_EQ(pB->m_nDamageEvents, 1);
}

TEST_F(DamageTest, RecordWithoutAttackerReportsItsInflictor)
{
	CBaseEntity *pInflictor = Point(Vector(0, 0, 0));
	CTakeDamageInfo info(pInflictor, nullptr, 1.0f, DMG_GENERIC);
	// With no attacker given, the inflictor stands in for it. Likewise the base damage is not set,
	// and asking for it gives the plain damage of 1.
	EXPECT_EQ(info.GetAttacker(), pInflictor);
	EXPECT_EQ(info.GetAmmoType(), -1);
	EXPECT_FALSE(info.BaseDamageIsValid());
	EXPECT_EQ(info.GetBaseDamage(), 1.0f);
}
