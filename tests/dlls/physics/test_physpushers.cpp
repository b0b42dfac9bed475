// The level designer's physics pushes: the explosion's and the impact's
// descriptions, which candidates an explosion pushes and with what damage, and
// how hard an impact pushes by where it strikes.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physexplosion.h"
#include "dlls/physics/physimpact.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "support/datadesclayout.h"

#include <gtest/gtest.h>

#include <algorithm>

// "phys_pushscale", defined with the damage record's push calculations.
extern ConVar phys_pushscale;

namespace
{
// A damageable entity that records the damage it takes and the pushes handed
// to its physics object.
class CBlastTarget : public CBaseEntity
{
public:
	CLASS_ALIASES(CBlastTarget, CBaseEntity);
	// Each call counts as one damage event and overwrites the last amount, type and force, so a
	// test that reads them should also check the count to know that exactly one hit is being
	// described.
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		++m_nDamageEvents;
		m_flLastDamage = info.GetDamage();
		m_nLastDamageType = info.GetDamageType();
		m_vecLastForce = info.GetDamageForce();
		return 1;
	}
	// Stands in for the handling of a push without damage. It fills the same amount and force
	// fields as OnTakeDamage but leaves m_nLastDamageType alone, so the two counters are what tell
	// a push from a damaging hit.
	int PhysicsObjectTakeDamage(const CTakeDamageInfo &info) override
	{
		++m_nPushes;
		m_flLastDamage = info.GetDamage();
		m_vecLastForce = info.GetDamageForce();
		return 1;
	}
	// Aimed at a point raised above the origin, as a character's chest is.
	Vector BodyTarget(const Vector &, bool) override { return GetAbsOrigin() + m_vecBodyOffset; }
	// Zero by default, so distances are measured to the plain origin unless a test raises the aim
	// point after spawning.
	Vector m_vecBodyOffset{0.0f, 0.0f, 0.0f};
	Vector m_vecLastForce{0.0f, 0.0f, 0.0f};
	int m_nDamageEvents = 0;
	int m_nPushes = 0;
	float m_flLastDamage = 0.0f;
	int m_nLastDamageType = 0;
};
ENTITY_FACTORY(test_blast_target, CBlastTarget);

class PhysPushTest : public WorldTest
{
protected:
	// Spawns a target that passes the explosion's filters: it has to take damage and move by
	// physics, and tests switch off one of the two to see it skipped. The default name "crate" is
	// what a "targetentityname" of "crate" finds, so several targets made here share it.
	CBlastTarget *Target(const Vector &origin, const char *pszName = "crate")
	{
		auto *pTarget = Spawn<CBlastTarget>("test_blast_target", {{"targetname", pszName}});
		pTarget->SetAbsOrigin(origin);
		pTarget->SetTakeDamage(DAMAGEMODE_FULL);
		pTarget->SetMoveType(MOVETYPE_QPHYSICS);
		return pTarget;
	}
	// The explosion is placed at height 64, the same height the tests give their targets, so the
	// distance between the two is simply the target's x unless its body target is raised.
	CPhysExplosion *Explosion(Keys keys)
	{
		auto *pExplosion = Spawn<CPhysExplosion>("env_physexplosion", keys);
		pExplosion->SetAbsOrigin(Vector(0.0f, 0.0f, 64.0f));
		return pExplosion;
	}
};
} // namespace

TEST(PhysPushRegistration, TheExplosionAndTheImpactSaveTheirKeysAndNameTheirInputs)
{
	constexpr DataDescFieldCase explosion[] = {
		{"m_damage", FIELD_FLOAT, "magnitude"},
		{"m_radius", FIELD_FLOAT, "radius"},
		{"m_targetEntityName", FIELD_STRING, "targetentityname"},
	};
	// CPointEntity's map is passed as the expected base, so the description has to chain to it as
	// well as list these fields.
	ExpectDataDescFields(CPhysExplosion::m_DataMap, "CPhysExplosion", &CPointEntity::m_DataMap, explosion);
	EXPECT_NE(FindInputEntry(&CPhysExplosion::m_DataMap, "Explode"), nullptr);

	constexpr DataDescFieldCase impact[] = {
		{"m_damage", FIELD_FLOAT, "magnitude"},
		{"m_distance", FIELD_FLOAT, "distance"},
		{"m_directionEntityName", FIELD_STRING, "directionentityname"},
	};
	ExpectDataDescFields(CPhysImpact::m_DataMap, "CPhysImpact", &CPointEntity::m_DataMap, impact);
	EXPECT_NE(FindInputEntry(&CPhysImpact::m_DataMap, "Impact"), nullptr);
	EXPECT_NE(FindFunctionByName(&CPhysImpact::m_DataMap, "CPhysImpactPointAtEntity"), nullptr);
}

// No "distance" key is given, so the 256 units must come from the spawn code and not from the map.
TEST_F(PhysPushTest, AnImpactTakesTheDefaultDistanceAndNeitherEntityIsSolid)
{
	auto *pImpact = Spawn<CPhysImpact>("env_physimpact", {{"magnitude", "1000"}});
	ASSERT_NE(pImpact, nullptr);
	EXPECT_FLOAT_EQ(pImpact->m_distance, 256.0f);
	EXPECT_EQ(pImpact->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	auto *pExplosion = Explosion({{"magnitude", "100"}});
	ASSERT_NE(pExplosion, nullptr);
	EXPECT_EQ(pExplosion->GetMoveType(), MOVETYPE_NONE);
	EXPECT_EQ(pExplosion->GetModelName(), STRING_NONE);
}

TEST_F(PhysPushTest, TheImpactPushFallsOffAlongTheTraceUnlessToldNotToAndCanScaleByMass)
{
	struct Case
	{
		int spawnFlags;
		float fraction;
		float mass;
		float expected;
	};
	// With magnitude 1000, a hit at a quarter of the trace leaves 1000 * (1 - 0.25) = 750. The
	// ignore-mass flag multiplies that by the mass, 750 * 20 = 15000. No falloff and infinite
	// length both keep the full 1000, the latter even at fraction 0.9.
	constexpr Case cases[] = {
		{0, 0.25f, 20.0f, 750.0f},
		{CPhysImpact::kPhysImpactFlagIgnoreMass, 0.25f, 20.0f, 15000.0f},
		{CPhysImpact::kPhysImpactFlagNoFalloff, 0.25f, 20.0f, 1000.0f},
		{CPhysImpact::kPhysImpactFlagInfiniteLength, 0.9f, 20.0f, 1000.0f},
	};
	auto *pImpact = Spawn<CPhysImpact>("env_physimpact", {{"magnitude", "1000"}});
	ASSERT_NE(pImpact, nullptr);
	for (const Case &c : cases)
	{
		pImpact->m_spawnflags = c.spawnFlags;
		EXPECT_FLOAT_EQ(pImpact->ImpactMagnitude(c.fraction, c.mass), c.expected) << c.spawnFlags;
	}
}

TEST_F(PhysPushTest, WithoutARadiusTheSphereIsTwoAndAHalfMagnitudesAndDamageFallsWithDistance)
{
	CPhysExplosion *pExplosion = Explosion({{"magnitude", "100"}});
	// 100 * 2.5 = 250. The falloff reaches zero at that same distance, so the damage drops by 1 /
	// 2.5 = 0.4 for each unit.
	EXPECT_FLOAT_EQ(pExplosion->SearchRadius(), 250.0f);
	// 240 units away and still inside the sphere: 100 - 240 * 0.4 = 4 damage is left.
	CBlastTarget *pNear = Target(Vector(240.0f, 0.0f, 64.0f));
	Fire(pExplosion, "Explode");
	EXPECT_EQ(pNear->m_nDamageEvents, 1);
	EXPECT_NEAR(pNear->m_flLastDamage, 4.0f, 1e-3f);
	EXPECT_EQ(pNear->m_nLastDamageType, DMG_BLAST);
}

TEST_F(PhysPushTest, ARadiusSkipsFartherCandidatesAndPushOnlyDealsNoDamage)
{
	// Spawn flag 1 makes the explosion push only, so a hit shows up in m_nPushes instead of
	// m_nDamageEvents.
	CPhysExplosion *pExplosion = Explosion({{"magnitude", "100"}, {"radius", "100"}, {"spawnflags", "1"}});
	CBlastTarget *pInside = Target(Vector(50.0f, 0.0f, 64.0f));
	// One unit past the radius of 100, though well within the 250 units the magnitude alone would
	// give.
	CBlastTarget *pOutside = Target(Vector(101.0f, 0.0f, 64.0f));
	Fire(pExplosion, "Explode");
	EXPECT_EQ(pInside->m_nPushes, 1);
	EXPECT_EQ(pInside->m_nDamageEvents, 0) << "push only";
	EXPECT_EQ(pOutside->m_nPushes, 0);
}

TEST_F(PhysPushTest, ANamedTargetFarAwayTakesAtLeastOneAndUndamageableOrNonPhysicsOnesNone)
{
	CPhysExplosion *pExplosion = Explosion({{"magnitude", "100"}, {"targetentityname", "crate"}});
	// By the falloff, 100 - 300 * 0.4 = -20, which is raised to 1. The target also lies beyond the
	// default 250 units, so finding it by name is not bound to that sphere.
	CBlastTarget *pFar = Target(Vector(300.0f, 0.0f, 64.0f));
	CBlastTarget *pUndamageable = Target(Vector(10.0f, 0.0f, 64.0f));
	pUndamageable->SetTakeDamage(DAMAGEMODE_IMMUNE);
	// Close enough for 96 damage, so the move type is the one thing that can keep it out; the
	// immune target above is set up the same way for its damage mode.
	CBlastTarget *pNotPhysics = Target(Vector(10.0f, 0.0f, 64.0f));
	pNotPhysics->SetMoveType(MOVETYPE_NONE);
	Fire(pExplosion, "Explode");
	EXPECT_EQ(pFar->m_nDamageEvents, 1);
	EXPECT_FLOAT_EQ(pFar->m_flLastDamage, 1.0f);
	EXPECT_EQ(pUndamageable->m_nDamageEvents, 0);
	EXPECT_EQ(pNotPhysics->m_nDamageEvents, 0);
}

TEST_F(PhysPushTest, TheExplosionMeasuresToTheBodyTargetAndPushesTowardIt)
{
	struct Case
	{
		const char *pszRadius;
		float bodyHeight;
		bool pushed;
	};
	// Each target stands 50 units away; its body target is raised.
	constexpr Case cases[] = {
		{"100", 0.0f, true},
		{"100", 80.0f, true},
		{"100", 100.0f, false},
		{"0", 500.0f, true},
	};
	for (const Case &c : cases)
	{
		CPhysExplosion *pExplosion =
			Explosion({{"magnitude", "100"}, {"radius", c.pszRadius}, {"targetentityname", "lifted"}});
		CBlastTarget *pTarget = Target(Vector(50.0f, 0.0f, 64.0f), "lifted");
		pTarget->m_vecBodyOffset = Vector(0.0f, 0.0f, c.bodyHeight);
		Fire(pExplosion, "Explode");
		EXPECT_EQ(pTarget->m_nDamageEvents, c.pushed ? 1 : 0) << c.pszRadius << " " << c.bodyHeight;
		if (c.pushed)
		{
			const float distance = Vector(50.0f, 0.0f, c.bodyHeight).Length();
			// The falloff stays 0.4 per unit even with a radius of 100. At height 80 that leaves
			// about 62.3 damage; at height 500 the result would be negative and is held at 1.
			EXPECT_NEAR(pTarget->m_flLastDamage, std::max(100.0f - distance * 0.4f, 1.0f), 1e-3f) << c.bodyHeight;
			Vector direction = pTarget->m_vecLastForce;
			VectorNormalize(direction);
			Vector expected(50.0f, 0.0f, c.bodyHeight);
			VectorNormalize(expected);
			// The dot product of two unit vectors is 1 when they point the same way, so this
			// checks the direction and leaves the size of the force out.
			EXPECT_NEAR(DotProduct(direction, expected), 1.0f, 1e-4f) << c.bodyHeight;
		}
		UTIL_Remove(pTarget);
		UTIL_Remove(pExplosion);
		// The removed target has to be gone before the next case spawns another "lifted", or the
		// name could match both.
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PhysPushTest, TheExplosionForceIsTheRandomExplosiveForceWithinItsSpread)
{
	struct Case
	{
		const char *pszMagnitude;
		float distance;
		const char *pszPushScale;
		float baseForce;
	};
	// The force is damage * 300 * push scale, with damage * 300 capped at 30000. At 10 units a
	// magnitude of 100 leaves 96 damage and 28800. A scale of 2 gives 57600 and a scale of 0.5
	// halves the capped 30000 to 15000, so the cap comes before the scale.
	constexpr Case cases[] = {
		{"100", 240.0f, "1", 4.0f * 300.0f},
		{"100", 10.0f, "1", 96.0f * 300.0f},
		{"100", 10.0f, "2", 96.0f * 300.0f * 2.0f},
		{"500", 10.0f, "1", 30000.0f},
		{"500", 10.0f, "0.5", 15000.0f},
	};
	for (const Case &c : cases)
	{
		phys_pushscale.SetValue(c.pszPushScale);
		// The force is random within 15 percent either way, so each case is repeated to give a
		// value outside the bounds a chance to show.
		for (int attempt = 0; attempt < 20; ++attempt)
		{
			CPhysExplosion *pExplosion = Explosion({{"magnitude", c.pszMagnitude}, {"spawnflags", "1"}});
			CBlastTarget *pTarget = Target(Vector(c.distance, 0.0f, 64.0f));
			Fire(pExplosion, "Explode");
			ASSERT_EQ(pTarget->m_nPushes, 1);
			const float force = pTarget->m_vecLastForce.Length();
			EXPECT_GE(force, c.baseForce * 0.85f - 1e-2f) << c.pszMagnitude << " " << c.distance;
			EXPECT_LE(force, c.baseForce * 1.15f + 1e-2f) << c.pszMagnitude << " " << c.distance;
			UTIL_Remove(pTarget);
			UTIL_Remove(pExplosion);
			gEntList.CleanupDeleteList();
		}
	}
	// The convar is global to the test program, so it goes back to 1 for the tests that run
	// afterwards.
	phys_pushscale.SetValue("1");
}
