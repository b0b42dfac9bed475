// The client view model: the animation parity of its played sequences, the
// offset the eye pitch gives it as the server's view model has them, the bob
// and lag of a view model showing a weapon, and the view models an observer
// watching through a player's eyes places.
#include "clientweaponfixture.h"

#include "game_shared/player/observermodes.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <string>

namespace
{
using namespace clientweapontest;

// The parity counts in three bits: 6 + 1 is 7, and 7 + 1 is 8, which wraps to 0. Each play also
// takes the new sequence and starts it at cycle 0.
TEST_F(ClientWeaponTest, ThePlayedSequencesParityWrapsFromSevenToNought)
{
	m_pViewModel->m_nAnimationParity = 6;
	m_pViewModel->PlaySequence(1);
	EXPECT_EQ(m_pViewModel->m_nAnimationParity, 7);
	m_pViewModel->PlaySequence(2);
	EXPECT_EQ(m_pViewModel->m_nAnimationParity, 0);
	EXPECT_EQ(m_pViewModel->m_nDrawnParity, 0) << "the view model that played it has shown it";
	EXPECT_EQ(m_pViewModel->GetSequence(), 2);
	EXPECT_FLOAT_EQ(m_pViewModel->GetCycle(), 0.0f);
}

TEST_F(ClientWeaponTest, TheFlashlightDoesNotLightTheWeaponInTheOwnHands)
{
	const int flashlight = 0x1;
	EXPECT_FALSE(m_pViewModel->ShouldReceiveProjectedTextures(flashlight));
}

TEST_F(ClientWeaponTest, LookingStraightUpMovesTheModelForwardRightAndUp)
{
	// With no frame time the lag does not swing, which leaves just the offset that the pitch
	// gives.
	m_Globals.m_flFrameTime = 0.0f;
	// A negative pitch looks up. The yaw of 30 turns the view's axes away from the world's, so the
	// offset has to be measured along forward, right and up.
	const QAngle eyes(-89.0f, 30.0f, 0.0f);
	Vector origin(0.0f, 0.0f, 0.0f);
	m_pViewModel->ApplyViewLag(origin, eyes, eyes);
	Vector forward, right, up;
	AnglesToVectors(eyes, &forward, &right, &up);
	// The offsets grow with the pitch: 89 * 0.035 = 3.115 forward, 89 * 0.03 = 2.67 right and 89 *
	// 0.02 = 1.78 up.
	EXPECT_NEAR(origin.Dot(forward), 3.115f, 1e-3f);
	EXPECT_NEAR(origin.Dot(right), 2.67f, 1e-3f);
	EXPECT_NEAR(origin.Dot(up), 1.78f, 1e-3f);
}

TEST_F(ClientWeaponTest, ATurnOfMoreThanOneAndAHalfSnapsTheLagDirection)
{
	// The old facing is opposite to the new one, (1, 0, 0), so they differ by a length of 2, above
	// the limit of 1.5. The direction then arrives within a single frame of 0.015 seconds instead
	// of swinging there.
	m_pViewModel->m_vecLastFacing = Vector(-1.0f, 0.0f, 0.0f);
	Vector origin(0.0f, 0.0f, 0.0f);
	const QAngle ahead(0.0f, 0.0f, 0.0f);
	m_pViewModel->ApplyViewLag(origin, ahead, ahead);
	EXPECT_NEAR(m_pViewModel->m_vecLastFacing.x, 1.0f, 1e-4f);
}

TEST_F(ClientWeaponTest, OnlyAViewModelShowingAWeaponIsBobbedAndLagged)
{
	// The lag needs time to pass before it can move the direction.
	m_Globals.m_flFrameTime = 0.1f;
	C_BasePlayer *pStranger = Networked<C_BasePlayer>(3);
	auto *pStrangersWeapon = OnModel<CFakeClientWeapon>(9);
	pStrangersWeapon->m_hOwner = pStranger;
	struct Case
	{
		const char *m_pszName;
		CFakeClientWeapon *m_pShown;
	};
	const Case cases[] = {
		{"no weapon", nullptr},
		{"the owner's weapon", m_pWeapon},
		{"a weapon another player owns", pStrangersWeapon},
	};
	const Vector eyes(0.0f, 0.0f, 64.0f);
	const QAngle angles(30.0f, 90.0f, 0.0f);
	// The view at pitch 30 and yaw 90 faces about (0, 0.87, -0.5), which is some 1.41 from this
	// direction. That is below the 1.5 at which the lag snaps, so the rows with a weapon see it
	// swing.
	const Vector facing(1.0f, 0.0f, 0.0f);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_pViewModel->m_hWeapon = c.m_pShown;
		m_pViewModel->m_vecLastFacing = facing;
		// Both counters are cleared for each row, since the same two weapons serve throughout.
		m_pWeapon->m_nBobs = 0;
		pStrangersWeapon->m_nBobs = 0;
		m_pViewModel->CalcViewModelView(m_pPlayer, eyes, angles);
		EXPECT_EQ(m_pViewModel->GetLocalAngles(), angles);
		if (!c.m_pShown)
		{
			EXPECT_EQ(m_pViewModel->GetLocalOrigin(), eyes) << "neither the turn nor the pitch moves it";
			EXPECT_EQ(m_pViewModel->m_vecLastFacing, facing) << "its lag direction waits";
			EXPECT_EQ(m_pWeapon->m_nBobs + pStrangersWeapon->m_nBobs, 0);
			continue;
		}
		// The fake weapon's bob is counted without moving anything, so this displacement comes
		// from the lag and the pitch.
		EXPECT_NE(m_pViewModel->GetLocalOrigin(), eyes);
		EXPECT_NE(m_pViewModel->m_vecLastFacing, facing) << "the lag direction swings toward the view";
		EXPECT_EQ(c.m_pShown->m_nBobs, 1) << "the weapon shown bobs it, whoever owns it";
	}
}

TEST_F(ClientWeaponTest, TheViewModelsOfAnIndexAreTheWatchedPlayersOnlyThroughItsEyes)
{
	// Each of the four handles holds a different view model, so an answer from the wrong player or
	// the wrong index shows up.
	auto *pOwn1 = OnModel<C_BaseViewModel>(10);
	auto *pWatched0 = OnModel<C_BaseViewModel>(11);
	auto *pWatched1 = OnModel<C_BaseViewModel>(12);
	m_pPlayer->m_hViewModel[1] = pOwn1;
	m_pPlayer->m_hObserverViewModel[0] = pWatched0;
	m_pPlayer->m_hObserverViewModel[1] = pWatched1;
	struct Case
	{
		int m_nMode;
		C_BaseViewModel *m_pExpected0;
		C_BaseViewModel *m_pExpected1;
	};
	const Case cases[] = {
		{SPECTATE_OFF, m_pViewModel, pOwn1},	  {SPECTATE_DEATH_VIEW, m_pViewModel, pOwn1},
		{SPECTATE_FIXED_SPOT, m_pViewModel, pOwn1}, {SPECTATE_FIRST_PERSON, pWatched0, pWatched1},
		{SPECTATE_FOLLOW, m_pViewModel, pOwn1},	  {SPECTATE_FREE, m_pViewModel, pOwn1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.m_nMode));
		m_pPlayer->m_iObserverMode = c.m_nMode;
		EXPECT_EQ(m_pPlayer->GetViewModelAt(0), c.m_pExpected0);
		EXPECT_EQ(m_pPlayer->GetViewModelAt(1), c.m_pExpected1);
		// Indices outside 0 and 1 give null in each mode, whichever player's handles are in use.
		EXPECT_EQ(m_pPlayer->GetViewModelAt(-1), nullptr);
		EXPECT_EQ(m_pPlayer->GetViewModelAt(2), nullptr);
	}
	m_pPlayer->m_iObserverMode = SPECTATE_FIRST_PERSON;
	// The handle can refer to an entity of another class, so the lookup has to check the type
	// before it returns a view model.
	m_pPlayer->m_hObserverViewModel[1] = m_pWeapon;
	EXPECT_EQ(m_pPlayer->GetViewModelAt(1), nullptr) << "a handle of something else is no view model";
	// An empty handle of the watched player also gives null; the lookup does not fall back to
	// pOwn1, which is still set.
	m_pPlayer->m_hObserverViewModel[1] = CBaseEntityHandle();
	EXPECT_EQ(m_pPlayer->GetViewModelAt(1), nullptr);
}

TEST_F(ClientWeaponTest, AnObserverThroughAPlayersEyesPlacesThatPlayersViewModelsAtItsView)
{
	// No frame time and level angles leave the lag and the pitch nothing to add, so the view model
	// must stand exactly at the eyes.
	m_Globals.m_flFrameTime = 0.0f;
	C_BasePlayer *pWatched = Networked<C_BasePlayer>(2);
	pWatched->m_iHealth = 100;
	pWatched->SetLocalOrigin(Vector(300.0f, -40.0f, 8.0f));
	auto *pWatchedViewModel = OnModel<C_BaseViewModel>(8);
	pWatchedViewModel->m_hOwner = pWatched;
	pWatched->m_hViewModel[0] = pWatchedViewModel;
	// The server hands the observer, dead, the watched player's view models.
	m_pPlayer->m_lifeState = 2;
	m_pPlayer->m_iObserverMode = SPECTATE_FIRST_PERSON;
	m_pPlayer->m_hObserverTarget = pWatched;
	m_pPlayer->m_hObserverViewModel[0] = pWatchedViewModel;
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	// A place unlike both eye positions makes any move of the observer's own view model visible.
	m_pViewModel->SetLocalOrigin(Vector(1.0f, 2.0f, 3.0f));

	// The second place shows that the view and the view model follow the watched player when it
	// moves, and do not keep the first result.
	for (const Vector &watchedAt : {Vector(300.0f, -40.0f, 8.0f), Vector(-120.0f, 75.0f, 40.0f)})
	{
		pWatched->SetLocalOrigin(watchedAt);
		Vector eyes(0.0f, 0.0f, 0.0f);
		QAngle angles(0.0f, 0.0f, 0.0f);
		float zNear = 0.0f, zFar = 0.0f, fov = 90.0f;
		m_pPlayer->CalcView(eyes, angles, zNear, zFar, fov);
		ASSERT_EQ(eyes, watchedAt + Vector(0.0f, 0.0f, 64.0f)) << "the observer sees from the watched eyes";
		// The view that CalcView worked out from the watched player is handed on here, so the view
		// model is placed from the same eyes that the observer sees through.
		m_pPlayer->CalcViewModelView(eyes, angles);
		EXPECT_EQ(pWatchedViewModel->GetLocalOrigin(), eyes);
		EXPECT_EQ(m_pViewModel->GetLocalOrigin(), Vector(1.0f, 2.0f, 3.0f)) << "the own view model stays put";
	}
}
} // namespace
