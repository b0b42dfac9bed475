// The microphone: its smoothed "SoundLevel" from the AI sounds it hears, and the
// routing of emitted sounds to its speaker.
#include "dlls/effects/soundtestfixture.h"

#include "dlls/effects/sound/envmicrophone.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "support/spawnwithkeys.h"
#include "support/testsupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Spawns real env_microphone entities and checks two behaviours: the level that Think works out
// from records in the AI sound pool, and the copying of emitted sounds to a speaker entity. The
// level tests insert pool records, call Think by hand and read SoundLevel. The routing tests emit
// at a source entity and read the engine's sound log, where a routed copy is an entry of its own.
// The pool, the log and g_RoutingMicrophones are shared state, so SetUp builds a new pool and the
// tests measure log growth from a saved size.
class EnvMicrophoneTest : public SoundTest
{
protected:
	void SetUp() override
	{
		SoundTest::SetUp();
		// Set before InitSoundEnt, because the pool reserves one record for each client.
		m_Globals.m_nMaxClients = 1;
		m_Globals.m_flCurTime = 2.0f;
		StartSounds("", "");
		ASSERT_TRUE(CSoundEnt::InitSoundEnt());
	}
	void TearDown() override
	{
		// Taken down in the reverse order of SetUp: the pool is an entity, so it goes while the
		// base fixture still stands.
		CSoundEnt::ShutdownSoundEnt();
		SoundTest::TearDown();
	}

	// Returns null when the spawn gives no CEnvMicrophone, so callers assert on the result first.
	// Entities named in the keys are spawned by the tests beforehand, since Activate runs here at
	// once.
	CEnvMicrophone *SpawnMicrophone(EntityKeys keys)
	{
		auto *pMicrophone = dynamic_cast<CEnvMicrophone *>(SpawnWithKeys("env_microphone", keys));
		if (pMicrophone)
			pMicrophone->Activate();
		return pMicrophone;
	}

	// Emits a raw sound at the entity through the game's emitter: the ambient
	// road, on which raw waves meet the microphones too.
	void Emit(CBaseEntity *pEntity, const char *pszSound, int nFlags)
	{
		// The sound is precached first, so that the emit below works with a name the engine knows.
		EngineSoundServer().PrecacheSound(pszSound, true);
		// Full volume, sound level 75, pitch 100 and no delay. The gain expected in the speaker
		// test relies on this volume and level.
		SoundEmitterSystem().EmitAmbientSound(pEntity->entindex(), pEntity->GetAbsOrigin(), pszSound, 1.0f, 75,
											  nFlags, 100, 0.0f, nullptr);
	}

	size_t LoggedSounds() const { return EngineSoundServer().Log().size(); }
};
} // namespace

TEST_F(EnvMicrophoneTest, SmoothingHalfReportsHalfThenThreeQuartersThenSevenEighths)
{
	CEnvMicrophone *pMicrophone = SpawnMicrophone({{"SmoothFactor", "0.5"}, {"SoundMask", "1"}});
	ASSERT_NE(pMicrophone, nullptr);
	// Placed at the microphone itself, so the raw level is the full 1. The clock stands still, so
	// the record does not run out between thinks.
	CSoundEnt::InsertSound(SOUND_COMBAT, pMicrophone->GetAbsOrigin(), 100, 10.0f);
	// Each think closes half of the gap to 1: 0 goes to 0.5, then 0.5 + 0.25 = 0.75, then 0.75 +
	// 0.125 = 0.875.
	for (float expected : {0.5f, 0.75f, 0.875f})
	{
		pMicrophone->Think();
		EXPECT_FLOAT_EQ(pMicrophone->SoundLevel(), expected);
	}
}

TEST_F(EnvMicrophoneTest, SettingsAreClampedAtSpawn)
{
	struct Case
	{
		const char *m_pszSensitivity;
		const char *m_pszSmooth;
		float m_flSensitivity;
		float m_flSmooth;
	};
	// A sensitivity of 0 turns into 1 and 25 is cut to 10, while -3 stays as given. A smooth
	// factor of 2 is cut to 0.9 and -1 is raised to 0; 0.5 and 0.9 pass unchanged.
	const Case cases[] = {
		{"0", "0.5", 1.0f, 0.5f}, {"25", "2", 10.0f, 0.9f}, {"-3", "-1", -3.0f, 0.0f}, {"4", "0.9", 4.0f, 0.9f}};
	for (const Case &c : cases)
	{
		CEnvMicrophone *pMicrophone = SpawnMicrophone({{"Sensitivity", c.m_pszSensitivity}, {"SmoothFactor", c.m_pszSmooth}});
		ASSERT_NE(pMicrophone, nullptr);
		EXPECT_FLOAT_EQ(pMicrophone->m_flSensitivity, c.m_flSensitivity) << c.m_pszSensitivity;
		EXPECT_FLOAT_EQ(pMicrophone->m_flSmoothFactor, c.m_flSmooth) << c.m_pszSmooth;
	}
}

TEST_F(EnvMicrophoneTest, AChangeUnderFiveThousandthsIsReportedUnsmoothed)
{
	CEnvMicrophone *pMicrophone = SpawnMicrophone({{"SmoothFactor", "0.9"}, {"SoundMask", "2"}});
	ASSERT_NE(pMicrophone, nullptr);
	// Seeds the previous level without a think, so the coming change is 0.503 - 0.5 = 0.003, below
	// the 0.005 limit.
	pMicrophone->m_SoundLevel.Preset(0.5f);
	// Volume 1000 at 497 units: level 0.503.
	CSoundEnt::InsertSound(SOUND_WORLD, pMicrophone->GetAbsOrigin() + Vector(497, 0, 0), 1000, 10.0f);
	pMicrophone->Think();
	// Blending 0.5 and 0.503 by a factor of 0.9 would give 0.5003 or 0.5027, depending on which
	// side is weighted. Both miss by far more than the tolerance, so a pass means no smoothing
	// took place.
	EXPECT_NEAR(pMicrophone->SoundLevel(), 0.503f, 1e-5f);
}

TEST_F(EnvMicrophoneTest, OnlyMaskedSoundsWithinReachAreHeard)
{
	struct Case
	{
		int m_iType;
		float m_flDistance;
		const char *m_pszMaxRange;
		float m_flLevel;
	};
	// The level falls evenly with distance: (100 - 50) / 100 = 0.5, and at 150 the sound no longer
	// reaches. A MaxRange of 0 sets no limit, while 40 shuts out the same sound at 50. The danger
	// sound is at the microphone but outside its mask.
	const Case cases[] = {
		{SOUND_COMBAT, 0.0f, "0", 1.0f},	{SOUND_COMBAT, 50.0f, "0", 0.5f}, {SOUND_COMBAT, 150.0f, "0", 0.0f},
		{SOUND_COMBAT, 50.0f, "40", 0.0f}, {SOUND_DANGER, 0.0f, "0", 0.0f},
	};
	for (const Case &c : cases)
	{
		// A new pool for each case, or the next microphone would still hear the sound of the case
		// before.
		CSoundEnt::InitSoundEnt();
		CEnvMicrophone *pMicrophone = SpawnMicrophone({{"MaxRange", c.m_pszMaxRange}});
		ASSERT_NE(pMicrophone, nullptr);
		pMicrophone->AddSpawnFlags(kMicrophoneFlagSoundCombat);
		// The flag is added after the first spawn, so Spawn runs again to take it into account. No
		// smooth factor is given, and one think is enough to report the raw level.
		pMicrophone->Spawn();
		CSoundEnt::InsertSound(c.m_iType, pMicrophone->GetAbsOrigin() + Vector(c.m_flDistance, 0, 0), 100, 10.0f);
		pMicrophone->Think();
		EXPECT_FLOAT_EQ(pMicrophone->SoundLevel(), c.m_flLevel) << c.m_iType << " at " << c.m_flDistance;
	}
}

TEST_F(EnvMicrophoneTest, ASpeakerReplaysHeardSoundsButNeverItsOwn)
{
	CBaseEntity *pSpeaker = SpawnWithKeys("info_landmark", {{"targetname", "speaker"}, {"origin", "500 0 0"}});
	// Far off: the engine still hears a sound of level 75 there, faintly.
	CBaseEntity *pSource = SpawnWithKeys("info_landmark", {{"targetname", "source"}, {"origin", "2000 0 0"}});
	ASSERT_NE(pSpeaker, nullptr);
	ASSERT_NE(pSource, nullptr);
	CEnvMicrophone *pMicrophone = SpawnMicrophone({{"SpeakerName", "speaker"}});
	ASSERT_NE(pMicrophone, nullptr);
	// Having a speaker name puts the microphone on the routing list, which the emitter needs to
	// find it.
	ASSERT_EQ(g_RoutingMicrophones.size(), 1u);

	size_t before = LoggedSounds();
	Emit(pSource, "ambient/hum.wav", 0);
	ASSERT_EQ(LoggedSounds(), before + 2) << "the original and the speaker's copy";
	// The copy is logged ahead of the original, so it stands at the old size of the log. The
	// reference is done with before the next Emit adds to the log.
	const SoundLogEntry_t &copy = EngineSoundServer().Log()[before];
	EXPECT_EQ(copy.m_nEntityIndex, pSpeaker->entindex());
	EXPECT_EQ(copy.m_nChannel, 6);
	// This flag marks the copy as speaker output, and that mark is what keeps it from being picked
	// up again.
	EXPECT_EQ(copy.m_nFlags, SND_FROM_SPEAKER);
	// The microphone stands at the origin and the source 2000 units away, so the copy carries the
	// gain of level 75 at that distance. The speaker's own place has no part in it.
	EXPECT_FLOAT_EQ(copy.m_flVolume, EngineSoundServer().GetGainAtDistance(75, 2000.0f)) << "the engine's gain there";
	EXPECT_GT(copy.m_flVolume, 0.0f);
	EXPECT_STREQ(pMicrophone->LastSound(), "ambient/hum.wav");

	before = LoggedSounds();
	// The same source and microphone as before, with only the flag added: one entry is logged and
	// the last sound stays the earlier one.
	Emit(pSource, "ambient/other.wav", SND_FROM_SPEAKER);
	EXPECT_EQ(LoggedSounds(), before + 1) << "a speaker's sound is never routed again";
	EXPECT_STREQ(pMicrophone->LastSound(), "ambient/hum.wav");
}

TEST_F(EnvMicrophoneTest, ASwallowingMicrophoneSuppressesTheOriginal)
{
	ASSERT_NE(SpawnWithKeys("info_landmark", {{"targetname", "speaker"}, {"origin", "500 0 0"}}), nullptr);
	CBaseEntity *pSource = SpawnWithKeys("info_landmark", {{"targetname", "source"}});
	// The spawn flag 16 is what makes the microphone swallow the sound; without it two entries
	// would be logged.
	CEnvMicrophone *pMicrophone = SpawnMicrophone({{"SpeakerName", "speaker"}, {"spawnflags", "16"}});
	ASSERT_NE(pMicrophone, nullptr);
	const size_t before = LoggedSounds();
	Emit(pSource, "ambient/hum.wav", 0);
	ASSERT_EQ(LoggedSounds(), before + 1);
	// One entry alone could also be an unrouted original, so the flag is checked to prove that it
	// is the copy.
	EXPECT_EQ(EngineSoundServer().Log().back().m_nFlags, SND_FROM_SPEAKER);
}

TEST_F(EnvMicrophoneTest, AScriptSoundASpeakerTakesTellsTheCallerWhereItPlays)
{
	SoundEmitter().AddScriptText("scripts/mic.txt", "\"Test.Hum\" { \"wave\" \"ambient/hum.wav\" }\n");
	// The script entry leads to this wave, and Emit, which would precache it, is not used here.
	EngineSoundServer().PrecacheSound("ambient/hum.wav", true);
	ASSERT_NE(SpawnWithKeys("info_landmark", {{"targetname", "speaker"}, {"origin", "500 0 0"}}), nullptr);
	CBaseEntity *pSource = SpawnWithKeys("info_landmark", {{"targetname", "source"}});
	ASSERT_NE(SpawnMicrophone({{"SpeakerName", "speaker"}, {"spawnflags", "16"}}), nullptr);
	EmitSoundParams params;
	params.m_pSoundName = "Test.Hum";
	CBroadcastRecipientFilter filter;
	// The emitter reports back through params. As the original is swallowed, the source's own
	// place is not among the origins.
	SoundEmitterSystem().EmitSound(filter, pSource->entindex(), params);
	ASSERT_EQ(params.m_SoundOrigins.Count(), 1) << "the speaker's place";
	EXPECT_EQ(params.m_SoundOrigins[0], Vector(500, 0, 0));
}

TEST_F(EnvMicrophoneTest, AMissingSpeakerWarnsOnceAndLeavesTheRoutingList)
{
	CBaseEntity *pSource = SpawnWithKeys("info_landmark", {{"targetname", "source"}});
	CEnvMicrophone *pMicrophone = SpawnMicrophone({{"targetname", "mic"}, {"SpeakerName", "nobody"}});
	ASSERT_NE(pMicrophone, nullptr);
	// The capture starts after the spawn, so it counts what the two emits print.
	testsupport::CSpewCapture capture;
	Emit(pSource, "ambient/hum.wav", 0);
	// The first emit warned and took the microphone off the list, so this one meets no microphone
	// and prints nothing more.
	Emit(pSource, "ambient/hum.wav", 0);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "EnvMicrophone mic specifies a non-existent speaker name: nobody\n"),
			  1);
	EXPECT_TRUE(g_RoutingMicrophones.empty());
}

TEST_F(EnvMicrophoneTest, TheLastSoundKeepsAtMost255Characters)
{
	ASSERT_NE(SpawnWithKeys("info_landmark", {{"targetname", "speaker"}}), nullptr);
	CBaseEntity *pSource = SpawnWithKeys("info_landmark", {{"targetname", "source"}});
	CEnvMicrophone *pMicrophone = SpawnMicrophone({{"SpeakerName", "speaker"}});
	ASSERT_NE(pMicrophone, nullptr);
	// The name has 404 characters. The first 255 are kept, so the ".wav" ending is lost.
	const std::string longName = std::string(400, 'a') + ".wav";
	Emit(pSource, longName.c_str(), 0);
	EXPECT_EQ(std::strlen(pMicrophone->LastSound()), 255u);
	EXPECT_EQ(std::string(pMicrophone->LastSound()), longName.substr(0, 255));
}

TEST_F(EnvMicrophoneTest, DisablingStopsTheSpeakerAndLeavesTheRoutingList)
{
	CBaseEntity *pSpeaker = SpawnWithKeys("info_landmark", {{"targetname", "speaker"}});
	CBaseEntity *pSource = SpawnWithKeys("info_landmark", {{"targetname", "source"}});
	CEnvMicrophone *pMicrophone = SpawnMicrophone({{"SpeakerName", "speaker"}});
	ASSERT_NE(pMicrophone, nullptr);
	// Something must have been played on the speaker first, or disabling would have no sound to
	// stop.
	Emit(pSource, "ambient/hum.wav", 0);
	inputparams_t params;
	pMicrophone->InputDisable(params);
	// Disabling logs a stop at the speaker's entity, not at the source, and also clears the last
	// sound.
	EXPECT_TRUE(EngineSoundServer().Log().back().m_bStop);
	EXPECT_EQ(EngineSoundServer().Log().back().m_nEntityIndex, pSpeaker->entindex());
	EXPECT_STREQ(pMicrophone->LastSound(), "");
	EXPECT_TRUE(g_RoutingMicrophones.empty());
	pMicrophone->InputEnable(params);
	EXPECT_EQ(g_RoutingMicrophones.size(), 1u);
}

TEST_F(EnvMicrophoneTest, RoutingRangeFollowsTheMeasureTargetAndMaxRangeAsTheyChange)
{
	ASSERT_NE(SpawnWithKeys("info_landmark", {{"targetname", "speaker"}, {"origin", "0 2000 0"}}), nullptr);
	CBaseEntity *pSource = SpawnWithKeys("info_landmark", {{"targetname", "source"}});
	CBaseEntity *pTarget = SpawnWithKeys("info_landmark", {{"targetname", "ear"}, {"origin", "100 0 0"}});
	ASSERT_NE(pSource, nullptr);
	ASSERT_NE(pTarget, nullptr);
	// The microphone's own origin is 5000 units from the source with a range of 100, so a routed
	// sound proves that the distance was taken from the target.
	CEnvMicrophone *pMicrophone =
		SpawnMicrophone({{"SpeakerName", "speaker"}, {"target", "ear"}, {"MaxRange", "100"}, {"origin", "5000 0 0"}});
	ASSERT_NE(pMicrophone, nullptr);
	struct Step
	{
		float m_flTargetX;
		float m_flMaxRange;
		bool m_bRouted;
	};
	// The target at exactly the range still hears; the microphone's own far
	// origin never counts while it has a target.
	const Step steps[] = {{100.0f, 100.0f, true}, {101.0f, 100.0f, false}, {50.0f, 100.0f, true},
						  {300.0f, 100.0f, false}, {300.0f, 0.0f, true},	{300.0f, 299.0f, false}};
	// The source is at the origin, so the target's x is the distance. Range 0 lets 300 through,
	// and 299 just shuts it out.
	for (const Step &step : steps)
	{
		// Target and range are changed with no new spawn or Activate, so routing must read both
		// afresh at each emit.
		pTarget->SetAbsOrigin(Vector(step.m_flTargetX, 0, 0));
		pMicrophone->m_flMaxRange = step.m_flMaxRange;
		const size_t before = LoggedSounds();
		Emit(pSource, "ambient/hum.wav", 0);
		EXPECT_EQ(LoggedSounds(), before + (step.m_bRouted ? 2u : 1u))
			<< "target at " << step.m_flTargetX << ", range " << step.m_flMaxRange;
	}
}
