// The shared command table through the server's build of the weapon steps:
// the times, clips and activities the client's build must predict.
#include "weapontestfixture.h"

#include "game_shared/ammodef.h"
#include "support/weaponcommandtable.h"

// The steps run in table order on one weapon and one player, so each outcome rests on the state
// the earlier steps left. One early mismatch can therefore bring on later ones, and the step
// number streamed into each check shows which came first.
TEST_F(WeaponTest, TheCommandTableGivesTheTimesClipsAndActivitiesTheClientPredicts)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pWeapon = WeaponInHand(pPlayer, weapontable::MAX_CLIP, weapontable::MAX_CLIP);
	for (int activity : {ACT_VM_IDLE, ACT_VM_DRAW, ACT_VM_PRIMARYATTACK, ACT_VM_RELOAD, ACT_VM_HOLSTER})
		pWeapon->m_Sequences.insert(activity);
	pWeapon->m_flSequenceDuration = weapontable::SEQUENCE_SECONDS;
	pWeapon->m_flFireRate = weapontable::FIRE_RATE;
	// Clip, attack times and reserve are set after the weapon is in hand, so the first step starts
	// from the table's own state.
	pWeapon->m_iClip1 = weapontable::MAX_CLIP;
	pWeapon->m_flNextPrimaryAttack = weapontable::READY_TIME;
	pWeapon->m_flNextSecondaryAttack = weapontable::READY_TIME;
	const int mana = GetGameAmmoDef()->Index("Mana");
	pPlayer->SetAmmoCount(weapontable::START_RESERVE, mana);
	int step = 0;
	for (const weapontable::Step_t &s : weapontable::STEPS)
	{
		// Clock and buttons must be set before ItemPostFrame. Nothing here derives the pressed
		// buttons from the held ones, so the table gives both.
		m_Globals.m_flCurTime = s.command.time;
		pPlayer->m_nButtons = s.command.buttons;
		pPlayer->m_afButtonPressed = s.command.pressed;
		pWeapon->ItemPostFrame();
		const weapontable::Outcome_t &o = s.outcome;
		EXPECT_NEAR(pWeapon->m_flNextPrimaryAttack, o.nextPrimaryAttack, weapontable::TIME_TOLERANCE) << step;
		EXPECT_NEAR(pWeapon->m_flTimeWeaponIdle, o.timeWeaponIdle, weapontable::TIME_TOLERANCE) << step;
		EXPECT_EQ(pWeapon->m_iClip1, o.clip) << step;
		EXPECT_EQ(pPlayer->GetAmmoCount(mana), o.reserve) << step;
		EXPECT_EQ(pWeapon->m_Activity, o.activity) << step;
		EXPECT_EQ(pWeapon->m_bInReload, o.inReload) << step;
		++step;
	}
}
