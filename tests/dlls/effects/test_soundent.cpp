// The AI's sound list: sounds last their duration, a full list gives up the
// sound closest to fading, and nothing lasts into the next level.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/soundemittersystem.h"
#include "dlls/effects/soundent.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// The AI's sounds live in static state of CSoundEnt, so the fixture clears them before and after
// each test and sets the clock to 5. The tests insert sounds, move the clock or end the level, and
// read back what ActiveSounds still lists. InsertSound answers the slot it used, or -1 when it
// refuses. Client sounds work differently: a test gets a pointer to a reserved slot and writes its
// fields directly.
class SoundEntTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		CSoundEnt::ClearAll();
		m_Globals.m_flCurTime = 5.0f;
	}
	void TearDown() override
	{
		CSoundEnt::ClearAll();
		EntityTest::TearDown();
	}
};
} // namespace

TEST_F(SoundEntTest, ASoundLastsItsDurationWithItsOwner)
{
	CBaseEntity *pOwner = Create("info_null");
	EXPECT_EQ(CSoundEnt::InsertSound(SOUND_DANGER, Vector(1, 2, 3), 400, 1.5f, pOwner), 0);
	EXPECT_EQ(CSoundEnt::InsertSound(SOUND_COMBAT, Vector(0, 0, 0), 1024, 3.0f), 1);
	std::vector<CSound> sounds = CSoundEnt::ActiveSounds();
	ASSERT_EQ(sounds.size(), 2u);
	EXPECT_EQ(sounds[0].m_iType, SOUND_DANGER);
	EXPECT_EQ(sounds[0].m_vecOrigin, Vector(1, 2, 3));
	EXPECT_EQ(sounds[0].m_iVolume, 400);
	// The clock's 5 plus the duration of 1.5.
	EXPECT_FLOAT_EQ(sounds[0].m_flExpireTime, 6.5f);
	EXPECT_EQ(sounds[0].m_hOwner.Get(), pOwner);
	EXPECT_EQ(sounds[1].m_hOwner.Get(), nullptr);

	// The clock stands exactly on the first sound's end, and that already counts as faded. The
	// second lasts until 5 + 3 = 8.
	m_Globals.m_flCurTime = 6.5f;
	sounds = CSoundEnt::ActiveSounds();
	ASSERT_EQ(sounds.size(), 1u) << "the danger sound has faded";
	EXPECT_EQ(sounds[0].m_iType, SOUND_COMBAT);
}

TEST_F(SoundEntTest, SilentOrInstantSoundsAreRefused)
{
	EXPECT_EQ(CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 0, 1.0f), -1);
	EXPECT_EQ(CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), -5, 1.0f), -1);
	EXPECT_EQ(CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 100, 0.0f), -1);
	// NaN makes every ordered comparison false, so a plain check for zero or less would let it in.
	EXPECT_EQ(CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 100, std::nanf("")), -1);
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty());
}

TEST_F(SoundEntTest, AFullListGivesUpTheSoundClosestToFading)
{
	// Sound 7 lasts 10 - 5 = 5 seconds and the others at least 10, so its slot is the one given to
	// the new sound.
	for (int i = 0; i < CSoundEnt::MAX_WORLD_SOUNDS; ++i)
		CSoundEnt::InsertSound(SOUND_WORLD, Vector(0, 0, 0), 10, 10.0f + static_cast<float>(i == 7 ? -5 : i));
	EXPECT_EQ(CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 10, 20.0f), 7);
	const std::vector<CSound> sounds = CSoundEnt::ActiveSounds();
	ASSERT_EQ(static_cast<int>(sounds.size()), CSoundEnt::MAX_WORLD_SOUNDS);
	EXPECT_EQ(sounds[7].m_iType, SOUND_DANGER);
}

TEST_F(SoundEntTest, TheLevelsEndForgetsEverySound)
{
	CSoundEnt::InsertSound(SOUND_DANGER, Vector(0, 0, 0), 100, 100.0f);
	SoundEmitterSystem().LevelShutdownPostEntity();
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty());
}

TEST_F(SoundEntTest, EachClientHasOneReservedSlotThatTheAIHearsWhileItIsAudible)
{
	// Client indices start at 1 and include MAX_CLIENT_SOUNDS.
	for (int index : {0, -1, CSoundEnt::MAX_CLIENT_SOUNDS + 1})
		EXPECT_EQ(CSoundEnt::ClientSound(index), nullptr) << index;
	CSound *pFirst = CSoundEnt::ClientSound(1);
	CSound *pLast = CSoundEnt::ClientSound(CSoundEnt::MAX_CLIENT_SOUNDS);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pLast, nullptr);
	EXPECT_NE(pFirst, pLast);
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty()) << "a reserved slot starts silent";

	// No expiry is set: a volume above zero is enough for the slot to be listed, after the
	// inserted sounds.
	pFirst->m_iType = SOUND_PLAYER;
	pFirst->m_iVolume = 300;
	CSoundEnt::InsertSound(SOUND_COMBAT, Vector(0, 0, 0), 100, 1.0f);
	std::vector<CSound> sounds = CSoundEnt::ActiveSounds();
	ASSERT_EQ(sounds.size(), 2u);
	EXPECT_EQ(sounds[0].m_iType, SOUND_COMBAT);
	EXPECT_EQ(sounds[1].m_iType, SOUND_PLAYER);

	CSoundEnt::ResetClientSound(1);
	EXPECT_EQ(pFirst->m_iVolume, 0);
	EXPECT_EQ(CSoundEnt::ActiveSounds().size(), 1u);
	// Filled again to show that ClearAll silences the client slots along with the inserted sounds.
	pLast->m_iVolume = 50;
	CSoundEnt::ClearAll();
	EXPECT_TRUE(CSoundEnt::ActiveSounds().empty());
}
