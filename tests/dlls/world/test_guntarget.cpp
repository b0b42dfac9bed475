// func_guntarget: placement on its first corner, starting and stopping, the
// walk from corner to corner, and damage: whole points only, death at 0 with
// "OnDeath", never at a health of 0.
#include "dlls/world/worldtestfixture.h"
#include "worldsave.h"
#include "support/expectnear.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/world/guntarget.h"
#include "dlls/world/paths/pathcorner.h"
#include "game_shared/takedamageinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// These tests build a short path of three corners, send a brush target along it and read back its
// position, state flags and queued outputs. SetUp lays the path g1, g2, g3 as two legs of 100
// units at a right angle, and it has to run before Target, whose "target" key names g1. A test
// then starts the target through an input, moves time on with StepFor and looks at the result.
// Outputs are addressed to "watcher" and are checked in the event queue as "watcher.Passed" or
// "watcher.Died".
class GunTargetTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		Spawn<CPathCorner>("path_corner", {{"targetname", "g1"}, {"origin", "0 0 64"}, {"target", "g2"}});
		Spawn<CPathCorner>("path_corner", {{"targetname", "g2"}, {"origin", "100 0 64"}, {"target", "g3"},
										   {"OnPass", "watcher,Passed,,0,-1"}});
		Spawn<CPathCorner>("path_corner", {{"targetname", "g3"}, {"origin", "100 100 64"}, {"wait", "2"}});
	}
	// The extra keys go in beside the defaults and take their place where the names match:
	// {"health", "0"} gives a target without health instead of one with 10. Activation is done
	// here, once the corners exist.
	CGunTarget *Target(Keys extra = {})
	{
		auto *pTarget = Spawn<CGunTarget>(
			"func_guntarget", {{"model", "*1"}, {"target", "g1"}, {"health", "10"}, {"OnDeath", "watcher,Died,,0,-1"}},
			extra);
		pTarget->Activate();
		return pTarget;
	}
	// The target stands in as its own inflictor and attacker, so no second entity is needed. The
	// call goes straight to the damage handler.
	static void Hurt(CGunTarget *pTarget, float damage)
	{
		pTarget->OnTakeDamage(CTakeDamageInfo(pTarget, pTarget, damage, DMG_BULLET));
	}
	static void StepFor(CBaseEntity *pEntity, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
			StepPusher(pEntity);
	}
};
} // namespace

TEST_F(GunTargetTest, SpawnedItWaitsOnItsFirstCornerAndCannotBeHurt)
{
	CGunTarget *pTarget = Target();
	ExpectNear(pTarget->GetAbsOrigin(), Vector(0, 0, 64));
	EXPECT_EQ(pTarget->m_takedamage, DAMAGEMODE_IMMUNE);
	EXPECT_FALSE(pTarget->m_on);
	EXPECT_EQ(pTarget->m_iMaxHealth, 10);
	EXPECT_EQ(pTarget->m_flSpeed, 100.0f);
	EXPECT_EQ(pTarget->Classify(), 15);
	EXPECT_EQ(pTarget->BloodColor(), -1);
	EXPECT_TRUE(pTarget->GetFlags() & FL_CHARACTER_NPC);
	ExpectNear(pTarget->BodyTarget(Vector(500, 0, 0)), Vector(0, 0, 64));
}

TEST_F(GunTargetTest, StartedItTravelsCornerToCornerWaitingWhereTheCornerSays)
{
	CGunTarget *pTarget = Target();
	Fire(pTarget, "Start");
	EXPECT_TRUE(pTarget->m_on);
	EXPECT_EQ(pTarget->m_takedamage, DAMAGEMODE_FULL);
	EXPECT_TRUE(pTarget->GetFlags() & FL_AUTOAIM_TARGET);
	// G1 is where it stands: passed at once with no wait, on toward g2.
	ExpectNear(pTarget->GetLocalVelocity(), Vector(100, 0, 0));
	// 100 units at 100 a second take 1 s. With ticks of 0.015 s, 66 ticks are only 0.99 s, so 67
	// (1.005 s) is the first count that gets past g2.
	StepFor(pTarget, 67);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Passed"}) << "g2 passed without a stop";
	ExpectNear(pTarget->GetLocalVelocity(), Vector(0, 100, 0));
	StepFor(pTarget, 67);
	ExpectNear(pTarget->GetLocalOrigin(), Vector(100, 100, 64));
	// During a wait the move-done time marks the end of the wait, not of a leg. The tolerance of
	// 0.02 s leaves room for one tick of 0.015 s.
	EXPECT_NEAR(pTarget->m_flMoveDoneTime - pTarget->m_flLocalTime, 2.0f, 0.02f) << "g3's wait";
	// 140 ticks are 2.1 s, enough to outlast the wait of 2 s and find that the path has ended.
	StepFor(pTarget, 140);
	EXPECT_FALSE(pTarget->m_on) << "no corner after g3";
	EXPECT_EQ(pTarget->m_takedamage, DAMAGEMODE_IMMUNE);
}

TEST_F(GunTargetTest, ALoadedTargetCarriesOnFromWhereItWasSaved)
{
	struct Case
	{
		const char *pszWhat;
		bool bStart;
		int ticks;
		// The place expected after the load: 30 ticks are 0.45 s, or 45 units at 100 a second,
		// while 140 ticks are 2.1 s, which is two legs of 1 s and then 0.1 s of g3's wait.
		Vector origin;
	};
	// Waiting on its first corner; half way to g2; waiting 2 s on g3.
	const Case cases[] = {
		{"not started", false, 0, Vector(0, 0, 64)},
		{"on its way to g2", true, 30, Vector(45, 0, 64)},
		{"waiting on g3", true, 140, Vector(100, 100, 64)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		CGunTarget *pTarget = Target({{"targetname", "gt"}});
		if (c.bStart)
			Fire(pTarget, "Start");
		StepFor(pTarget, c.ticks);
		// Copied before the save, so the comparison below needs nothing from the entity that
		// existed before the load.
		const Vector velocity = pTarget->GetLocalVelocity();
		// Drops outputs still waiting, such as g2's OnPass in the 140-tick case, before the world
		// is saved.
		g_InputEventQueue.Clear();
		CWorldSave save;
		save.SaveLoadAndActivate();

		auto *pLoaded = dynamic_cast<CGunTarget *>(gEntList.FindEntityByName(nullptr, "gt"));
		ASSERT_NE(pLoaded, nullptr);
		ExpectNear(pLoaded->GetLocalOrigin(), c.origin);
		ExpectNear(pLoaded->GetLocalVelocity(), velocity);
		EXPECT_EQ(pLoaded->m_on, c.bStart);
		// The loaded target must be gone before the next round, or the search for "gt" could
		// return this one.
		UTIL_Remove(pLoaded);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(GunTargetTest, DamageCountsInWholePointsAndKillsOnceAtZero)
{
	struct Case
	{
		const char *pszWhat;
		const char *pszHealth;
		float flDamage;
		// The health left after one hit. The fraction of the damage is cut off, not rounded: 2.7
		// counts as 2 and leaves 8 of 10, and 0.9 counts as 0.
		int health;
		bool bDies;
	};
	const Case cases[] = {
		{"a fraction below 1 does nothing", "10", 0.9f, 10, false},
		{"2.7 takes 2", "10", 2.7f, 8, false},
		{"the rest of the health kills", "10", 10.0f, 0, true},
		{"health 0 never dies", "0", 50.0f, 0, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		g_InputEventQueue.Clear();
		CGunTarget *pTarget = Target({{"health", c.pszHealth}});
		// An idle target is immune, so it has to be started before a hit can count.
		Fire(pTarget, "Start");
		Hurt(pTarget, c.flDamage);
		EXPECT_EQ(pTarget->GetHealth(), c.health);
		// Death also switches the target off, while one that had no health to lose keeps running.
		EXPECT_EQ(pTarget->m_on, !c.bDies);
		const std::vector<std::string> events = PendingEvents();
		EXPECT_EQ(std::count(events.begin(), events.end(), "watcher.Died"), c.bDies ? 1 : 0);
	}
}

TEST_F(GunTargetTest, ToggleStartsAndStopsAndStartWithoutACornerOnlyMakesItShootable)
{
	CGunTarget *pTarget = Target();
	Fire(pTarget, "Toggle");
	EXPECT_TRUE(pTarget->m_on);
	Fire(pTarget, "Toggle");
	EXPECT_FALSE(pTarget->m_on);
	ExpectNear(pTarget->GetLocalVelocity(), Vector(0, 0, 0));
	// A move-done time of -1 means that no end of a move is pending, so a stopped target does not
	// go on to the next corner by itself.
	EXPECT_EQ(pTarget->m_flMoveDoneTime, -1.0f);

	auto *pLone = Spawn<CGunTarget>("func_guntarget", {{"model", "*1"}, {"health", "5"}});
	pLone->Activate();
	// 3 lies below the spawned 5, so a start that refilled the health would show.
	pLone->SetHealth(3);
	Fire(pLone, "Start");
	EXPECT_EQ(pLone->m_takedamage, DAMAGEMODE_FULL);
	EXPECT_FALSE(pLone->m_on);
	EXPECT_EQ(pLone->GetHealth(), 3) << "no corner, no fresh health";
}

TEST_F(GunTargetTest, SpawnFlagOneStartsItAfterAFewTicks)
{
	CGunTarget *pTarget = Target({{"spawnflags", "1"}});
	// 19 ticks are 0.285 s and 21 ticks are 0.315 s, so the two checks close in on a start at
	// about 0.3 s.
	StepFor(pTarget, 19);
	EXPECT_FALSE(pTarget->m_on);
	StepFor(pTarget, 2);
	EXPECT_TRUE(pTarget->m_on);
}
