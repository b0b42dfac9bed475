// The shared command table through the client's build of the weapon steps:
// the same times, clips and activities as the server's build.
#include "clientweaponfixture.h"

#include "support/weaponcommandtable.h"

namespace
{
using namespace clientweapontest;

TEST_F(ClientWeaponTest, TheCommandTableGivesTheServersTimesClipsAndActivities)
{
	// The starting clip, fire rate, ready times and reserve come from the table's own constants,
	// because its outcomes hold only for that starting state.
	m_pWeapon->m_iMaxClip1 = weapontable::MAX_CLIP;
	m_pWeapon->m_iClip1 = weapontable::MAX_CLIP;
	m_pWeapon->m_flFireRate = weapontable::FIRE_RATE;
	m_pWeapon->m_flNextPrimaryAttack = weapontable::READY_TIME;
	m_pWeapon->m_flNextSecondaryAttack = weapontable::READY_TIME;
	m_pPlayer->SetAmmoCount(weapontable::START_RESERVE, ManaIndex());
	// Reload times depend on the length of the reload sequence, so a model with another length
	// stops the test here instead of failing step after step.
	ASSERT_FLOAT_EQ(m_pWeapon->SequenceDuration(m_pWeapon->SelectSequenceForActivity(ACT_VM_RELOAD)),
					weapontable::SEQUENCE_SECONDS);
	// All steps run on one weapon with no reset between them, so an early wrong step can upset
	// later ones; the zero-based step is printed with each failure.
	int step = 0;
	for (const weapontable::Step_t &s : weapontable::STEPS)
	{
		Command(s.command.time, s.command.buttons, s.command.pressed);
		const weapontable::Outcome_t &o = s.outcome;
		EXPECT_NEAR(m_pWeapon->m_flNextPrimaryAttack, o.nextPrimaryAttack, weapontable::TIME_TOLERANCE) << step;
		EXPECT_NEAR(m_pWeapon->m_flTimeWeaponIdle, o.timeWeaponIdle, weapontable::TIME_TOLERANCE) << step;
		EXPECT_EQ(m_pWeapon->m_iClip1, o.clip) << step;
		EXPECT_EQ(m_pPlayer->GetAmmoCount(ManaIndex()), o.reserve) << step;
		EXPECT_EQ(m_pWeapon->m_Activity, o.activity) << step;
		EXPECT_EQ(m_pWeapon->m_bInReload, o.inReload) << step;
		++step;
	}
}
} // namespace
