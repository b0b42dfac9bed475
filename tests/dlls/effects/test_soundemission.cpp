// Sound emission through the sound emitter system: a sound-script entry plays
// with the script's parameters unless the record's flags take its volume or
// pitch; a raw wave goes as the record says; unknown entries are reported
// once; precaching readies an entry's waves.
#include "soundtestfixture.h"

#include "dlls/gameinterface/recipientfilter.h"

#include <gtest/gtest.h>

using testsupport::CSpewCapture;

namespace
{
// The fixture starts the sound emitter with two script entries, sets the clock and precaches both
// entries and a raw wave. The tests fill a record, emit it and compare the newest entry of the
// engine sound server's log with what the script or the record asked for. Emit hands back a
// reference into that log, so an entry is read before the next sound is emitted. Where nothing
// should play, the log's size is compared instead, because its newest entry would then belong to
// an earlier sound.
class SoundEmissionTest : public SoundTest
{
protected:
	void SetUp() override
	{
		SoundTest::SetUp();
		ASSERT_NO_FATAL_FAILURE(StartSounds(
			"\"file\" \"scripts/sounds.txt\"",
			"\"Test.Boom\" { \"channel\" \"CHAN_WEAPON\" \"volume\" \"0.7\" \"pitch\" \"90\" "
			"\"soundlevel\" \"SNDLVL_140dB\" \"wave\" \"test/boom.wav\" }\n"
			"\"Test.Late\" { \"delay_msec\" \"500\" \"wave\" \"test/late.wav\" }\n"));
		// A clock away from zero lets a logged sound time of 0 be told apart from one computed
		// from the clock.
		m_Globals.m_flCurTime = 10.0f;
		SoundEmitterSystem().PrecacheScriptSound("Test.Boom");
		SoundEmitterSystem().PrecacheScriptSound("Test.Late");
		SoundEmitterSystem().PrecacheScriptSound("test/raw.wav");
	}

	// The newest entry of the host's sound log after emitting the record.
	const SoundLogEntry_t &Emit(EmitSoundParams &params, int nEntityIndex = 5)
	{
		CBroadcastRecipientFilter filter;
		SoundEmitterSystem().EmitSound(filter, nEntityIndex, params);
		return EngineSoundServer().Log().back();
	}
};
} // namespace

TEST_F(SoundEmissionTest, PrecachingAnEntryReadiesItsWaves)
{
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("test/boom.wav"));
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("test/raw.wav"));
	EXPECT_FALSE(EngineSoundServer().IsSoundPrecached("Test.Boom")) << "the entry name is no wave";
}

TEST_F(SoundEmissionTest, AnEntryPlaysWithTheScriptsParametersUnlessTheFlagsSayOtherwise)
{
	// The flags choose the source of each value by itself: SND_CHANGE_VOL alone takes the record's
	// 0.25 but leaves the script's pitch 90.
	const struct
	{
		int m_nFlags;
		float m_flExpectedVolume;
		int m_nExpectedPitch;
	} cases[] = {
		{0, 0.7f, 90},
		{SND_CHANGE_VOL, 0.25f, 90},
		{SND_CHANGE_PITCH, 0.7f, 150},
		{SND_CHANGE_VOL | SND_CHANGE_PITCH, 0.25f, 150},
	};
	for (const auto &c : cases)
	{
		EmitSoundParams params;
		params.m_pSoundName = "Test.Boom";
		// Channel 6 and level 20 differ from the script's 1 and 140, so a record value that got
		// through would show.
		params.m_nChannel = 6;
		params.m_SoundLevel = 20;
		params.m_flVolume = 0.25f;
		params.m_nPitch = 150;
		params.m_nFlags = c.m_nFlags;
		const SoundLogEntry_t &entry = Emit(params);
		EXPECT_EQ(entry.m_Sample, "test/boom.wav");
		EXPECT_EQ(entry.m_Entry, "Test.Boom");
		EXPECT_EQ(entry.m_nEntityIndex, 5);
		EXPECT_EQ(entry.m_nChannel, 1) << "the script's channel, not the record's";
		EXPECT_EQ(entry.m_nSoundLevel, 140) << "the script's level, not the record's";
		EXPECT_FLOAT_EQ(entry.m_flVolume, c.m_flExpectedVolume) << c.m_nFlags;
		EXPECT_EQ(entry.m_nPitch, c.m_nExpectedPitch) << c.m_nFlags;
		EXPECT_EQ(entry.m_nFlags, c.m_nFlags);
		EXPECT_FALSE(entry.m_bHasOrigin);
	}
}

TEST_F(SoundEmissionTest, ARawWaveGoesAsTheRecordSaysAndReportsItsOrigin)
{
	const Vector origin(1, 2, 3);
	EmitSoundParams params;
	params.m_pSoundName = "test/raw.wav";
	params.m_nChannel = 4;
	params.m_flVolume = 0.25f;
	params.m_SoundLevel = 60;
	params.m_pOrigin = &origin;
	const SoundLogEntry_t &entry = Emit(params);
	EXPECT_EQ(entry.m_Sample, "test/raw.wav");
	EXPECT_EQ(entry.m_Entry, "");
	EXPECT_EQ(entry.m_nChannel, 4);
	EXPECT_FLOAT_EQ(entry.m_flVolume, 0.25f);
	EXPECT_EQ(entry.m_nSoundLevel, 60);
	EXPECT_EQ(entry.m_vecOrigin, origin);
	// Emission also writes to the record: the origin used is appended to its m_SoundOrigins, which
	// the caller can read afterwards.
	ASSERT_EQ(params.m_SoundOrigins.Count(), 1);
	EXPECT_EQ(params.m_SoundOrigins[0], origin);
}

TEST_F(SoundEmissionTest, ADurationAskedForIsZeroWithoutWaveLengths)
{
	// Starts at a value other than zero, so the zero found later shows that emission wrote it.
	float duration = 99.0f;
	EmitSoundParams params;
	params.m_pSoundName = "Test.Boom";
	params.m_pflSoundDuration = &duration;
	Emit(params);
	EXPECT_EQ(duration, 0.0f);
}

TEST_F(SoundEmissionTest, AnUnknownEntryIsReportedOnceALevelAndPlaysNothing)
{
	EmitSoundParams params;
	params.m_pSoundName = "Test.Nowhere";
	CSpewCapture capture;
	CBroadcastRecipientFilter filter;
	// Taken before both emissions, so the size check covers the two of them while the captured
	// text must hold a single report.
	const size_t before = EngineSoundServer().Log().size();
	SoundEmitterSystem().EmitSound(filter, 1, params);
	SoundEmitterSystem().EmitSound(filter, 1, params);
	EXPECT_EQ(EngineSoundServer().Log().size(), before);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "EmitSound: no sound-script entry \"Test.Nowhere\""), 1)
		<< capture.Text();
}

TEST_F(SoundEmissionTest, AnEntrysDelayStartsItLaterUnlessTheRecordGivesATime)
{
	CBroadcastRecipientFilter filter;
	CBaseEntity::EmitSound(filter, 3, "Test.Late");
	EXPECT_EQ(EngineSoundServer().Log().back().m_Sample, "test/late.wav");
	EXPECT_FLOAT_EQ(EngineSoundServer().Log().back().m_flSoundTime, 10.5f) << "now plus 500 ms";
	// A time that is given replaces the delay and is not added to it: 12 and not 12.5.
	CBaseEntity::EmitSound(filter, 3, "Test.Late", nullptr, 12.0f);
	EXPECT_FLOAT_EQ(EngineSoundServer().Log().back().m_flSoundTime, 12.0f);
	// Without a delay the sound time stays 0; the clock's 10 is not filled in.
	CBaseEntity::EmitSound(filter, 3, "Test.Boom");
	EXPECT_FLOAT_EQ(EngineSoundServer().Log().back().m_flSoundTime, 0.0f) << "no delay: now";

	SoundScriptParameters_t script;
	ASSERT_TRUE(CBaseEntity::GetParametersForSound("Test.Late", script));
	EXPECT_EQ(script.m_nDelayMsec, 500);
	EXPECT_FALSE(CBaseEntity::GetParametersForSound("Test.Nowhere", script));
}
