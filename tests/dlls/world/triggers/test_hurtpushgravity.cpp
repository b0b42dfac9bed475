// Volumes that hurt, push and change gravity: the pace and amount of a hurt
// volume's passes (plain and doubling), the defaults of a point hurt, the sum of
// overlapping pushes, the push that acts once, players on ladders, and the
// restoring of a player's gravity factor.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/links/touchlink.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/triggers/pointhurt.h"
#include "dlls/world/triggers/targetchangegravity.h"
#include "dlls/world/triggers/touchedentities.h"
#include "dlls/world/triggers/triggerhurt.h"
#include "dlls/world/triggers/triggerpush.h"
#include "game_shared/takedamageinfo.h"
#include "support/pendinginputevents.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Records the damage it takes, with the tick it came at.
class CHurtProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CHurtProbe, CBaseEntity);
	// Does not call the base class, so a probe loses no health and can be hit any number of times.
	// Hits and forces are appended together, so index i in both lists means the same hit.
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		m_Hits.emplace_back(Tick(), info.GetDamage());
		m_Forces.push_back(info.GetDamageForce());
		return 1;
	}
	std::vector<std::pair<int, float>> m_Hits;
	std::vector<Vector> m_Forces;

private:
	// Gives 0 while there is no frame state instead of reading through a null pointer.
	static int Tick() { return g_pFrameState ? g_pFrameState->m_nTickCount : 0; }
};
ENTITY_FACTORY(test_hurt_probe, CHurtProbe);

class HurtPushGravityTest : public WorldTest
{
protected:
	CHurtProbe *Probe(const char *pszName)
	{
		auto *pProbe = Spawn<CHurtProbe>("test_hurt_probe", {{"targetname", pszName}});
		// Set after the spawn so that damage gets as far as OnTakeDamage, where it is recorded.
		pProbe->SetTakeDamage(DAMAGEMODE_FULL);
		return pProbe;
	}
	CTriggerHurt *Hurt(Keys keys)
	{
		// Spawn flag 64 admits any kind of entity, so the probe needs no NPC or client flag to be
		// hurt.
		return Spawn<CTriggerHurt>("trigger_hurt", {{"model", "*1"}, {"spawnflags", "64"}}, keys);
	}
	// Runs the ticks up to the tick, the probe touching the trigger on each while inside.
	void RunTouching(CBaseTrigger *pTrigger, CBaseEntity *pProbe, int tick, bool bInside)
	{
		// Each tick first runs the thinks due and then touches, so a touch can start passes in its
		// own tick. With bInside false this just lets time go by, and a tick already reached does
		// nothing.
		while (Tick() < tick)
		{
			RunTo(Tick() + 1);
			if (bInside)
				pTrigger->Touch(pProbe);
		}
	}
};
} // namespace

// Damage is a rate per second: 10 gives 5 for each half second. Half a second is 33 ticks, so the
// hits fall at 101, 134, 167, 200 and 233, and the run stops at 240, before the next one at 266.
TEST_F(HurtPushGravityTest, AHurtVolumeDeliversHalfItsDamageEveryHalfSecond)
{
	SetTick(100);
	CTriggerHurt *pHurt = Hurt({{"damage", "10"}, {"OnHurt", "log,Hurt,,0,-1"}});
	CHurtProbe *pProbe = Probe("victim");
	// The passes find their victims through the touch links, so the link is made by hand; Touch
	// alone would not put the probe among the entities touching the volume.
	pHurt->PhysicsAddTouchLink(pProbe);
	ASSERT_EQ(EntitiesTouching(pHurt), std::vector<CBaseEntity *>{pProbe});
	RunTouching(pHurt, pProbe, 240, true);
	const std::vector<std::pair<int, float>> expected = {{101, 5.0f}, {134, 5.0f}, {167, 5.0f}, {200, 5.0f},
														 {233, 5.0f}};
	EXPECT_EQ(pProbe->m_Hits, expected);
}

// The rate starts at 4 and doubles after a pass: 4, 8, 16, then 32 held at the cap of 20, and 20
// again. Each hit is half the rate, which gives 2, 4, 8, 10 and 10.
TEST_F(HurtPushGravityTest, DoublingClimbsToTheCapAndFallsBackThreeSecondsAfterTheLastVictim)
{
	SetTick(100);
	CTriggerHurt *pHurt = Hurt({{"damage", "4"}, {"damagecap", "20"}, {"damagemodel", "1"}});
	CHurtProbe *pProbe = Probe("victim");
	pHurt->PhysicsAddTouchLink(pProbe);
	// Tick 233 is that of the fifth pass, so the probe is unlinked right after a hit.
	RunTouching(pHurt, pProbe, 101 + 33 * 4, true);
	std::vector<float> amounts;
	for (const auto &[tick, amount] : pProbe->m_Hits)
		amounts.push_back(amount);
	EXPECT_EQ(amounts, (std::vector<float>{2, 4, 8, 10, 10}));
	EXPECT_EQ(pHurt->m_flDamage, 20.0f);

	// The victim leaves just after the last pass, before the next one.
	pProbe->m_Hits.clear();
	UnlinkToucher(pProbe, pHurt);
	ASSERT_TRUE(EntitiesTouching(pHurt).empty());
	const int left = Tick();
	// 190 ticks are about 2.85 s, still short of the 3 s.
	RunTouching(pHurt, pProbe, left + 190, false);
	EXPECT_EQ(pHurt->m_flDamage, 20.0f) << "still within 3 s of the last victim";
	// 3 s are 200 ticks. The 40 ticks on top are more than the 33 between two passes, so a pass
	// that can notice the elapsed time falls inside the run.
	RunTouching(pHurt, pProbe, left + 240, false);
	EXPECT_EQ(pHurt->m_flDamage, 4.0f) << "3 s after the last victim";
	EXPECT_EQ(pHurt->m_pfnThink, nullptr) << "the passes stop once it fell back";
}

// The input arrives before the first pass, so both hits use the new rate: 30 a second, 15 a hit.
// Without the doubling model an empty volume does not wait 3 s but stops at its first pass without
// a victim.
TEST_F(HurtPushGravityTest, ANewDamageRateStillLetsAnEmptyVolumeRest)
{
	SetTick(100);
	CTriggerHurt *pHurt = Hurt({{"damage", "10"}});
	CHurtProbe *pProbe = Probe("victim");
	pHurt->PhysicsAddTouchLink(pProbe);
	Fire(pHurt, "SetDamage", "30");
	RunTouching(pHurt, pProbe, 140, true);
	EXPECT_EQ(pProbe->m_Hits, (std::vector<std::pair<int, float>>{{101, 15.0f}, {134, 15.0f}}));
	UnlinkToucher(pProbe, pHurt);
	// The next pass is due at 167 and finds no link, so by 180 the think must be gone.
	RunTouching(pHurt, pProbe, 180, false);
	EXPECT_EQ(pHurt->m_pfnThink, nullptr) << "a pass that hurt nobody ends the passes";

	// The next toucher is hurt in the tick it touches.
	pHurt->PhysicsAddTouchLink(pProbe);
	pProbe->m_Hits.clear();
	// The touch at 181 starts the passes again and hurts at once. The following pass would be due
	// at 214, outside this run, so one hit is expected.
	RunTouching(pHurt, pProbe, 182, true);
	EXPECT_EQ(pProbe->m_Hits, (std::vector<std::pair<int, float>>{{181, 15.0f}}));
}

TEST_F(HurtPushGravityTest, AnEntityThatLeavesBetweenPassesTakesOneHalfRateHit)
{
	SetTick(100);
	CTriggerHurt *pHurt = Hurt({{"damage", "10"}});
	CHurtProbe *pPasser = Probe("passer");
	// No pass has run, so leaving itself deals the hit: half of the rate of 10, at tick 100.
	pHurt->EndTouch(pPasser);
	EXPECT_EQ(pPasser->m_Hits, (std::vector<std::pair<int, float>>{{100, 5.0f}}));
}

// Damage that is no finite number, from a key, "SetDamage" or "AddOutput", is
// refused as 0 with a warning naming the key, so no pass or leaving hit deals or
// pushes by a value that is not finite.
TEST_F(HurtPushGravityTest, AHurtVolumeRefusesDamageThatIsNotFinite)
{
	struct Case
	{
		Keys m_Keys;
		const char *m_pszInput;
		const char *m_pszValue;
		const char *m_pszWarnedKey;
	};
	// A null input means the bad value comes from the spawn keys alone. With "damagecap" the
	// damage itself is a good 10, and the cap is the value that must be refused.
	const Case cases[] = {
		{{{"damage", "nan"}}, nullptr, nullptr, "damage"},
		{{{"damage", "inf"}}, nullptr, nullptr, "damage"},
		{{{"damage", "-inf"}}, nullptr, nullptr, "damage"},
		{{{"damage", "10"}, {"damagecap", "inf"}, {"damagemodel", "1"}}, nullptr, nullptr, "damagecap"},
		{{{"damage", "10"}}, "SetDamage", "nan", "damage"},
		{{{"damage", "10"}}, "SetDamage", "-inf", "damage"},
		{{{"damage", "10"}}, "AddOutput", "damage inf", "damage"},
	};
	SetTick(100);
	for (const Case &c : cases)
	{
		std::string label;
		for (const auto &[pszKey, pszValue] : c.m_Keys)
			label += std::string(pszKey) + "=" + pszValue + " ";
		if (c.m_pszInput)
			label += std::string(c.m_pszInput) + "(" + c.m_pszValue + ")";
		SCOPED_TRACE(label);
		// Opened before the spawn, because a bad key is already reported while the keys are read.
		testsupport::CSpewCapture output;
		CTriggerHurt *pHurt = Hurt(c.m_Keys);
		if (c.m_pszInput)
			Fire(pHurt, c.m_pszInput, c.m_pszValue);
		CHurtProbe *pProbe = Probe("victim");
		// Covers the hit on leaving first, then the passes. The 40 ticks that follow are longer
		// than the 33 between passes, and count from the current tick because the clock is not set
		// back between cases.
		pHurt->EndTouch(pProbe);
		pHurt->PhysicsAddTouchLink(pProbe);
		RunTouching(pHurt, pProbe, Tick() + 40, true);
		EXPECT_TRUE(std::isfinite(pHurt->m_flDamage) && std::isfinite(pHurt->m_flDamageCap) &&
					std::isfinite(pHurt->m_flOriginalDamage));
		// Checks the hits there are. A damage of 0 may lead to none, which is accepted.
		for (size_t i = 0; i < pProbe->m_Hits.size(); ++i)
		{
			const Vector &force = pProbe->m_Forces[i];
			EXPECT_TRUE(std::isfinite(pProbe->m_Hits[i].second)) << "hit " << i;
			EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z)) << "hit " << i;
		}
		EXPECT_NE(output.Text().find(std::string("\"") + c.m_pszWarnedKey + "\" is not a finite number, using 0"),
				  std::string::npos)
			<< output.Text();
		// The link is undone before either end is removed, so the next case starts without
		// leftovers.
		UnlinkToucher(pProbe, pHurt);
		UTIL_Remove(pProbe);
		UTIL_Remove(pHurt);
	}
}

TEST_F(HurtPushGravityTest, APointHurtWithNeitherTargetNorRadiusHurtsTwoEveryTenthOfASecond)
{
	SetTick(100);
	auto *pAlone = Spawn<CPointHurt>("point_hurt", {{"spawnflags", "1"}});
	EXPECT_EQ(pAlone->m_flRadius, 128.0f);
	EXPECT_EQ(pAlone->m_nDamage, 2);
	EXPECT_FLOAT_EQ(pAlone->m_flDelay, 0.1f);

	CHurtProbe *pProbe = Probe("target");
	Spawn<CPointHurt>("point_hurt", {{"spawnflags", "1"}, {"DamageTarget", "target"}, {"Damage", "0"}});
	RunTo(100 + 34);
	// 34 ticks are about half a second. At 7 ticks a hit there is room for at least four.
	ASSERT_GE(pProbe->m_Hits.size(), 4u);
	for (size_t i = 0; i < pProbe->m_Hits.size(); ++i)
	{
		EXPECT_EQ(pProbe->m_Hits[i].second, 2.0f);
		if (i > 0)
		{
			// 0.1 s is 6.7 ticks, so two hits are at most 7 apart. This is an upper limit, and
			// extra hits from pAlone would not fail it.
			EXPECT_LE(pProbe->m_Hits[i].first - pProbe->m_Hits[i - 1].first, 7) << "hit " << i;
		}
	}
}

// "pushdir" holds angles, and a yaw of 90 points along +y. A speed of 0 becomes 100, so one push
// gives 100 and two give 200: the second adds to the base velocity instead of replacing it.
TEST_F(HurtPushGravityTest, OverlappingPushesAddTheirSpeeds)
{
	struct Case
	{
		int pushes;
		float expectedY;
	};
	for (const Case c : {Case{1, 100.0f}, Case{2, 200.0f}})
	{
		// A new crate for each case, so the push of the first case does not count in the second.
		CBaseEntity *pCrate = Spawn<CBaseEntity>("info_landmark", {{"targetname", "crate"}});
		pCrate->SetSolid(SOLIDTYPE_BOX);
		pCrate->SetMoveType(MOVETYPE_STEP);
		for (int i = 0; i < c.pushes; ++i)
		{
			auto *pPush = Spawn<CTriggerPush>("trigger_push", {{"model", "*1"}, {"spawnflags", "64"},
															   {"pushdir", "0 90 0"}, {"speed", "0"}});
			pPush->Touch(pCrate);
		}
		EXPECT_NEAR(pCrate->GetBaseVelocity().x, 0.0f, 1e-3f);
		EXPECT_NEAR(pCrate->GetBaseVelocity().y, c.expectedY, 1e-3f) << c.pushes << " pushes";
		EXPECT_TRUE(pCrate->GetFlags() & FL_HAS_BASE_VELOCITY);
	}
}

TEST_F(HurtPushGravityTest, APushWithANonFiniteKeyPushesAFiniteAmount)
{
	const Keys cases[] = {
		{{"speed", "nan"}, {"pushdir", "0 90 0"}},
		{{"speed", "inf"}, {"pushdir", "0 90 0"}},
		{{"speed", "100"}, {"pushdir", "0 nan 0"}},
		{{"speed", "100"}, {"pushdir", "-inf 90 0"}},
	};
	for (const Keys &keys : cases)
	{
		// Reads the first two keys for the label, so every case needs at least two.
		SCOPED_TRACE(keys.begin()[0].second + std::string(" / ") + keys.begin()[1].second);
		CBaseEntity *pCrate = Spawn<CBaseEntity>("info_landmark", {{"targetname", "crate"}});
		pCrate->SetSolid(SOLIDTYPE_BOX);
		pCrate->SetMoveType(MOVETYPE_STEP);
		auto *pPush = Spawn<CTriggerPush>("trigger_push", {{"model", "*1"}, {"spawnflags", "64"}}, keys);
		pPush->Touch(pCrate);
		const Vector push = pCrate->GetBaseVelocity();
		// The amount is left open; the rule tested is that no component of the push is NaN or
		// infinite.
		EXPECT_TRUE(std::isfinite(push.x) && std::isfinite(push.y) && std::isfinite(push.z))
			<< push.x << " " << push.y << " " << push.z;
	}
}

// Spawn flag 0x80: the first accepted touch changes the toucher's own velocity
// once (no base velocity), takes it off the ground only when the push is
// upward, and removes the trigger; a refused touch leaves the trigger.
TEST_F(HurtPushGravityTest, APushOnceChangesTheVelocityOnceAndRemovesTheTrigger)
{
	struct Case
	{
		const char *pszPushDir;
		Vector velocity;
		bool bLeavesGround;
	};
	// A pitch of -90 points straight up and 45 points down: 100 along it is 70.7107 forward and
	// -70.7107 in z. The push adds to the starting 30 in x, giving 100.7107 in the last row.
	const Case cases[] = {
		{"0 90 0", Vector(30, 100, 0), false},
		{"-90 0 0", Vector(30, 0, 100), true},
		{"45 0 0", Vector(30 + 70.7107f, 0, -70.7107f), false},
	};
	CBaseEntity *pFloor = Spawn<CBaseEntity>("func_wall", {{"model", "*1"}});
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszPushDir);
		CBaseEntity *pCrate = Spawn<CBaseEntity>("info_landmark", {{"targetname", "crate"}});
		pCrate->SetSolid(SOLIDTYPE_BOX);
		pCrate->SetMoveType(MOVETYPE_STEP);
		pCrate->SetAbsOrigin(Vector(0, 0, 8));
		pCrate->SetAbsVelocity(Vector(30, 0, 0));
		pCrate->SetGroundEntity(pFloor);
		auto *pPush = Spawn<CTriggerPush>("trigger_push", {{"model", "*1"},
														   {"spawnflags", "192"},
														   {"pushdir", c.pszPushDir},
														   {"speed", "100"}});
		// A toucher the push refuses does not use it up.
		CBaseEntity *pFixed = Spawn<CBaseEntity>("info_landmark", {{"targetname", "fixed"}});
		// MOVETYPE_NONE is what makes the push refuse this toucher.
		pFixed->SetSolid(SOLIDTYPE_BOX);
		pFixed->SetMoveType(MOVETYPE_NONE);
		pPush->Touch(pFixed);
		EXPECT_FALSE(pPush->IsMarkedForDeletion());

		// The spawn flags 192 are 128 + 64: push once, and admit everything.
		pPush->Touch(pCrate);
		const Vector velocity = pCrate->GetAbsVelocity();
		EXPECT_NEAR(velocity.x, c.velocity.x, 1e-3f);
		EXPECT_NEAR(velocity.y, c.velocity.y, 1e-3f);
		EXPECT_NEAR(velocity.z, c.velocity.z, 1e-3f);
		EXPECT_FALSE(pCrate->GetFlags() & FL_HAS_BASE_VELOCITY) << "no base velocity";
		EXPECT_EQ(pCrate->GetBaseVelocity(), Vector(0, 0, 0));
		EXPECT_EQ(pCrate->GetGroundEntity() == nullptr, c.bLeavesGround);
		// A push that adds to the velocity must not also move the crate; it was placed at z 8.
		EXPECT_NEAR(pCrate->GetAbsOrigin().z, 8.0f, 1e-3f) << "not lifted";
		EXPECT_TRUE(pPush->IsMarkedForDeletion());
		// The push goes by its own removal, so the two touchers are what is left to remove.
		UTIL_Remove(pCrate);
		UTIL_Remove(pFixed);
	}
}

// A player on a ladder is pushed only by a trigger with spawn flag 0x100;
// anything else that climbs, and a player off the ladder, always is.
TEST_F(HurtPushGravityTest, APlayerOnALadderIsPushedOnlyWithTheLadderFlag)
{
	EngineServer().SetMaxClients(1);
	EngineServer().Clients().Connect("tester", false);
	CBasePlayer *pPlayer = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->AddFlag(FL_PLAYER_CLIENT);
	pPlayer->SetSolid(SOLIDTYPE_BOX);
	CBaseEntity *pClimber = Spawn<CBaseEntity>("info_landmark", {{"targetname", "climber"}});
	pClimber->SetSolid(SOLIDTYPE_BOX);
	struct Case
	{
		bool bPlayer;
		MoveType_t moveType;
		const char *pszSpawnFlags;
		bool bPushed;
	};
	// The flags 320 are 256 + 64, the ladder flag with admit-everything; 64 lacks it. The last row
	// shows that the ladder flag does not help a player in noclip, who is not pushed at all.
	const Case cases[] = {
		{true, MOVETYPE_CLIMB, "64", false},
		{true, MOVETYPE_CLIMB, "320", true},
		{true, MOVETYPE_WALKING, "64", true},
		{true, MOVETYPE_WALKING, "320", true},
		{false, MOVETYPE_CLIMB, "64", true},
		{false, MOVETYPE_CLIMB, "320", true},
		{true, MOVETYPE_NOCLIP, "320", false},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pOther = c.bPlayer ? static_cast<CBaseEntity *>(pPlayer) : pClimber;
		SCOPED_TRACE(std::string(c.bPlayer ? "player" : "climber") + " move type " +
					 std::to_string(static_cast<int>(c.moveType)) + " flags " + c.pszSpawnFlags);
		pOther->SetMoveType(c.moveType);
		// The same player and climber serve all rows, so the base velocity and its flag from the
		// row before are cleared, or a refused push would look like an accepted one.
		pOther->SetBaseVelocity(Vector(0, 0, 0));
		pOther->RemoveFlag(FL_HAS_BASE_VELOCITY);
		// Angles of 0 point along +x, so the whole speed of 150 shows in x.
		auto *pPush = Spawn<CTriggerPush>(
			"trigger_push", {{"model", "*1"}, {"spawnflags", c.pszSpawnFlags}, {"pushdir", "0 0 0"}, {"speed", "150"}});
		pPush->Touch(pOther);
		EXPECT_NEAR(pOther->GetBaseVelocity().x, c.bPushed ? 150.0f : 0.0f, 1e-3f);
		EXPECT_EQ((pOther->GetFlags() & FL_HAS_BASE_VELOCITY) != 0, c.bPushed);
		UTIL_Remove(pPush);
	}
}

TEST_F(HurtPushGravityTest, ResetGravRestoresTheFactorChangeGravFound)
{
	EngineServer().SetMaxClients(1);
	EngineServer().Clients().Connect("tester", false);
	CBasePlayer *pPlayer = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	ASSERT_NE(pPlayer, nullptr);
	// The factor 0 is among the values to show that a remembered 0 is restored like any other.
	// Each pass has its own changer, so nothing remembered carries over.
	for (const float before : {0.5f, 0.0f, 1.0f})
	{
		auto *pChanger = Spawn<CTargetChangeGravity>("target_changegravity", {{"gravity", "3"}});
		pPlayer->m_flGravity = before;
		variant_t none;
		pChanger->AcceptInput("ChangeGrav", pPlayer, pPlayer, none, 0);
		EXPECT_EQ(pPlayer->m_flGravity, 3.0f);
		// The second ChangeGrav finds the factor 3 that the first one set. It must not remember
		// that 3, or ResetGrav would restore 3 instead of the earlier factor.
		pChanger->AcceptInput("ChangeGrav", pPlayer, pPlayer, none, 0);
		pChanger->AcceptInput("ResetGrav", pPlayer, pPlayer, none, 0);
		EXPECT_EQ(pPlayer->m_flGravity, before);
	}
	auto *pUnused = Spawn<CTargetChangeGravity>("target_changegravity", {{"gravity", "3"}});
	// Starts from 0.2 so that a reset which did nothing would be noticed.
	pPlayer->m_flGravity = 0.2f;
	variant_t none;
	pUnused->AcceptInput("ResetGrav", pPlayer, pPlayer, none, 0);
	EXPECT_EQ(pPlayer->m_flGravity, 0.0f) << "never changed: back to normal gravity";
}

// A remove volume deletes what it admits and says so once for each removal.
TEST_F(HurtPushGravityTest, ARemoveVolumeFiresOnRemoveForEachEntityItRemoves)
{
	auto *pRemove = Spawn<CTriggerRemove>("trigger_remove", {{"model", "*1"}, {"spawnflags", "64"}},
										  {{"OnRemove", "watcher,Removed,,0,-1"}});
	CHurtProbe *pFirst = Probe("first");
	CHurtProbe *pSecond = Probe("second");
	pRemove->Touch(pFirst);
	pRemove->Touch(pSecond);
	// Removal is put off: the entities are marked, and their pointers can still be read here.
	EXPECT_TRUE(pFirst->IsMarkedForDeletion());
	EXPECT_TRUE(pSecond->IsMarkedForDeletion());
	EXPECT_EQ(PendingInputEvents(), (std::vector<std::string>{"watcher.Removed", "watcher.Removed"}));
}
