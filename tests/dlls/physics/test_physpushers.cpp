// The level designer's physics pushes: the explosion's and the impact's
// descriptions, which candidates an explosion pushes and with what damage, and
// how hard an impact pushes by where it strikes.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/physexplosion.h"
#include "dlls/physics/physimpact.h"
#include "game_shared/takedamageinfo.h"
#include "support/datadesclayout.h"

#include <gtest/gtest.h>

namespace
{
// A damageable entity that records the damage it takes and the pushes handed
// to its physics object.
class CBlastTarget : public CBaseEntity
{
public:
	CLASS_ALIASES(CBlastTarget, CBaseEntity);
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		++m_nDamageEvents;
		m_flLastDamage = info.GetDamage();
		m_nLastDamageType = info.GetDamageType();
		return 1;
	}
	int PhysicsObjectTakeDamage(const CTakeDamageInfo &info) override
	{
		++m_nPushes;
		m_flLastDamage = info.GetDamage();
		return 1;
	}
	int m_nDamageEvents = 0;
	int m_nPushes = 0;
	float m_flLastDamage = 0.0f;
	int m_nLastDamageType = 0;
};
ENTITY_FACTORY(test_blast_target, CBlastTarget);

class PhysPushTest : public WorldTest
{
protected:
	CBlastTarget *Target(const Vector &origin, const char *pszName = "crate")
	{
		auto *pTarget = Spawn<CBlastTarget>("test_blast_target", {{"targetname", pszName}});
		pTarget->SetAbsOrigin(origin);
		pTarget->SetTakeDamage(TAKEDAMAGE_FULL);
		pTarget->SetMoveType(MOVETYPE_QPHYSICS);
		return pTarget;
	}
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
	constexpr Case cases[] = {
		{0, 0.25f, 20.0f, 750.0f},
		{CPhysImpact::SF_PHYSIMPACT_IGNORE_MASS, 0.25f, 20.0f, 15000.0f},
		{CPhysImpact::SF_PHYSIMPACT_NOFALLOFF, 0.25f, 20.0f, 1000.0f},
		{CPhysImpact::SF_PHYSIMPACT_INFINITE_LENGTH, 0.9f, 20.0f, 1000.0f},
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
	EXPECT_FLOAT_EQ(pExplosion->SearchRadius(), 250.0f);
	CBlastTarget *pNear = Target(Vector(240.0f, 0.0f, 64.0f));
	Fire(pExplosion, "Explode");
	EXPECT_EQ(pNear->m_nDamageEvents, 1);
	EXPECT_NEAR(pNear->m_flLastDamage, 4.0f, 1e-3f);
	EXPECT_EQ(pNear->m_nLastDamageType, DMG_BLAST);
}

TEST_F(PhysPushTest, ARadiusSkipsFartherCandidatesAndPushOnlyDealsNoDamage)
{
	CPhysExplosion *pExplosion = Explosion({{"magnitude", "100"}, {"radius", "100"}, {"spawnflags", "1"}});
	CBlastTarget *pInside = Target(Vector(50.0f, 0.0f, 64.0f));
	CBlastTarget *pOutside = Target(Vector(101.0f, 0.0f, 64.0f));
	Fire(pExplosion, "Explode");
	EXPECT_EQ(pInside->m_nPushes, 1);
	EXPECT_EQ(pInside->m_nDamageEvents, 0) << "push only";
	EXPECT_EQ(pOutside->m_nPushes, 0);
}

TEST_F(PhysPushTest, ANamedTargetFarAwayTakesAtLeastOneAndUndamageableOrNonPhysicsOnesNone)
{
	CPhysExplosion *pExplosion = Explosion({{"magnitude", "100"}, {"targetentityname", "crate"}});
	CBlastTarget *pFar = Target(Vector(300.0f, 0.0f, 64.0f));
	CBlastTarget *pUndamageable = Target(Vector(10.0f, 0.0f, 64.0f));
	pUndamageable->SetTakeDamage(TAKEDAMAGE_NONE);
	CBlastTarget *pNotPhysics = Target(Vector(10.0f, 0.0f, 64.0f));
	pNotPhysics->SetMoveType(MOVETYPE_NONE);
	Fire(pExplosion, "Explode");
	EXPECT_EQ(pFar->m_nDamageEvents, 1);
	EXPECT_FLOAT_EQ(pFar->m_flLastDamage, 1.0f);
	EXPECT_EQ(pUndamageable->m_nDamageEvents, 0);
	EXPECT_EQ(pNotPhysics->m_nDamageEvents, 0);
}
