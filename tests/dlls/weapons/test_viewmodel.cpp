// The view model: the parity that restarts a repeated sequence, the model the
// weapon assigns, who receives it, and the player's steps that place it,
// show it and flash it.
#include "weapontestfixture.h"

#include "../entities/sendroundtrip.h"

#include "interfaces/checktransmitinfo.h"
#include "interfaces/edict.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <string>
#include <vector>

// Declared here so that the table itself can be encoded in the last test.
extern SendPropTable DT_BaseViewModel;

TEST_F(WeaponTest, EverySequenceSentBumpsTheParityWhichWrapsAfterEight)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CBaseViewModel *pViewModel = GiveViewModel(pPlayer);
	// The checks are relative to this value, so they do not depend on what a new view model starts
	// with.
	const int start = pViewModel->AnimationParity();
	// Moved off zero so that the restart of the cycle can be seen.
	pViewModel->SetCycle(0.5f);
	pViewModel->PlaySequence(3);
	EXPECT_EQ(pViewModel->GetSequence(), 3);
	EXPECT_FLOAT_EQ(pViewModel->GetCycle(), 0.0f);
	// Three bits hold the parity, so 7 is followed by 0.
	EXPECT_EQ(pViewModel->AnimationParity(), (start + 1) & 7);
	pViewModel->PlaySequence(3);
	EXPECT_EQ(pViewModel->AnimationParity(), (start + 2) & 7) << "the same sequence again still counts";
	// Two plays are done and six more make eight, a full round back to the start.
	for (int i = 2; i < 8; ++i)
		pViewModel->PlaySequence(3);
	EXPECT_EQ(pViewModel->AnimationParity(), start);
}

TEST_F(WeaponTest, AnEmptyModelNameClearsTheModelOnce)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CBaseViewModel *pViewModel = GiveViewModel(pPlayer);
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	static const char s_szModel[] = "models/weapons/v_test.mdl";
	pViewModel->AssignWeaponModel(s_szModel, pWeapon);
	// A value put in by hand to show whether the next call touches the model: clearing turns it
	// into 0, doing nothing leaves 5.
	pViewModel->m_nModelIndex = 5;
	pViewModel->AssignWeaponModel("", pWeapon);
	EXPECT_EQ(pViewModel->GetWeaponEntity(), pWeapon);
	EXPECT_EQ(pViewModel->m_nModelIndex, 0);
	pViewModel->m_nModelIndex = 5;
	// Null counts as the same empty name as "", so the model is left alone. The weapon is still
	// taken over, here as null.
	pViewModel->AssignWeaponModel(nullptr, nullptr);
	EXPECT_EQ(pViewModel->m_nModelIndex, 5) << "a repeated empty name does nothing";
	EXPECT_EQ(pViewModel->GetWeaponEntity(), nullptr);
}

TEST_F(WeaponTest, AViewModelGoesToItsOwnerAndToSpectatorsInItsEyesOnly)
{
	// The limit is raised in the globals and in the engine before any client connects, as the test
	// needs slots 1 to 3.
	m_Globals.m_nMaxClients = 3;
	EngineServer().SetMaxClients(3);
	std::vector<CTestCombatPlayer *> players;
	for (int slot = 1; slot <= 3; ++slot)
	{
		// The client connects first, then its entity is made at the index of the same slot.
		EngineServer().Clients().Connect(("player" + std::to_string(slot)).c_str(), false);
		players.push_back(static_cast<CTestCombatPlayer *>(CreateEntityByName("test_combat_player", slot)));
		ASSERT_NE(players.back(), nullptr);
	}
	CBaseViewModel *pViewModel = GiveViewModel(players[0]);
	// Both spectators watch the same player, so only the observer mode can explain the different
	// answers.
	players[1]->m_iObserverMode = 3;
	players[1]->m_hObserverTarget = players[0];
	players[2]->m_iObserverMode = 4;
	players[2]->m_hObserverTarget = players[0];

	// Asks the view model about one recipient, whose edict is the only field filled in.
	auto sentTo = [&](CBasePlayer *pRecipient) {
		CTransmitSelection info;
		info.m_pClientEnt = pRecipient->edict();
		return pViewModel->ShouldTransmit(info);
	};
	EXPECT_EQ(pViewModel->UpdateTransmitState() & EDICTSTATE_DONTSEND, 0);
	EXPECT_EQ(sentTo(players[0]), EDICTSTATE_ALWAYS);
	EXPECT_EQ(sentTo(players[1]), EDICTSTATE_ALWAYS) << "in the owner's eyes";
	EXPECT_EQ(sentTo(players[2]), EDICTSTATE_DONTSEND) << "chasing is not first person";

	// Hiding is settled in the general transmit state, before any single recipient is considered.
	pViewModel->AddEffects(EF_HIDDEN);
	EXPECT_NE(pViewModel->UpdateTransmitState() & EDICTSTATE_DONTSEND, 0) << "an undrawn view model goes to nobody";
}

TEST_F(WeaponTest, SwitchingWeaponsShowsTheViewModelAndFlashesAdvanceItsParity)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CBaseViewModel *pViewModel = GiveViewModel(pPlayer);
	// Hidden beforehand so that the switch has something to undo.
	pViewModel->AddEffects(EF_HIDDEN);
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	pPlayer->Weapon_Equip(pWeapon);
	// Leaves the player empty-handed, so that switching to the weapon is a real change.
	pPlayer->SetActiveWeapon(nullptr);
	ASSERT_TRUE(pPlayer->Weapon_Switch(pWeapon, 0));
	EXPECT_FALSE(pViewModel->IsEffectActive(EF_HIDDEN));

	// The weapon's parity may have moved already, so it is measured from here, while the view
	// model's is expected to start at zero.
	const int weaponParity = pWeapon->m_nMuzzleFlashParity;
	for (int flash = 1; flash <= 5; ++flash)
	{
		pPlayer->BumpMuzzleFlashParity();
		// Two bits hold this parity, so the five flashes read 1, 2, 3, 0 and 1.
		EXPECT_EQ(pViewModel->m_nMuzzleFlashParity, flash & 3);
	}
	EXPECT_EQ(pWeapon->m_nMuzzleFlashParity, (weaponParity + 5) & 3) << "the weapon in hand flashes too";
}

TEST_F(WeaponTest, TheViewModelSitsAtTheEyesLoweredByThePitch)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CBaseViewModel *pViewModel = GiveViewModel(pPlayer);
	// A weapon has to be assigned, as the pitch offset is left out for a view model that shows
	// none.
	pViewModel->AssignWeaponModel(nullptr, Weapon(12, 12));
	// With no time passing, lag adds nothing and the offset comes from the pitch alone.
	m_Globals.m_flFrameTime = 0.0f;
	pPlayer->CalcViewModelView(Vector(0, 0, 64), QAngle(0, 0, 0));
	EXPECT_FLOAT_EQ(pViewModel->GetAbsOrigin().z, 64.0f);

	// Looking 30 degrees down moves it back, left and down along the eye's axes.
	pPlayer->CalcViewModelView(Vector(0, 0, 64), QAngle(30, 0, 0));
	Vector forward, right, up;
	AnglesToVectors(QAngle(30, 0, 0), &forward, &right, &up);
	// The factors give -1.05 forward, -0.9 right and -0.6 up. With the eye pitched 30 degrees that
	// comes to about x = -1.21, y = 0.9 and z = 64.005: the drop along the tilted up axis is
	// nearly cancelled by the step back along the view.
	const Vector expected = Vector(0, 0, 64) + forward * (30 * -0.035f) + right * (30 * -0.03f) + up * (30 * -0.02f);
	EXPECT_NEAR(pViewModel->GetAbsOrigin().x, expected.x, 1e-4f);
	EXPECT_NEAR(pViewModel->GetAbsOrigin().y, expected.y, 1e-4f);
	EXPECT_NEAR(pViewModel->GetAbsOrigin().z, expected.z, 1e-4f);
	// Only the position is shifted; the view model keeps the eye's pitch.
	EXPECT_EQ(pViewModel->GetAbsAngles().x, 30.0f);
}

TEST_F(WeaponTest, AViewModelShowingNoWeaponSitsAtTheEyesUnlagged)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CBaseViewModel *pViewModel = GiveViewModel(pPlayer);
	// Time passes and the view is turned and pitched, so both the lag and the pitch offset would
	// show if they were applied.
	m_Globals.m_flFrameTime = 0.1f;
	pPlayer->CalcViewModelView(Vector(0, 0, 64), QAngle(30, 90, 0));
	EXPECT_EQ(pViewModel->GetAbsOrigin(), Vector(0, 0, 64)) << "neither the pitch nor a turn moves it";
	EXPECT_EQ(pViewModel->GetAbsAngles(), QAngle(30, 90, 0));
}

TEST_F(WeaponTest, TheViewModelTableCarriesItsParitiesHandlesAndPose)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	// Index 1 rather than 0, so that a field that was not sent cannot pass for a right one.
	CBaseViewModel *pViewModel = GiveViewModel(pPlayer, 1);
	CTestCombatWeapon *pWeapon = Weapon(12, 12);
	pViewModel->AssignWeaponModel(nullptr, pWeapon);
	pViewModel->PlaySequence(200);
	pViewModel->BumpMuzzleFlashParity();
	pViewModel->SetPlaybackRate(12.0f);
	// The last pose parameter, the one lost first if the array were sent too short.
	pViewModel->m_flPoseParameter[23] = 1.0f;

	auto values = RoundTrip(DT_BaseViewModel, pViewModel);
	EXPECT_EQ(values["m_nSequence"].m_nValue, 200);
	EXPECT_EQ(values["m_nViewModelIndex"].m_nValue, 1);
	EXPECT_EQ(values["m_nAnimationParity"].m_nValue, pViewModel->AnimationParity());
	EXPECT_EQ(values["m_nMuzzleFlashParity"].m_nValue, 1);
	EXPECT_FLOAT_EQ(values["m_flPlaybackRate"].m_vecValue[0], 12.0f) << "the top of the range is exact";
	// The low eleven bits of a sent handle hold the entity index; the mask drops the rest.
	EXPECT_EQ(values["m_hOwner"].m_nValue & 0x7FF, pPlayer->entindex());
	EXPECT_EQ(values["m_hWeapon"].m_nValue & 0x7FF, pWeapon->entindex());
	const DecodedSendValue &lastPose = values["m_flPoseParameter"];
	EXPECT_EQ(lastPose.m_iElement, MAXSTUDIOPOSEPARAM - 1);
	EXPECT_FLOAT_EQ(lastPose.m_vecValue[0], 1.0f);
}
