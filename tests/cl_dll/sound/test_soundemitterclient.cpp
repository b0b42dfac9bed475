// The client's build of the sound emitter: an entry's delay, the speaker and
// the durations reach the client's engine sound service as on the server, a
// prefetch readies an entry's waves, and ambient sounds go with their flags and
// sound time, a sentence by the index the engine client gives its name; the
// "playgamesound" command plays from the local player or ahead of its eyes.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundemittersystem.h"
#include "ostrum1/convar/convar.h"
#include "support/qsoundemitterstub.h"
#include "support/testsupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using clientsimtest::AmbientSound;
using clientsimtest::ClientSimTest;
using clientsimtest::StartedSound;

// Two entries: "Test.Late" plays "test/late.wav" 250 ms late, on channel 2 at
// volume 0.7 and pitch 90; "Test.Pair" lists "test/one.wav" and
// "test/two.wav" and plays the first at once.
class CScriptReader final : public testsupport::CQSoundEmitterStub
{
public:
	// The handles are indices into WAVE_NAMES, and the position in m_Entries is the index into
	// ENTRY_NAMES. The three arrays have to be changed together.
	CScriptReader()
	{
		m_Entries[0].m_nChannel = 2;
		m_Entries[0].m_WaveHandles = {0};
		m_Entries[1].m_nChannel = 3;
		m_Entries[1].m_WaveHandles = {1, 2};
	}

	bool Init(InterfaceFactory) override { return true; }
	void Shutdown() override {}
	unsigned int GetSoundScriptsChecksum() override { return 0; }
	// The match is exact, including case. Any other name, such as a raw wave file, gives -1, which
	// IsValidIndex rejects.
	int GetSoundIndex(const char *pszName) override
	{
		for (int index = 0; index < ENTRIES; ++index)
		{
			if (std::strcmp(pszName, ENTRY_NAMES[index]) == 0)
				return index;
		}
		return -1;
	}
	bool IsValidIndex(int nIndex) override { return nIndex >= 0 && nIndex < ENTRIES; }
	const char *GetSoundName(int nIndex) override { return IsValidIndex(nIndex) ? ENTRY_NAMES[nIndex] : nullptr; }
	const SoundScriptEntry_t *GetEntryForIndex(int nIndex) override
	{
		return IsValidIndex(nIndex) ? &m_Entries[nIndex] : nullptr;
	}
	const char *GetWaveNameForHandle(int nHandle) override
	{
		return nHandle >= 0 && nHandle < WAVES ? WAVE_NAMES[nHandle] : nullptr;
	}
	// Returns false for a name that is no entry and leaves params untouched; raw wave names take
	// this way. For an entry it picks the first handle, which is why playing "Test.Pair" gives
	// "test/one.wav".
	bool GetParametersForSound(const char *pszName, SoundScriptParameters_t &params) override
	{
		const int index = GetSoundIndex(pszName);
		if (index < 0)
			return false;
		const bool bLate = index == 0;
		params.m_nChannel = m_Entries[index].m_nChannel;
		params.m_flVolume = bLate ? 0.7f : 1.0f;
		params.m_nPitch = bLate ? 90 : 100;
		params.m_nDelayMsec = bLate ? 250 : 0;
		std::strcpy(params.m_szWave, WAVE_NAMES[m_Entries[index].m_WaveHandles[0]]);
		return true;
	}
	// Left empty, since an entry's waves are reached through its m_WaveHandles and
	// GetWaveNameForHandle. The prefetch and stop tests find both waves of "Test.Pair" that way.
	int GetWaveCount(int) override { return 0; }
	const char *GetWaveName(int, int) override { return nullptr; }

private:
	static constexpr int ENTRIES = 2;
	static constexpr const char *ENTRY_NAMES[ENTRIES] = {"Test.Late", "Test.Pair"};
	static constexpr int WAVES = 3;
	static constexpr const char *WAVE_NAMES[WAVES] = {"test/late.wav", "test/one.wav", "test/two.wav"};

	SoundScriptEntry_t m_Entries[ENTRIES];
};

class ClientSoundEmitterTest : public ClientSimTest
{
protected:
	static constexpr int SOURCE = 7;
	static constexpr int SENTENCE_INDEX = 3;

	void SetUp() override
	{
		ClientSimTest::SetUp();
		// Done after the base set-up, so this reader is the one in place while the test runs.
		g_pSoundEmitter = &m_Scripts;
		// A fixed time to count delays from: 250 ms late means 10.25.
		m_Globals.m_flCurTime = 10.0f;
		MakeLocalPlayer();
		Networked(SOURCE);
		m_EngineClient.m_Sentences["GUIDE1"] = SENTENCE_INDEX;
		// "!3" is the sentence "GUIDE1" in the form the engine gets it. "test/one.wav" has no
		// length here, so asking for that of "Test.Pair" gives 0.
		m_EngineSound.m_Durations = {{"test/late.wav", 1.5f}, {"test/raw.wav", 0.75f}, {"!3", 2.25f}};
	}

	CScriptReader m_Scripts;
	// Where the ambient sounds are placed; the client's have no place.
	const Vector m_vecSpot{1.0f, 2.0f, 3.0f};
};

// A time given in the record replaces the delay and is not added to it: 12.0 stays 12.0, not
// 12.25. With neither a delay nor a record time, 0 is passed on instead of the current time.
TEST_F(ClientSoundEmitterTest, AnEntrysDelayStartsItLaterUnlessTheRecordGivesATimeAndTheSpeakerGoesAlong)
{
	const struct
	{
		const char *m_pszName;
		float m_flRecordTime;
		int m_nSpeaker;
		float m_flExpectedTime;
	} cases[] = {
		{"Test.Late", 0.0f, -1, 10.25f},
		{"Test.Late", 12.0f, 4, 12.0f},
		{"Test.Pair", 0.0f, 4, 0.0f},
		{"test/raw.wav", 11.0f, 5, 11.0f},
	};
	for (const auto &c : cases)
	{
		EmitSoundParams params;
		params.m_pSoundName = c.m_pszName;
		params.m_flSoundTime = c.m_flRecordTime;
		params.m_nSpeakerEntity = c.m_nSpeaker;
		CLocalPlayerFilter filter;
		C_BaseEntity::EmitSound(filter, SOURCE, params);
		// Has to be an assertion that ends the test, because back() on an empty vector is
		// undefined.
		ASSERT_FALSE(m_EngineSound.m_Sounds.empty()) << c.m_pszName;
		const StartedSound &sound = m_EngineSound.m_Sounds.back();
		EXPECT_FLOAT_EQ(sound.m_flSoundTime, c.m_flExpectedTime) << c.m_pszName << " at " << c.m_flRecordTime;
		EXPECT_EQ(sound.m_nSpeaker, c.m_nSpeaker) << c.m_pszName;
		EXPECT_EQ(sound.m_nEntity, SOURCE);
	}
}

TEST_F(ClientSoundEmitterTest, TheDurationAskedForIsTheEnginesLengthOfTheSamplePlayed)
{
	const struct
	{
		const char *m_pszName;
		float m_flExpected;
	} cases[] = {
		{"Test.Late", 1.5f},
		{"test/raw.wav", 0.75f},
		{"Test.Pair", 0.0f},
	};
	for (const auto &c : cases)
	{
		// 99 is no length used here, so a call that never writes its result fails, even where 0 is
		// expected.
		float emitted = 99.0f;
		CLocalPlayerFilter filter;
		C_BaseEntity::EmitSound(filter, SOURCE, c.m_pszName, nullptr, 0.0f, &emitted);
		EXPECT_FLOAT_EQ(emitted, c.m_flExpected) << c.m_pszName;

		float ambient = 99.0f;
		UTIL_EmitAmbientSound(SOURCE, m_vecSpot, c.m_pszName, 1.0f, 75, SND_CHANGE_VOL, 100, 0.0f, &ambient);
		EXPECT_FLOAT_EQ(ambient, c.m_flExpected) << "ambient " << c.m_pszName;
	}
}

TEST_F(ClientSoundEmitterTest, PrefetchingAnEntryPrefetchesEachOfItsWaves)
{
	const struct
	{
		const char *m_pszName;
		std::vector<std::string> m_Expected;
	} cases[] = {
		{"Test.Pair", {"test/one.wav", "test/two.wav"}},
		{"Test.Late", {"test/late.wav"}},
		{"test/raw.wav", {"test/raw.wav"}},
		{"Test.Nowhere", {}},
	};
	// A name that is neither an entry nor a wave file prefetches nothing, while a raw wave
	// prefetches itself. The list is cleared for each case, so the comparison covers this call
	// alone.
	for (const auto &c : cases)
	{
		m_EngineSound.m_Prefetched.clear();
		C_BaseEntity::PrefetchScriptSound(c.m_pszName);
		EXPECT_EQ(m_EngineSound.m_Prefetched, c.m_Expected) << c.m_pszName;
	}
}

TEST_F(ClientSoundEmitterTest, AnAmbientSentencePlaysByTheIndexTheEngineClientGivesItsName)
{
	float duration = 99.0f;
	// The name after the "!" is looked up in the engine client, and the sample sent is "!" with
	// the index found. The duration is asked for under that same name, hence 2.25.
	UTIL_EmitAmbientSound(SOURCE, m_vecSpot, "!GUIDE1", 0.5f, 75, 0, 110, 0.0f, &duration);
	ASSERT_EQ(m_EngineSound.m_AmbientSounds.size(), 1u);
	const AmbientSound &sound = m_EngineSound.m_AmbientSounds[0];
	EXPECT_EQ(sound.m_Sample, "!3");
	EXPECT_FLOAT_EQ(sound.m_flVolume, 0.5f);
	EXPECT_EQ(sound.m_nPitch, 110);
	EXPECT_FLOAT_EQ(duration, 2.25f) << "the length of \"!3\"";

	// The lookup fails, so the sound is dropped before it reaches the engine and the count stays
	// at 1.
	UTIL_EmitAmbientSound(SOURCE, m_vecSpot, "!NOSUCH", 0.5f, 75, 0, 110);
	EXPECT_EQ(m_EngineSound.m_AmbientSounds.size(), 1u) << "an unknown sentence plays nothing";
}

TEST_F(ClientSoundEmitterTest, AnAmbientSoundGoesWithItsFlagsAndSoundTime)
{
	const struct
	{
		const char *m_pszName;
		int m_nFlags;
		const char *m_pszSample;
		float m_flVolume;
		int m_nPitch;
	} cases[] = {
		{"test/raw.wav", 0, "test/raw.wav", 0.5f, 130},
		{"Test.Late", SND_CHANGE_PITCH, "test/late.wav", 0.7f, 130},
		{"Test.Late", SND_CHANGE_VOL, "test/late.wav", 0.5f, 90},
		{"!GUIDE1", SND_CHANGE_VOL | SND_CHANGE_PITCH, "!3", 0.5f, 130},
	};
	for (const auto &c : cases)
	{
		UTIL_EmitAmbientSound(SOURCE, m_vecSpot, c.m_pszName, 0.5f, 75, c.m_nFlags, 130, 20.0f);
		ASSERT_FALSE(m_EngineSound.m_AmbientSounds.empty()) << c.m_pszName;
		const AmbientSound &sound = m_EngineSound.m_AmbientSounds.back();
		EXPECT_EQ(sound.m_Sample, c.m_pszSample) << c.m_pszName;
		EXPECT_EQ(sound.m_nFlags, c.m_nFlags) << c.m_pszName;
		EXPECT_FLOAT_EQ(sound.m_flSoundTime, 20.0f) << c.m_pszName;
		EXPECT_FLOAT_EQ(sound.m_flVolume, c.m_flVolume) << c.m_pszName;
		EXPECT_EQ(sound.m_nPitch, c.m_nPitch) << c.m_pszName;
	}
}

TEST_F(ClientSoundEmitterTest, AnAnimationsStopSoundEventStopsEveryWaveOfTheEntry)
{
	auto *pAnimated = Networked<C_BaseAnimating>(8);
	// The event carries only the entry's name. Playing picks one wave, but the stop goes out for
	// each listed wave, on the entry's channel 3 and the animating entity's index 8.
	pAnimated->FireEvent(pAnimated->GetAbsOrigin(), pAnimated->GetAbsAngles(), 15, "Test.Pair");
	using Stopped = clientsimtest::CFakeEngineSound::StoppedSound;
	EXPECT_EQ(m_EngineSound.m_Stopped, (std::vector<Stopped>{{8, 3, "test/one.wav"}, {8, 3, "test/two.wav"}}));
}

TEST_F(ClientSoundEmitterTest, PlayGameSoundPlaysAnEntryFromTheLocalPlayerOrAtADistanceAheadOfItsEyes)
{
	ConCommandBase *pEntry = ConCommandBase::FindCommand("playgamesound");
	// The cast below is valid only for a command, so a convar or a missing entry has to end the
	// test here.
	ASSERT_TRUE(pEntry && pEntry->IsCommand());
	auto *pCommand = static_cast<ConCommand *>(pEntry);
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
	// A yaw of 90 looks along +y, so 100 units ahead of the eyes is an offset of (0, 100, 0).
	pPlayer->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));

	// The command reads its arguments from the engine client, so they have to be in place before
	// each Dispatch.
	m_EngineClient.m_Args = {"playgamesound", "Test.Late"};
	pCommand->Dispatch();
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_nEntity, pPlayer->entindex());
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, "test/late.wav");

	// With a distance the sound gets an origin of its own, measured from the eyes and not from the
	// player's feet.
	m_EngineClient.m_Args = {"playgamesound", "Test.Late", "100"};
	pCommand->Dispatch();
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 2u);
	ASSERT_TRUE(m_EngineSound.m_Sounds[1].m_bHasOrigin);
	const Vector ahead = pPlayer->EyePosition() + Vector(0.0f, 100.0f, 0.0f);
	EXPECT_NEAR(m_EngineSound.m_Sounds[1].m_vecOrigin.DistTo(ahead), 0.0f, 1e-3f);

	m_EngineClient.m_Args = {"playgamesound"};
	pCommand->Dispatch();
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 2u) << "no name plays nothing";

	// Without a local player nothing plays.
	pPlayer->Release();
	// From here on pPlayer points to a released entity and must not be used.
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), nullptr);
	m_EngineClient.m_Args = {"playgamesound", "Test.Late"};
	testsupport::CSpewCapture capture;
	pCommand->Dispatch();
	EXPECT_EQ(capture.Text(), "Can't play until a game is started.\n");
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 2u);
}
} // namespace
