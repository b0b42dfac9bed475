// The sound emission record: its defaults, which sounds are raw, and the close
// caption that an overridden volume or pitch drops.
#include "game_shared/emitsoundparams.h"

#include <gtest/gtest.h>

// Pins the values a new record has before a caller fills in anything. Volume 1.0 and pitch 100
// matter most, because code that sets only a name relies on them.
TEST(EmitSoundParamsTest, ConstructionGivesTheDefaults)
{
	EmitSoundParams params;
	EXPECT_EQ(params.m_nChannel, 0);
	EXPECT_EQ(params.m_pSoundName, nullptr);
	EXPECT_EQ(params.m_flVolume, 1.0f);
	EXPECT_EQ(params.m_SoundLevel, 0);
	EXPECT_EQ(params.m_nFlags, 0);
	EXPECT_EQ(params.m_nPitch, 100);
	EXPECT_EQ(params.m_pOrigin, nullptr);
	EXPECT_EQ(params.m_flSoundTime, 0.0f);
	EXPECT_EQ(params.m_pflSoundDuration, nullptr);
	EXPECT_TRUE(params.m_bEmitCloseCaption);
	EXPECT_FALSE(params.m_bWarnOnMissingCaption);
	EXPECT_FALSE(params.m_bWarnOnDirectWave);
	EXPECT_EQ(params.m_nSpeakerEntity, -1);
	EXPECT_EQ(params.m_SoundOrigins.Count(), 0);
}

TEST(EmitSoundParamsTest, OverriddenVolumeOrPitchDropsTheCaption)
{
	struct Case
	{
		int m_nFlags;
		bool m_bEmitCloseCaption;
		bool m_bCaption;
	};
	// Either override bit alone drops the caption, and so do both together. The 0x4 row shows that
	// another flag bit leaves it in place, and the last row that a caption switched off by the
	// caller stays off with no flags set.
	const Case cases[] = {
		{0, true, true},
		{SND_CHANGE_VOL, true, false},
		{SND_CHANGE_PITCH, true, false},
		{SND_CHANGE_VOL | SND_CHANGE_PITCH, true, false},
		{0x4, true, true},
		{0, false, false},
	};
	for (const Case &c : cases)
	{
		EmitSoundParams params;
		params.m_pSoundName = "Door.Open";
		params.m_nFlags = c.m_nFlags;
		params.m_bEmitCloseCaption = c.m_bEmitCloseCaption;
		EXPECT_EQ(params.ShouldEmitCloseCaption(), c.m_bCaption) << c.m_nFlags << " " << c.m_bEmitCloseCaption;
	}
}

TEST(EmitSoundParamsTest, WaveMp3AndSentenceNamesAreRaw)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bRaw;
	};
	// A file extension or a leading exclamation mark makes a name raw. A null name must answer
	// false without being read.
	const Case cases[] = {
		{"Door.Open", false},
		{"doors/open.wav", true},
		{"music/theme.mp3", true},
		{"!HG_ALERT", true},
		{nullptr, false},
	};
	for (const Case &c : cases)
	{
		EmitSoundParams params;
		params.m_pSoundName = c.m_pszName;
		// The message needs its own null check, since streaming a null char pointer is undefined
		// behaviour.
		EXPECT_EQ(params.IsRawSound(), c.m_bRaw) << (c.m_pszName ? c.m_pszName : "null");
	}
}
