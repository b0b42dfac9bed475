// The weapon in a player's hand: catching up on shots a fast weapon owes, a
// fresh press that fires once, and reloads with nothing to load.
#include "combattestfixture.h"

#include "dlls/player/movehelperserver.h"
#include "dlls/player/usercmd.h"
#include "game_shared/ammodef.h"
#include "interfaces/usercmdcoding.h"

namespace
{

// shots is what one PrimaryAttack call fires together, and clipLeft is what remains of clip
// afterwards.
struct CatchUpCase
{
	int clip;
	int shots;
	int clipLeft;
};

class CatchUpTest : public CombatTest, public ::testing::WithParamInterface<CatchUpCase>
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
	// The attack is 0.35 s overdue at one shot per 0.1 s, so shots were due 0.35, 0.25, 0.15 and
	// 0.05 s ago: four are owed, and the next is due 0.05 s from now.
	pWeapon->m_flNextPrimaryAttack = m_Globals.m_flCurTime - 0.35f;
	pWeapon->PrimaryAttack();
	ASSERT_EQ(pPlayer->m_Volleys.size(), 1u);
	EXPECT_EQ(pPlayer->m_Volleys[0], c.shots);
	EXPECT_EQ(pWeapon->m_iClip1, c.clipLeft);
	EXPECT_NEAR(pWeapon->m_flNextPrimaryAttack, m_Globals.m_flCurTime + 0.05f, 1e-4f);
}

// With 30 rounds the four owed shots all go; with 2 the volley stops at 2, yet the next attack
// time is the same.
INSTANTIATE_TEST_SUITE_P(Clips, CatchUpTest, ::testing::Values(CatchUpCase{30, 4, 26}, CatchUpCase{2, 2, 0}));

TEST_F(CombatTest, AFreshPressFiresExactlyOneShot)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pWeapon->m_flFireRate = 0.1f;
	pPlayer->Weapon_Equip(pWeapon);
	pPlayer->SetActiveWeapon(pWeapon);
	// A full second overdue would owe about ten shots, but time spent not pressing is not to be
	// made up.
	pWeapon->m_flNextPrimaryAttack = m_Globals.m_flCurTime - 1.0f;
	pPlayer->m_nButtons = IN_ATTACK;
	// Pressed as well as held marks the press as new in this frame.
	pPlayer->m_afButtonPressed = IN_ATTACK;
	pWeapon->ItemPostFrame();
	ASSERT_EQ(pPlayer->m_Volleys.size(), 1u);
	EXPECT_EQ(pPlayer->m_Volleys[0], 1);
	EXPECT_EQ(pWeapon->m_iClip1, 29);
}

TEST_F(CombatTest, AReloadWithAFullClipAndReserveDoesNothing)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pPlayer->Weapon_Equip(pWeapon);
	// The reserve has mana to spare, so it is the full clip that stops the reload.
	pPlayer->SetAmmoCount(100, GetGameAmmoDef()->Index("Mana"));
	EXPECT_FALSE(pWeapon->Reload());
	EXPECT_FALSE(pWeapon->m_bInReload);
}

TEST_F(CombatTest, AReloadFillsTheClipFromTheReserveWhenItEnds)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = Weapon(30, 30);
	pPlayer->Weapon_Equip(pWeapon);
	int mana = GetGameAmmoDef()->Index("Mana");
	pPlayer->SetAmmoCount(10, mana);
	// Five rounds short with ten in reserve: the clip ends at 30 and 5 remain.
	pWeapon->m_iClip1 = 25;
	EXPECT_TRUE(pWeapon->Reload());
	EXPECT_TRUE(pWeapon->m_bInReload);
	// Starting the reload moves no ammo; CheckReload does that when it finishes.
	EXPECT_EQ(pWeapon->m_iClip1, 25);
	pWeapon->CheckReload();
	EXPECT_FALSE(pWeapon->m_bInReload);
	EXPECT_EQ(pWeapon->m_iClip1, 30);
	EXPECT_EQ(pPlayer->GetAmmoCount(mana), 5);
}

TEST_F(CombatTest, APlayerSelectsACarriedWeaponAndSwitchesBackToTheLastOne)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pFirst = Weapon(8, 8);
	CTestCombatWeapon *pSecond = Weapon(8, 8);
	// Both weapons share a class name, so the subtype is what tells them apart for SelectItem.
	pSecond->SetSubType(1);
	pPlayer->Weapon_Equip(pFirst);
	pPlayer->Weapon_Equip(pSecond);
	pPlayer->SetActiveWeapon(pFirst);

	pPlayer->SelectItem("weapon_combattest", 1);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pSecond);
	EXPECT_EQ(pPlayer->m_hLastWeapon.Get(), pFirst) << "the weapon left is remembered";

	pPlayer->SelectLastItem();
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pFirst);
	EXPECT_EQ(pPlayer->m_hLastWeapon.Get(), pSecond);

	pPlayer->SelectItem("weapon_combattest", 0);
	EXPECT_EQ(pPlayer->m_hLastWeapon.Get(), pSecond) << "the weapon in hand is not selected again";
	// An unknown name and a null name must both leave the active weapon alone.
	pPlayer->SelectItem("weapon_missing", 0);
	pPlayer->SelectItem(nullptr, 0);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pFirst);

	// A command names the weapon by its entity index; an index of no weapon selects nothing.
	IMoveHelperServer *pMoveHelper = GetServerMoveHelper();
	pMoveHelper->SetHostPlayer(pPlayer);
	CUserCmd command;
	command.m_iWeaponSelect = pSecond->entindex();
	command.m_iWeaponSubtype = 1;
	pPlayer->PlayerRunCommand(&command, pMoveHelper);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pSecond);
	// The player's own index belongs to an entity, but not to a weapon.
	command.m_iWeaponSelect = pPlayer->entindex();
	command.m_iWeaponSubtype = 0;
	pPlayer->PlayerRunCommand(&command, pMoveHelper);
	EXPECT_EQ(pPlayer->GetActiveWeapon(), pSecond);
	// The move helper is told to let go of the player before the test's player goes away.
	pMoveHelper->SetHostPlayer(nullptr);
}
