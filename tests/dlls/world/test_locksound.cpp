// Lock sounds: the wait before a sound plays again (a second for doors, half a
// second for buttons), the silent spawn flag, the quiet sound under a sentence,
// and the sentence group spoken in turn until it gives nothing new.
#include "dlls/world/doors/doortestfixture.h"

#include "dlls/world/locksound.h"

#include <gtest/gtest.h>

namespace
{
using LockSoundTest = DoorTest;
} // namespace

TEST_F(LockSoundTest, ASecondTryWithinTheWaitIsSilent)
{
	const struct
	{
		const char *m_pszCase;
		bool m_bButton;
		int m_nTicksLater;
		int m_nPlays;
	} cases[] = {
		{"a door's second try after 0.9 s", false, 60, 1},
		{"a door's second try after 1.05 s", false, 70, 2},
		{"a button's second try after 0.45 s", true, 30, 1},
		{"a button's second try after 0.6 s", true, 40, 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CBaseDoor *pDoor = Door();
		locksound_t sounds;
		sounds.sLockedSound = AllocPooledString("DoorSound.DefaultLocked");
		const int before = TimesPlayed("DoorSound.DefaultLocked");
		PlayLockSounds(pDoor, &sounds, true, c.m_bButton);
		Step({}, c.m_nTicksLater);
		PlayLockSounds(pDoor, &sounds, true, c.m_bButton);
		EXPECT_EQ(TimesPlayed("DoorSound.DefaultLocked") - before, c.m_nPlays);
		UTIL_RemoveImmediate(pDoor);
	}
}

TEST_F(LockSoundTest, SpawnFlag4096SilencesLockSounds)
{
	CBaseDoor *pDoor = Door({{"spawnflags", "4096"}});
	PlayLockSounds(pDoor, &pDoor->m_ls, true, false);
	PlayLockSounds(pDoor, &pDoor->m_ls, false, false);
	EXPECT_EQ(TimesPlayed("DoorSound.DefaultLocked"), 0);
	EXPECT_EQ(TimesPlayed("DoorSound.Null"), 0);
}

TEST_F(LockSoundTest, ASoundUnderASentencePlaysQuietlyAndTheGroupIsSpokenInTurn)
{
	CBaseDoor *pDoor = Door({{"locked_sentence", "1"}});
	ASSERT_STREQ(STRING(pDoor->m_ls.sLockedSentence), "NA");
	PlayLockSounds(pDoor, &pDoor->m_ls, true, false);
	const SoundLogEntry_t *pSound = LastPlayed("DoorSound.DefaultLocked");
	ASSERT_NE(pSound, nullptr);
	EXPECT_FLOAT_EQ(pSound->m_flVolume, 0.25f);
	EXPECT_EQ(TimesPlayed("!NA0"), 1);
	EXPECT_EQ(pDoor->m_ls.bEOFLocked, 0);

	// The sentence waits six seconds; the sound alone plays at full volume.
	Step({}, 70);
	PlayLockSounds(pDoor, &pDoor->m_ls, true, false);
	EXPECT_FLOAT_EQ(LastPlayed("DoorSound.DefaultLocked")->m_flVolume, 1.0f);
	EXPECT_EQ(TimesPlayed("!NA1"), 0);
	Step({}, 400);
	PlayLockSounds(pDoor, &pDoor->m_ls, true, false);
	EXPECT_EQ(TimesPlayed("!NA1"), 1);
	EXPECT_EQ(pDoor->m_ls.iUnlockedSentence, 0);
}
