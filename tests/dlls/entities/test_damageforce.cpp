// The push of a hit, from its kind: bullets by their ammunition's impulse,
// blasts by their damage with a limit and a random factor, melee by its damage;
// and the warning for pushable damage gathered without a push.
#include "damagetarget.h"
#include "levelentitytest.h"

#include "dlls/entities/damage/damagemodes.h"
#include "game_shared/ammodef.h"
#include "game_shared/multidamage.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
// The force's size along +x, where every case pushes.
float PushAlongX(CTakeDamageInfo &info)
{
	EXPECT_FLOAT_EQ(info.GetDamageForce().y, 0.0f);
	EXPECT_FLOAT_EQ(info.GetDamageForce().z, 0.0f);
	return info.GetDamageForce().x;
}
} // namespace

TEST(DamageForceTest, EachKindPushesByItsOwnRule)
{
	int pistol = GetGameAmmoDef()->Index("Pistol");
	ASSERT_GT(pistol, 0);
	const Vector direction(10, 0, 0);
	const Vector position(1, 2, 3);
	struct Case
	{
		int m_nType;
		float m_flDamage;
		float m_flBaseDamage; // < 0: not set
		int m_nAmmoType;
		float m_flScale;
		float m_flLow, m_flHigh;
	};
	const Case cases[] = {
		{DMG_BLAST, 10.0f, 200.0f, -1, 1.0f, 30000.0f * 0.85f, 30000.0f * 1.15f},
		{DMG_BLAST, 10.0f, -1.0f, -1, 2.0f, 6000.0f * 0.85f, 6000.0f * 1.15f},
		{DMG_MELEE_CUT, 200.0f, -1.0f, -1, 1.0f, 60000.0f, 60000.0f},
		{DMG_GENERIC, 7.0f, 4.0f, -1, 0.5f, 600.0f, 600.0f},
		// A guessed bullet pushes by the "SMG1" type, which the game's table lacks.
		{DMG_BULLET, 10.0f, -1.0f, pistol, 1.0f, 0.0f, 0.0f},
		{DMG_BULLET | DMG_BLAST, 10.0f, -1.0f, pistol, 2.0f, 0.0f, 0.0f},
		{DMG_BULLET, 10.0f, -1.0f, -1, 1.0f, 0.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		CTakeDamageInfo info(nullptr, nullptr, c.m_flDamage, c.m_nType);
		if (c.m_flBaseDamage >= 0.0f)
		{
			info.SetDamage(c.m_flBaseDamage);
			info.CopyDamageToBaseDamage();
			info.SetDamage(c.m_flDamage);
		}
		info.SetAmmoType(c.m_nAmmoType);
		GuessDamageForce(&info, direction, position, c.m_flScale);
		float push = PushAlongX(info);
		EXPECT_GE(push, c.m_flLow * 0.9999f) << c.m_nType << " " << c.m_flDamage;
		EXPECT_LE(push, c.m_flHigh * 1.0001f) << c.m_nType << " " << c.m_flDamage;
		EXPECT_EQ(info.GetDamagePosition().z, 3.0f);
	}
}

TEST(DamageForceTest, ABulletPushesByItsAmmunitionsForce)
{
	const int pistol = GetGameAmmoDef()->Index("Pistol");
	ASSERT_GT(pistol, 0);
	CTakeDamageInfo info(nullptr, nullptr, 10.0f, DMG_BULLET);
	CalculateBulletDamageForce(&info, pistol, Vector(10, 0, 0), Vector(1, 2, 3), 1.0f);
	EXPECT_NEAR(PushAlongX(info), 667.9730f, 0.01f);
}

TEST(DamageForceTest, ExplosivePushDrawsItsFactorEachTime)
{
	CTakeDamageInfo info(nullptr, nullptr, 200.0f, DMG_BLAST);
	bool bVaried = false;
	CalculateExplosiveDamageForce(&info, Vector(0, 0, 1), Vector(0, 0, 0));
	float first = info.GetDamageForce().z;
	for (int i = 0; i < 20 && !bVaried; ++i)
	{
		CalculateExplosiveDamageForce(&info, Vector(0, 0, 1), Vector(0, 0, 0));
		bVaried = info.GetDamageForce().z != first;
	}
	EXPECT_TRUE(bVaried);
}

class MultiDamageWarningTest : public LevelEntityTest
{
protected:
	void TearDown() override
	{
		ClearMultiDamage();
		LevelEntityTest::TearDown();
	}
};

// The warning counter lives for the whole run: whatever earlier tests spent of
// it, at most nine warnings are ever printed, and none once ten cases were seen.
TEST_F(MultiDamageWarningTest, PushlessBlastIsReportedOnlyForTheFirstNineCases)
{
	auto *pTarget = static_cast<CDamageTarget *>(Create("test_damage_target"));
	pTarget->m_takedamage = DAMAGEMODE_FULL;
	pTarget->m_iHealth = 1000;
	const char *pszForce = "AddMultiDamage:  g_MultiDamage.GetDamageForce() == vec3_origin\n";
	ClearMultiDamage();
	{
		testsupport::CSpewCapture first;
		for (int i = 0; i < 10; ++i)
			AccumulateMultiDamage(
				CTakeDamageInfo(nullptr, nullptr, Vector(0, 0, 0), Vector(1, 1, 1), 1.0f, DMG_BLAST), pTarget);
		EXPECT_LE(testsupport::CountOf(first.Text(), pszForce), 9);
		EXPECT_EQ(testsupport::CountOf(first.Text(), "GetDamagePosition"), 0);
	}

	testsupport::CSpewCapture later;
	AccumulateMultiDamage(CTakeDamageInfo(nullptr, nullptr, Vector(0, 0, 0), Vector(1, 1, 1), 1.0f, DMG_BLAST),
						  pTarget);
	const int pushless = DMG_BULLET | DMG_NO_FORCE_MASK;
	AccumulateMultiDamage(CTakeDamageInfo(nullptr, nullptr, Vector(0, 0, 0), Vector(1, 1, 1), 1.0f, pushless), pTarget);
	EXPECT_EQ(later.Text(), "");
	FlushMultiDamage();
	EXPECT_EQ(pTarget->m_nDamageEvents, 1);
	EXPECT_EQ(pTarget->m_flLastDamage, 12.0f);
}
