// "env_explosion": the fireball size and damage radius from the magnitude,
// the "Explosion" it sends, its removal 20 ticks after exploding unless it is
// repeatable, and the spark shower's bounce.
#include "effectsplayerfixture.h"

#include "dlls/effects/envexplosion.h"
#include "dlls/effects/sparkshower.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/io/variant.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Creates explosions and spark showers by class name and calls their spawn, inputs and thinks
// directly, so the timing is in the test's hands. MakeExplosion sets the key values before Spawn,
// which derives the fireball size from the magnitude and the flags. Tests that look at what was
// sent add a player first, then read the temporary entities from the log. SetTick only moves the
// clock: a think that falls due is called by the test itself.
class EnvExplosionTest : public EffectsPlayerTest
{
protected:
	CEnvExplosion *MakeExplosion(const char *pszMagnitude, int spawnFlags)
	{
		auto *pExplosion = static_cast<CEnvExplosion *>(CreateEntityByName("env_explosion"));
		pExplosion->KeyValue("iMagnitude", pszMagnitude);
		pExplosion->KeyValue("spawnflags", std::to_string(spawnFlags).c_str());
		pExplosion->SetAbsOrigin(Vector(10, 20, 30));
		pExplosion->Spawn();
		return pExplosion;
	}
};
} // namespace

TEST_F(EnvExplosionTest, TheMagnitudeGivesTheFireballSizeAndTheDamageRadius)
{
	struct Case
	{
		const char *m_pszMagnitude;
		int m_nSpawnFlags;
		int m_nSpriteScale;
		int m_nRadius;
	};
	// The sizes fit (magnitude - 50) x 0.6, held between 10 and 50: 100 gives 30, 70 gives 12, 60
	// gives 6 and so 10, 500 gives 270 and so 50. One flag lowers the floor to 1, the other raises
	// the ceiling to 200. The radius is 2.5 times the magnitude, whatever the flags.
	const Case cases[] = {
		{"100", 0, 30, 250},
		{"0", 0, 10, 0},
		{"0", CEnvExplosion::SF_SMALL_FIREBALL_MIN, 1, 0},
		{"500", 0, 50, 1250},
		{"500", CEnvExplosion::SF_LARGE_FIREBALL_MAX, 200, 1250},
		{"60", 0, 10, 150},
		{"70", 0, 12, 175},
	};
	for (const Case &c : cases)
	{
		CEnvExplosion *pExplosion = MakeExplosion(c.m_pszMagnitude, c.m_nSpawnFlags);
		EXPECT_EQ(pExplosion->m_spriteScale, c.m_nSpriteScale) << c.m_pszMagnitude << " flags " << c.m_nSpawnFlags;
		EXPECT_EQ(pExplosion->DamageRadius(), c.m_nRadius) << c.m_pszMagnitude;
	}
}

TEST_F(EnvExplosionTest, ExplodeSendsTheExplosionWithTheTenthOfTheFireballSize)
{
	AddPlayers(1);
	CEnvExplosion *pExplosion = MakeExplosion("100", CEnvExplosion::SF_NO_DAMAGE);
	pExplosion->AcceptInput("Explode", nullptr, nullptr, variant_t(), 0);
	const std::vector<TempEntityLogEntry_t> sent = Sent();
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent[0].m_Table, "DT_TEExplosion");
	const std::map<std::string, std::string> values = ValuesOf(sent[0]);
	EXPECT_EQ(values.at("m_vecOrigin"), "(10 20 30)") << "no ground below: the origin";
	// The fireball size of 30 is sent as 3.0. Nine bits give 511 steps over the range, so the
	// value read back may be off by up to one step, about 0.1.
	EXPECT_NEAR(std::stof(values.at("m_fScale")), 3.0f, 51.2f / 511.0f) << "9 bits over 0 .. 51.2";
	EXPECT_EQ(values.at("m_nFrameRate"), "15");
	EXPECT_EQ(values.at("m_nRadius"), "250");
	EXPECT_EQ(values.at("m_nMagnitude"), "100");
	EXPECT_EQ(values.at("m_nFlags"), "1") << "render mode normal";
	EXPECT_EQ(values.at("m_vecNormal"), "(0 0 1)") << "no surface: straight up";
	EXPECT_EQ(values.at("m_chMaterialType"), "67");
}

TEST_F(EnvExplosionTest, AOneShotExplosionGoesTwentyTicksAfterExplodingARepeatableOneStays)
{
	AddPlayers(1);
	struct Case
	{
		int m_nSpawnFlags;
		bool m_bRemoved;
	};
	const Case cases[] = {
		{CEnvExplosion::SF_NO_DAMAGE, true},
		{CEnvExplosion::SF_NO_DAMAGE | CEnvExplosion::SF_REPEATABLE, false},
	};
	for (const Case &c : cases)
	{
		SetTick(100);
		CEnvExplosion *pExplosion = MakeExplosion("100", c.m_nSpawnFlags);
		pExplosion->AcceptInput("Explode", nullptr, nullptr, variant_t(), 0);
		// Tick 100 plus 20. The repeatable explosion schedules the same think; the difference lies
		// in what Smoke does when it runs.
		EXPECT_EQ(pExplosion->GetNextThinkTick(), 120) << c.m_nSpawnFlags;
		SetTick(120);
		pExplosion->Smoke();
		EXPECT_EQ(pExplosion->IsMarkedForDeletion(), c.m_bRemoved) << c.m_nSpawnFlags;
	}
	// The cases above have already sent explosions, so only what is added from here on is counted.
	const size_t before = Log().size();
	CEnvExplosion *pRepeatable = MakeExplosion("100", CEnvExplosion::SF_NO_DAMAGE | CEnvExplosion::SF_REPEATABLE);
	pRepeatable->AcceptInput("Explode", nullptr, nullptr, variant_t(), 0);
	pRepeatable->Smoke();
	pRepeatable->AcceptInput("Explode", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(Log().size(), before + 2) << "a repeatable explosion explodes again";
}

TEST_F(EnvExplosionTest, TheFlagsByteFollowsTheSpawnFlagsAndTheRenderMode)
{
	struct Case
	{
		int m_nSpawnFlags;
		int m_nRenderMode;
		int m_nExpected;
	};
	// Render mode 5 adds no bit of its own, so the cases that use it show the spawn flags' bits
	// alone. The last case sets five spawn flags at once and expects five separate bits; their
	// order in the two lists does not pair them up.
	const Case cases[] = {
		{0, 0, 0x01},
		{0, 5, 0x00},
		{0, 4, 0x10},
		{CEnvExplosion::SF_NO_FIREBALL, 5, 0x40},
		{0x40 | 0x80 | 0x100 | 0x200 | 0x400, 5, 0x04 | 0x20 | 0x80 | 0x08 | 0x02},
	};
	for (const Case &c : cases)
	{
		CEnvExplosion *pExplosion = MakeExplosion("100", c.m_nSpawnFlags);
		// Set after the spawn, so the flags byte has to be worked out from the mode at the time of
		// the call.
		pExplosion->m_nRenderMode = c.m_nRenderMode;
		EXPECT_EQ(pExplosion->ExplosionFlags(), c.m_nExpected) << c.m_nSpawnFlags << " mode " << c.m_nRenderMode;
	}
}

TEST_F(EnvExplosionTest, ASparkShowerSparksEveryTenthOfASecondForItsLife)
{
	AddPlayers(1);
	auto *pShower = static_cast<CShower *>(CreateEntityByName("spark_shower"));
	pShower->Spawn();
	EXPECT_GE(pShower->m_flSpeed, 0.5f);
	EXPECT_LE(pShower->m_flSpeed, 1.5f);
	EXPECT_NEAR(pShower->GetNextThink(), 1.6f, 0.015f) << "0.1 s";
	EXPECT_TRUE(pShower->ObjectCaps() & FCAP_NOT_SAVED);
	int bursts = 0;
	// m_flSpeed is the life left, and each think uses up 0.1 of it: 0.5 gives about 5 bursts and
	// 1.5 about 15. The limit of 20 ends the loop if the shower is never removed.
	while (!pShower->IsMarkedForDeletion() && bursts < 20)
	{
		pShower->SparkThink();
		++bursts;
	}
	EXPECT_GE(bursts, 5);
	EXPECT_LE(bursts, 15);
	for (const TempEntityLogEntry_t &entry : Sent())
		EXPECT_EQ(entry.m_Table, "DT_TESparks");
	EXPECT_EQ(Sent().size(), static_cast<size_t>(bursts));
}

TEST_F(EnvExplosionTest, ASparkShowerSlowsAtEachBounceAndEndsWhenNearlyStill)
{
	struct Case
	{
		bool m_bOnGround;
		Vector m_vecVelocity;
		Vector m_vecAfter;
		bool m_bLifeEnds;
	};
	// A bounce in the air keeps 0.6 of the velocity, one on the ground 0.1. In the last case 20
	// sideways falls to 2 and the shower counts as nearly still, while the 10 left in the case
	// before does not.
	const Case cases[] = {
		{false, Vector(100, 0, 50), Vector(60, 0, 30), false},
		{true, Vector(100, 0, 50), Vector(10, 0, 5), false},
		{true, Vector(20, 0, 50), Vector(2, 0, 5), true},
	};
	for (const Case &c : cases)
	{
		auto *pShower = static_cast<CShower *>(CreateEntityByName("spark_shower"));
		pShower->Spawn();
		if (c.m_bOnGround)
			pShower->AddFlag(FL_GROUNDED);
		pShower->SetAbsVelocity(c.m_vecVelocity);
		pShower->BounceTouch(nullptr);
		const Vector after = pShower->GetAbsVelocity();
		EXPECT_NEAR(after.x, c.m_vecAfter.x, 1e-4f);
		EXPECT_NEAR(after.z, c.m_vecAfter.z, 1e-4f);
		// The life is set to exactly 0 and not merely lowered, so comparing for equality is right
		// here.
		EXPECT_EQ(pShower->m_flSpeed == 0.0f, c.m_bLifeEnds);
	}
}
