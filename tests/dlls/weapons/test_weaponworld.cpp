// The weapon in the world: its clips at spawn, the second a dropped weapon
// waits before it can be picked up, respawned copies, the tables the owner
// receives, and the answers an NPC's range attack gets.
#include "weapontestfixture.h"

#include "../entities/sendroundtrip.h"

#include "dlls/ai/ai_condition.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/weapons/weaponlist/weaponlist.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "game_shared/ammodef.h"
#include "ostrum1/convar/convar.h"

#include <string>

extern SendPropTable DT_BaseCombatWeapon;

// Makes the vehicle creatable by name for the line-of-fire test at the end.
ENTITY_FACTORY(test_lof_vehicle, CDrivableTestVehicle);

TEST_F(WeaponTest, AClipLessScriptKeepsItsDefaultRoundsInTheWeapon)
{
	// The arguments are the clip size and the default rounds. A size of -1 means no clip, so the
	// 20 rounds go into m_iPrimaryAmmoCount and m_iClip1 stays at -1.
	CTestCombatWeapon *pWeapon = Weapon(-1, 20);
	EXPECT_EQ(pWeapon->m_iClip1, -1);
	EXPECT_EQ(pWeapon->m_iPrimaryAmmoCount, 20);
	EXPECT_FALSE(pWeapon->UsesClipsForAmmo1());
	EXPECT_TRUE(pWeapon->HasPrimaryAmmo()) << "without an owner the weapon's own rounds count";
}

TEST_F(WeaponTest, OnlyThePlayerCarryingTheWeaponReceivesItsClipsWithNoClipSentAsZero)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(-1, 20);
	pPlayer->Weapon_Equip(pWeapon);
	// Client slots count from 0 and player entities from 1, so entity 1 is client 0.
	const int owner = pPlayer->entindex() - 1;

	auto owned = RoundTrip(DT_BaseCombatWeapon, pWeapon, owner);
	ASSERT_TRUE(owned.count("LocalWeaponData.m_iClip1"));
	EXPECT_EQ(owned["LocalWeaponData.m_iClip1"].m_nValue, 0) << "clip -1 travels as 0";
	EXPECT_TRUE(owned.count("LocalActiveWeaponData.m_flNextPrimaryAttack"));
	// The sent handle holds more than the entity index; the mask 0x7FF keeps the low 11 bits,
	// which are the index.
	EXPECT_EQ(owned["m_hOwner"].m_nValue & 0x7FF, pPlayer->entindex());

	EXPECT_TRUE(owned.count("baseclass.m_nSequence")) << "a weapon sends what every animated entity sends";
	EXPECT_TRUE(owned.count("baseclass.baseclass.m_nModelIndex"));

	// The next client slot stands for someone who doesn't carry the weapon, and gets neither of
	// the two local tables.
	auto other = RoundTrip(DT_BaseCombatWeapon, pWeapon, owner + 1);
	EXPECT_FALSE(other.count("LocalWeaponData.m_iClip1"));
	EXPECT_FALSE(other.count("LocalActiveWeaponData.m_flNextPrimaryAttack"));

	CTestWeaponNPC *pNPC = NPC(Vector(0, 0, 0));
	CTestCombatWeapon *pNPCWeapon = Weapon(12, 12);
	pNPC->Weapon_Equip(pNPCWeapon);
	// m_iState arriving in each case shows that the weapon's table was sent, so the absent clip
	// was held back and not lost with the rest.
	for (int client : {ALL_CLIENTS, 0, 1})
	{
		auto values = RoundTrip(DT_BaseCombatWeapon, pNPCWeapon, client);
		EXPECT_FALSE(values.count("LocalWeaponData.m_iClip1")) << "an NPC's weapon sends its clips to nobody";
		EXPECT_TRUE(values.count("m_iState"));
	}
}

TEST_F(WeaponTest, ADroppedWeaponWaitsASecondBeforeItCanBeTouched)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	EXPECT_NE(pWeapon->m_pfnTouch, nullptr) << "a spawned weapon can be picked up";
	pPlayer->Weapon_Equip(pWeapon);
	EXPECT_EQ(pWeapon->m_pfnTouch, nullptr);
	// Equipping removes the touch function but leaves the carry state as it was; that state
	// changes in UpdateClientData, as the next test shows.
	EXPECT_EQ(pWeapon->m_iState, WEAPON_NOT_CARRIED);

	pWeapon->Drop(Vector(100, 0, 0));
	EXPECT_EQ(pWeapon->m_pfnTouch, nullptr);
	EXPECT_TRUE(pWeapon->IsRemoveable());
	// This is the flag that makes the multiplayer rules refuse a respawn, so a dropped weapon
	// doesn't leave a copy behind.
	EXPECT_TRUE(pWeapon->HasSpawnFlags(kWeaponFlagNoRespawn));
	EXPECT_EQ(pWeapon->GetOwner(), nullptr);
	// Think times are kept in whole ticks, so the check allows for a rounding of one 0.015-second
	// tick.
	EXPECT_NEAR(pWeapon->GetNextThink(), m_Globals.m_flCurTime + 1.0f, 0.015f);

	m_Globals.m_flCurTime += 1.0f;
	// The tick count has to move along with the time, since thinks come due by tick. Adding 0.5
	// rounds to the nearest: a time of 1.0 gives 66.67 + 0.5, cut to tick 67.
	m_Globals.m_nTickCount = static_cast<int>(m_Globals.m_flCurTime / 0.015f + 0.5f);
	pWeapon->PhysicsRunThink();
	EXPECT_NE(pWeapon->m_pfnTouch, nullptr);
}

TEST_F(WeaponTest, TakingAWeaponHeldInPlaceClearsItsHoldAndItsCarryState)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	pWeapon->AddSpawnFlags(kWeaponFlagStartConstrained);
	pPlayer->Weapon_Equip(pWeapon);
	EXPECT_FALSE(pWeapon->HasSpawnFlags(kWeaponFlagStartConstrained));
	EXPECT_EQ(pWeapon->GetOwner(), pPlayer);
	EXPECT_TRUE(pWeapon->IsFollowing());

	pPlayer->SetActiveWeapon(pWeapon);
	// The state is worked out afresh on each call: active while in hand, on target once
	// m_fOnTarget is set, and merely carried when no longer the active weapon. m_fOnTarget is
	// still 1 at the last check, so it counts only for the active weapon.
	pWeapon->UpdateClientData(pPlayer);
	EXPECT_EQ(pWeapon->m_iState, WEAPON_IS_ACTIVE);
	pPlayer->m_fOnTarget = 1;
	pWeapon->UpdateClientData(pPlayer);
	EXPECT_EQ(pWeapon->m_iState, WEAPON_IS_ONTARGET);
	pPlayer->SetActiveWeapon(nullptr);
	pWeapon->UpdateClientData(pPlayer);
	EXPECT_EQ(pWeapon->m_iState, WEAPON_IS_CARRIED_BY_PLAYER);
}

namespace
{
// One row of the respawn test. The delay is in seconds from the moment of taking, and isn't read
// when respawns is false.
struct RespawnCase
{
	const char *name;
	const char *rules;
	int weaponStay;
	bool respawns;
	float delay;
};

class RespawnTest : public WeaponTest, public ::testing::WithParamInterface<RespawnCase>
{
};
} // namespace

TEST_P(RespawnTest, ATakenWeaponLeavesAHiddenCopyThatAppearsAfterTheRulesDelay)
{
	const RespawnCase &c = GetParam();
	InitGameRules(c.rules);
	ASSERT_NE(g_pGameRules, nullptr);
	mp_weaponstay.SetValue(c.weaponStay);
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	pWeapon->SetAbsOrigin(Vector(10, 20, 30));
	// The new copy is detected by the list growing by one, so the count is taken after the
	// original weapon has joined.
	const int before = WeaponList().Count();

	pWeapon->CheckRespawn();
	// Put back right after the call it affects, before the early return and the assertions that
	// could leave the test.
	mp_weaponstay.SetValue(0);
	if (!c.respawns)
	{
		EXPECT_EQ(WeaponList().Count(), before);
		return;
	}
	ASSERT_EQ(WeaponList().Count(), before + 1);
	// New weapons join at the tail, so the loop runs through the whole list and leaves the last
	// element, the copy, in pCopy. The head is only a starting value.
	auto *pCopy = static_cast<CTestCombatWeapon *>(WeaponList().Element(WeaponList().Head()));
	for (CWeaponList::Index_t i = WeaponList().Head(); i != CWeaponList::INVALID_INDEX; i = WeaponList().Next(i))
		pCopy = static_cast<CTestCombatWeapon *>(WeaponList().Element(i));
	ASSERT_NE(pCopy, pWeapon);
	EXPECT_TRUE(pCopy->IsEffectActive(EF_HIDDEN));
	EXPECT_EQ(pCopy->m_pfnTouch, nullptr);
	EXPECT_FLOAT_EQ(pCopy->GetAbsOrigin().x, 10.0f);
	EXPECT_NEAR(pCopy->GetNextThink(), m_Globals.m_flCurTime + c.delay, 0.015f) << "a delay added to now";

	m_Globals.m_flCurTime += c.delay;
	// The extra tick makes sure that rounding can't leave the think still in the future. At a time
	// of 20.0 the sum is 1333.33 + 0.5, cut to 1333, plus 1 gives tick 1334.
	m_Globals.m_nTickCount = static_cast<int>(m_Globals.m_flCurTime / 0.015f + 0.5f) + 1;
	pCopy->PhysicsRunThink();
	EXPECT_FALSE(pCopy->IsEffectActive(EF_HIDDEN)) << "the copy materializes";
	EXPECT_NE(pCopy->m_pfnTouch, nullptr);
}

// Single player makes no copy at all. In multiplayer the copy waits 20 seconds, but with weapon
// stay on it is due at once; even then it starts out hidden and appears through its think.
INSTANTIATE_TEST_SUITE_P(
	Rules, RespawnTest,
	::testing::Values(RespawnCase{"SinglePlayer", "CSingleplayRules", 0, false, 0.0f},
					  RespawnCase{"Multiplayer", "CMultiplayRules", 0, true, 20.0f},
					  RespawnCase{"WeaponStay", "CMultiplayRules", 1, true, 0.0f}),
	[](const ::testing::TestParamInfo<RespawnCase> &info) { return std::string(info.param.name); });

TEST_F(WeaponTest, ADroppedWeaponIsNeverRespawnedByTheMultiplayerRules)
{
	InitGameRules("CMultiplayRules");
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	// The same weapon is asked about twice with only this flag changed, so the flag alone decides
	// the answer.
	pWeapon->AddSpawnFlags(kWeaponFlagNoRespawn);
	EXPECT_EQ(g_pGameRules->WeaponShouldRespawn(pWeapon), GR_WEAPON_RESPAWN_NO);
	pWeapon->RemoveSpawnFlags(kWeaponFlagNoRespawn);
	EXPECT_EQ(g_pGameRules->WeaponShouldRespawn(pWeapon), GR_WEAPON_RESPAWN_YES);
}

namespace
{
struct RangeCase
{
	const char *name;
	float dot;
	float distance;
	int rounds;
	int condition;
};

class RangeConditionTest : public WeaponTest, public ::testing::WithParamInterface<RangeCase>
{
};
} // namespace

TEST_P(RangeConditionTest, AnNPCsRangeAttackMeetsTheConditionOfItsDistanceFacingAndAmmunition)
{
	const RangeCase &c = GetParam();
	CTestWeaponNPC *pNPC = NPC(Vector(0, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	pNPC->Weapon_Equip(pWeapon);
	// The clip is set after equipping, so the row's round count is what the condition check sees.
	pWeapon->m_iClip1 = c.rounds;
	EXPECT_EQ(pWeapon->WeaponRangeAttack1Condition(c.dot, c.distance), c.condition);
}

// Each failing row spoils one input and keeps the others good, so its condition can have only one
// cause. For example, 500 units with 12 rounds passes at a dot of 0.9 and fails at 0.4 as not
// facing.
INSTANTIATE_TEST_SUITE_P(
	Targets, RangeConditionTest,
	::testing::Values(RangeCase{"TooClose", 1.0f, 40.0f, 12, COND_TOO_CLOSE_TO_ATTACK},
					  RangeCase{"TooFar", 1.0f, 1025.0f, 12, COND_TOO_FAR_TO_ATTACK},
					  RangeCase{"NotFacing", 0.4f, 500.0f, 12, COND_NOT_FACING_ATTACK},
					  RangeCase{"InRange", 0.9f, 500.0f, 12, COND_CAN_RANGE_ATTACK1},
					  RangeCase{"NoAmmunition", 1.0f, 500.0f, 0, COND_NO_PRIMARY_AMMO}),
	[](const ::testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

TEST_F(WeaponTest, AnNPCsLineOfFireIsBlockedByAFriendButNotByAnEnemy)
{
	CTestWeaponNPC *pNPC = NPC(Vector(-200, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	pNPC->Weapon_Equip(pWeapon);
	const Vector target(-200, 300, 36);
	// With nobody in between the line is open, which makes it the baseline for the checks that
	// follow.
	EXPECT_TRUE(pWeapon->WeaponLOSCondition(pNPC->GetAbsOrigin(), target, true));

	// Stands at y = 150, halfway along the line from y = 0 to y = 300. Besides returning false,
	// the call leaves a condition on the NPC that tells what kind of obstacle it met.
	CTestCombatCharacter *pInTheWay = Character(Vector(-200, 150, 0));
	EXPECT_FALSE(pWeapon->WeaponLOSCondition(pNPC->GetAbsOrigin(), target, true));
	EXPECT_TRUE(pNPC->HasCondition(COND_WEAPON_BLOCKED_BY_FRIEND));

	// Hatred turns the same character, still in the same place, from a friend into an enemy, and
	// that alone opens the line.
	pNPC->AddEntityRelationship(pInTheWay, D_HT, 0);
	EXPECT_TRUE(pWeapon->WeaponLOSCondition(pNPC->GetAbsOrigin(), target, true));

	// The wall at x = 100 hides a target beyond it.
	EXPECT_FALSE(pWeapon->WeaponLOSCondition(Vector(0, -200, 0), Vector(200, -200, 36), true));
	// A wall is reported as blocked sight, not as a friend in the way, and the NPC also remembers
	// what obstructed it.
	EXPECT_TRUE(pNPC->HasCondition(COND_WEAPON_SIGHT_OCCLUDED));
	EXPECT_NE(pNPC->GetObstruction(), nullptr);
}

TEST_F(WeaponTest, AVehicleInAnNPCsLineOfFireCountsAsItsDriver)
{
	CTestWeaponNPC *pNPC = NPC(Vector(-200, 0, 0));
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	pNPC->Weapon_Equip(pWeapon);
	auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_lof_vehicle"));
	pVehicle->SetSolid(SOLIDTYPE_BOX);
	// The box is 64 units wide and centred on the line, so it covers y = 118 to 182 between the
	// NPC and the target.
	pVehicle->SetSize(Vector(-32, -32, 0), Vector(32, 32, 72));
	pVehicle->SetAbsOrigin(Vector(-200, 150, 0));
	const Vector target(-200, 300, 36);

	// Empty, it is any obstacle.
	EXPECT_FALSE(pWeapon->WeaponLOSCondition(pNPC->GetAbsOrigin(), target, true));
	EXPECT_TRUE(pNPC->HasCondition(COND_WEAPON_SIGHT_OCCLUDED));
	EXPECT_EQ(pNPC->GetObstruction(), pVehicle);

	CTestCombatPlayer *pDriver = Player();
	// The driver is put far from the line, so only the link through the vehicle can bring them
	// into the result.
	pDriver->SetAbsOrigin(Vector(-400, -400, 0));
	pVehicle->m_pDriver = pDriver;
	// The condition set by the empty vehicle stays on the NPC until it is cleared; without this
	// the later check that it is absent would fail.
	pNPC->ClearCondition(COND_WEAPON_SIGHT_OCCLUDED);
	EXPECT_FALSE(pWeapon->WeaponLOSCondition(pNPC->GetAbsOrigin(), target, true));
	EXPECT_TRUE(pNPC->HasCondition(COND_WEAPON_BLOCKED_BY_FRIEND));
	EXPECT_FALSE(pNPC->HasCondition(COND_WEAPON_SIGHT_OCCLUDED));

	// The hatred is for the driver and not for the vehicle, yet it opens the line while the
	// vehicle stays where it is.
	pNPC->AddEntityRelationship(pDriver, D_HT, 0);
	EXPECT_TRUE(pWeapon->WeaponLOSCondition(pNPC->GetAbsOrigin(), target, true));
}
