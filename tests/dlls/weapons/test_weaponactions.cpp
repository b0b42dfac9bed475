// The weapon in a player's hand: catching up on shots a fast weapon owes, a
// fresh press that fires once, empty clicks that lead to a reload or a switch,
// reloads whole and one round at a time, and holstering.
#include "weapontestfixture.h"

#include "dlls/gameinterface/gamerules/singleplayrules.h"

#include "dlls/player/movehelperserver.h"
#include "game_shared/usercmd/usercmd.h"
#include "game_shared/ammodef.h"
#include "interfaces/usercmdcoding.h"

#include <string>
#include <vector>

namespace
{
// A player whose aim the test sets, keeping the cone each shot asked it for and
// the direction the shot took.
class CAimRecordingPlayer : public CTestCombatPlayer
{
public:
	CLASS_ALIASES(CAimRecordingPlayer, CTestCombatPlayer);
	// Records the cone asked for but ignores it in the answer: the aim is whatever the test has
	// set.
	Vector AutoaimDeflection(float scale) override
	{
		m_Cones.push_back(scale);
		return m_vecAim;
	}
	void FireBullets(const bulletsdesc_t &info) override
	{
		// Noted before the base class handles the shot, so the direction is kept as the weapon
		// passed it.
		m_Directions.push_back(info.direction);
		BaseClass::FireBullets(info);
	}
	// Points along +y, so a shot that took the +x forward of a player with zero angles would be
	// noticed.
	Vector m_vecAim{0.0f, 1.0f, 0.0f};
	std::vector<float> m_Cones;
	std::vector<Vector> m_Directions;
};

// The rounds loaded beforehand, the shots expected in a single volley and the rounds left after
// it.
struct CatchUpCase
{
	int clip;
	int shots;
	int clipLeft;
};

class CatchUpTest : public WeaponTest, public ::testing::WithParamInterface<CatchUpCase>
{
};
} // namespace

TEST_P(CatchUpTest, AFastWeaponFiresTheShotsItOwesUpToItsClip)
{
	const CatchUpCase &c = GetParam();
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pWeapon->m_flFireRate = 0.1f;
	pPlayer->Weapon_Equip(pWeapon);
	pWeapon->m_iClip1 = c.clip;
	// With a shot every 0.1 s the ones owed were due 0.35, 0.25, 0.15 and 0.05 s ago, four in all,
	// and the next falls 0.05 s from now.
	pWeapon->m_flNextPrimaryAttack = m_Globals.m_flCurTime - 0.35f;
	pWeapon->PrimaryAttack();
	// The owed shots leave together as one volley, not as one volley each.
	ASSERT_EQ(pPlayer->m_Volleys.size(), 1u);
	EXPECT_EQ(pPlayer->m_Volleys[0], c.shots);
	EXPECT_EQ(pWeapon->m_iClip1, c.clipLeft);
	// The same for both clips: a clip of 2 fires only two of the four shots, yet the attack time
	// moves past all of them, so the rest are not owed later.
	EXPECT_NEAR(pWeapon->m_flNextPrimaryAttack, m_Globals.m_flCurTime + 0.05f, 1e-4f);
}

ENTITY_FACTORY(test_aim_player, CAimRecordingPlayer);

TEST_F(WeaponTest, AShotFliesWhereThePlayersAutoaimPointsWithinFiveDegrees)
{
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	EngineServer().Clients().Connect("player1", false);
	auto *pPlayer = static_cast<CAimRecordingPlayer *>(CreateEntityByName("test_aim_player", 1));
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pPlayer->Weapon_Equip(pWeapon);
	// Due exactly now, so a single shot is owed and one direction is recorded.
	pWeapon->m_flNextPrimaryAttack = m_Globals.m_flCurTime;
	pWeapon->PrimaryAttack();
	// The sine of five degrees, asked for once.
	EXPECT_EQ(pPlayer->m_Cones, std::vector<float>{0.08715574f});
	EXPECT_EQ(pPlayer->m_Directions, std::vector<Vector>{Vector(0.0f, 1.0f, 0.0f)});
}

// A clip of 30 covers the four shots owed and keeps 26; a clip of 2 limits the volley to two and
// ends empty.
INSTANTIATE_TEST_SUITE_P(Clips, CatchUpTest, ::testing::Values(CatchUpCase{30, 4, 26}, CatchUpCase{2, 2, 0}));

TEST_F(WeaponTest, AFreshPressFiresExactlyOneShot)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pWeapon->m_flFireRate = 0.1f;
	pPlayer->Weapon_Equip(pWeapon);
	pPlayer->SetActiveWeapon(pWeapon);
	// A full second behind at a shot every 0.1 s would owe about ten shots; the fresh press must
	// discard that debt.
	pWeapon->m_flNextPrimaryAttack = m_Globals.m_flCurTime - 1.0f;
	pPlayer->m_nButtons = BUTTON_ATTACK;
	// The button is both held and newly pressed. The second is what tells a fresh press from fire
	// that has been going on.
	pPlayer->m_afButtonPressed = BUTTON_ATTACK;
	pWeapon->ItemPostFrame();
	ASSERT_EQ(pPlayer->m_Volleys.size(), 1u);
	EXPECT_EQ(pPlayer->m_Volleys[0], 1);
	EXPECT_EQ(pWeapon->m_iClip1, 29);
}

TEST_F(WeaponTest, AReloadWithAFullClipAndReserveDoesNothing)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pPlayer->Weapon_Equip(pWeapon);
	pPlayer->SetAmmoCount(100, GetGameAmmoDef()->Index("Mana"));
	// Refused because the clip has no room: the reserve of 100 shows that a lack of ammo is not
	// the cause.
	EXPECT_FALSE(pWeapon->Reload());
	EXPECT_FALSE(pWeapon->m_bInReload);
}

TEST_F(WeaponTest, AReloadFillsTheClipFromTheReserveWhenItEnds)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pPlayer->Weapon_Equip(pWeapon);
	int mana = GetGameAmmoDef()->Index("Mana");
	pPlayer->SetAmmoCount(10, mana);
	pWeapon->m_iClip1 = 25;
	// Starting a reload moves no ammo; the clip is still 25 until CheckReload ends it.
	EXPECT_TRUE(pWeapon->Reload());
	EXPECT_TRUE(pWeapon->m_bInReload);
	EXPECT_EQ(pWeapon->m_iClip1, 25);
	pWeapon->CheckReload();
	EXPECT_FALSE(pWeapon->m_bInReload);
	// The clip lacks 5 of its 30 rounds, so 5 of the 10 in reserve move over and 5 remain.
	EXPECT_EQ(pWeapon->m_iClip1, 30);
	EXPECT_EQ(pPlayer->GetAmmoCount(mana), 5);
}

TEST_F(WeaponTest, APlayerSelectsACarriedWeaponAndSwitchesBackToTheLastOne)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pFirst = Weapon(8, 8);
	CTestCombatWeapon *pSecond = Weapon(8, 8);
	// Both weapons have the same class name, so the subtype is what tells them apart when
	// selecting.
	pSecond->SetSubType(1);
	pPlayer->Weapon_Equip(pFirst);
	pPlayer->Weapon_Equip(pSecond);
	pPlayer->SetActiveWeapon(pFirst);

	pPlayer->SelectItem("weapon_combattest", 1);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pSecond);
	EXPECT_EQ(pPlayer->m_hLastWeapon.Get(), pFirst) << "the weapon left is remembered";

	// Going back swaps the two roles, so repeating it would alternate between the weapons.
	pPlayer->SelectLastItem();
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pFirst);
	EXPECT_EQ(pPlayer->m_hLastWeapon.Get(), pSecond);

	// Selecting the weapon already held must have no effect, or it would be remembered as the last
	// one and pSecond would be lost.
	pPlayer->SelectItem("weapon_combattest", 0);
	EXPECT_EQ(pPlayer->m_hLastWeapon.Get(), pSecond) << "the weapon in hand is not selected again";
	// An unknown class name and a null one are both ignored.
	pPlayer->SelectItem("weapon_missing", 0);
	pPlayer->SelectItem(nullptr, 0);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pFirst);

	// A command names the weapon by its entity index; an index of no weapon selects nothing.
	IMoveHelperServer *pMoveHelper = GetServerMoveHelper();
	// The move helper is shared, so the host player is set for these commands and cleared again at
	// the end.
	pMoveHelper->SetHostPlayer(pPlayer);
	CUserCmd command;
	command.m_iWeaponSelect = pSecond->entindex();
	command.m_iWeaponSubtype = 1;
	pPlayer->PlayerRunCommand(&command, pMoveHelper);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pSecond);
	// The player's own index belongs to a live entity that is no weapon, so the command has to
	// check the kind of entity, not just that one exists.
	command.m_iWeaponSelect = pPlayer->entindex();
	command.m_iWeaponSubtype = 0;
	pPlayer->PlayerRunCommand(&command, pMoveHelper);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pSecond);
	pMoveHelper->SetHostPlayer(nullptr);
}

namespace
{
// Single-player rules that count the switches weapons ask for.
class CSwitchCountingRules final : public CSingleplayRules
{
public:
	// Only counts the request and reports success; no weapon changes hands.
	bool SwitchToNextBestWeapon(CBaseCombatCharacter *, CBaseCombatWeapon *) override
	{
		++m_nSwitches;
		return true;
	}
	int m_nSwitches = 0;
};

struct EmptyCase
{
	// Becomes part of the test's name, so it may hold only letters, digits and underscores.
	const char *name;
	int reserve;
	// What the second command should lead to: a reload, or else the number of switches given next.
	bool reloads;
	int switches;
};

class EmptyClickTest : public WeaponTest, public ::testing::WithParamInterface<EmptyCase>
{
};
} // namespace

TEST_P(EmptyClickTest, AnEmptyWeaponClicksOnceThenReloadsOrSwitches)
{
	const EmptyCase &c = GetParam();
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	// The pointer is kept so that the switch count can be read at the end.
	auto *pRules = new CSwitchCountingRules();
	CTestCombatWeapon *pWeapon = WeaponInHand(pPlayer, 12, 12);
	pWeapon->m_iClip1 = 0;
	pPlayer->SetAmmoCount(c.reserve, GetGameAmmoDef()->Index("Mana"));
	// Both attacks are long due, so no waiting time hides the empty click.
	pWeapon->m_flNextPrimaryAttack = m_Globals.m_flCurTime - 1.0f;
	pWeapon->m_flNextSecondaryAttack = m_Globals.m_flCurTime - 1.0f;
	// Held without being newly pressed, as when a player keeps firing until the clip runs dry.
	pPlayer->m_nButtons = BUTTON_ATTACK;

	pWeapon->ItemPostFrame();
	EXPECT_TRUE(pWeapon->m_bFireOnEmpty) << "the first command only clicks";
	// The next click is put off by half a second, so a held button does not click in every
	// command.
	EXPECT_FLOAT_EQ(pWeapon->m_flNextEmptySoundTime, m_Globals.m_flCurTime + 0.5f);
	EXPECT_FALSE(pWeapon->m_bInReload);

	// A small step on, far less than the half second, so the second command acts without clicking
	// again.
	m_Globals.m_flCurTime += 0.015f;
	pWeapon->ItemPostFrame();
	EXPECT_FALSE(pWeapon->m_bFireOnEmpty);
	EXPECT_EQ(pWeapon->m_bInReload, c.reloads);
	// A reserve of 10 gives a reload and no switch; a reserve of 0 gives no reload and one switch.
	EXPECT_EQ(pRules->m_nSwitches, c.switches);
	EXPECT_TRUE(pPlayer->m_Volleys.empty());
}

INSTANTIATE_TEST_SUITE_P(Reserves, EmptyClickTest,
						 ::testing::Values(EmptyCase{"NoReserve", 0, false, 1}, EmptyCase{"Reserve", 10, true, 0}),
						 [](const ::testing::TestParamInfo<EmptyCase> &info) { return std::string(info.param.name); });

TEST_F(WeaponTest, ASinglyReloadingWeaponLoadsOneRoundPerReload)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = WeaponInHand(pPlayer, 6, 6);
	pWeapon->m_bReloadsSingly = true;
	pWeapon->m_iClip1 = 2;
	const int mana = GetGameAmmoDef()->Index("Mana");
	pPlayer->SetAmmoCount(3, mana);

	ASSERT_TRUE(pWeapon->Reload());
	std::vector<int> clips;
	// Stops when the reload ends. The limit of six keeps the test finite should it not end.
	for (int command = 0; command < 6 && pWeapon->m_bInReload; ++command)
	{
		pWeapon->CheckReload();
		clips.push_back(pWeapon->m_iClip1);
	}
	// Starting from 2 with 3 in reserve, three calls load a round each. The fourth finds the
	// reserve empty, ends the reload and leaves the clip at 5 of 6.
	EXPECT_EQ(clips, (std::vector<int>{3, 4, 5, 5}));
	EXPECT_FALSE(pWeapon->m_bInReload);
	EXPECT_EQ(pPlayer->GetAmmoCount(mana), 0);
}

TEST_F(WeaponTest, UnderWaterAWeaponThatCannotFireThereClicksAndWaits)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = WeaponInHand(pPlayer, 12, 12);
	pPlayer->m_nWaterLevel = 3;
	// Both buttons are held to show which one wins: the blocked shot ends the command before the
	// reload is looked at.
	pPlayer->m_nButtons = BUTTON_ATTACK | BUTTON_RELOAD;
	// Five of twelve rounds and ten in reserve leave room for a reload, so its absence below comes
	// from the water.
	pWeapon->m_iClip1 = 5;
	pPlayer->SetAmmoCount(10, GetGameAmmoDef()->Index("Mana"));
	pWeapon->ItemPostFrame();
	EXPECT_TRUE(pPlayer->m_Volleys.empty());
	EXPECT_FLOAT_EQ(pWeapon->m_flNextPrimaryAttack, m_Globals.m_flCurTime + 0.2f);
	EXPECT_FALSE(pWeapon->m_bInReload) << "the reload step does not run in that command";
}

TEST_F(WeaponTest, HolsteringAWeaponWithoutAHolsterSequenceHidesItAtOnce)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = WeaponInHand(pPlayer, 12, 12);
	CBaseViewModel *pViewModel = GetPlayerViewModel(pPlayer, 0);
	ASSERT_TRUE(pWeapon->Deploy());
	EXPECT_TRUE(pWeapon->IsWeaponVisible());
	// There is no sequence to wait for, so weapon and view model are hidden inside the call and no
	// later input is queued.
	EXPECT_TRUE(pWeapon->Holster());
	EXPECT_FALSE(pWeapon->IsWeaponVisible());
	EXPECT_TRUE(pViewModel->IsEffectActive(EF_HIDDEN));
	EXPECT_FALSE(g_InputEventQueue.IsInputPending(pWeapon, "HideWeapon"));
}

TEST_F(WeaponTest, HolsteringWaitsForTheHolsterSequenceBeforeHiding)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = WeaponInHand(pPlayer, 12, 12);
	// Gives the weapon a holster sequence half a second long, which is what makes the hiding wait.
	pWeapon->m_flSequenceDuration = 0.5f;
	pWeapon->m_Sequences = {ACT_VM_HOLSTER};
	ASSERT_TRUE(pWeapon->Deploy());
	EXPECT_TRUE(pWeapon->Holster());
	EXPECT_TRUE(pWeapon->IsWeaponVisible());
	// The player cannot attack until the sequence is over.
	EXPECT_FLOAT_EQ(pPlayer->GetNextAttack(), m_Globals.m_flCurTime + 0.5f);
	EXPECT_TRUE(g_InputEventQueue.IsInputPending(pWeapon, "HideWeapon"));
	// Without the cancelling, the hide queued earlier would make the weapon vanish after it had
	// been drawn again.
	ASSERT_TRUE(pWeapon->Deploy());
	EXPECT_FALSE(g_InputEventQueue.IsInputPending(pWeapon, "HideWeapon")) << "a deploy cancels the pending hide";
	// The event queue is shared, so nothing is left in it for the next test.
	g_InputEventQueue.Clear();
}

TEST_F(WeaponTest, ATransitionGoesOnToTheGoalOnlyOnceTheViewModelHasPlayedItOut)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = WeaponInHand(pPlayer, 12, 12);
	CBaseViewModel *pViewModel = GetPlayerViewModel(pPlayer, 0);
	ASSERT_NE(pViewModel, nullptr);
	pWeapon->m_Sequences = {ACT_VM_IDLE};
	// Sets up the middle of a transition by hand: the current activity is the transition, while
	// the ideal activity and sequence name the goal.
	pWeapon->m_Activity = ACT_TRANSITION;
	pWeapon->m_IdealActivity = ACT_VM_IDLE;
	pWeapon->m_nIdealSequence = ACT_VM_IDLE;
	pWeapon->SetSequence(0);
	// The view model's flag decides, so the first call must leave the weapon in its transition and
	// the second, with the flag set, lets it reach the goal.
	pViewModel->m_bSequenceFinished = false;
	pWeapon->MaintainIdealActivity();
	EXPECT_EQ(pWeapon->m_Activity, ACT_TRANSITION) << "still playing the transition";
	pViewModel->m_bSequenceFinished = true;
	pWeapon->MaintainIdealActivity();
	EXPECT_EQ(pWeapon->m_Activity, ACT_VM_IDLE);
}
