// The server's sentence functions: lookups by name and group through the
// engine, random and sequential sentences played on the voice channel, the
// suit's speech at "suitvolume", and the sound characters that lead names.
#include "dlls/effects/soundtestfixture.h"

#include "dlls/ai/speechtracking.h"
#include "dlls/effects/sound/sentences.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/takedamageinfo.h"
#include "engine/services/enginerandom.h"
#include "engine/services/engineserver.h"
#include "engine/services/sentencetable.h"
#include "game_shared/sound/soundemittersystem.h"
#include "ostrum1/convar/convar.h"
#include "support/spawnwithkeys.h"
#include "support/testsupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Runs the sentence functions on a small sentence file written into the test's game directory, and
// reads what was played from the engine's sound log. Sentences are numbered by their line in the
// file, so GUIDE0 to GUIDE2 are 0 to 2 and BUST0 is 3, and groups are numbered in the order they
// appear. The loaded sentences, the speech tracking, the suitvolume variable and the engine's file
// systems outlive a test, so SetUp prepares them in order and TearDown puts them back.
class SentencesTest : public SoundTest
{
protected:
	void SetUp() override
	{
		SoundTest::SetUp();
		m_Globals.m_nMaxClients = 1;
		m_Globals.m_flCurTime = 5.0f;
		StartSounds("", "");
		namespace fs = std::filesystem;
		// The stream is a temporary, closed at the end of this statement, so the whole file is on
		// disk before the load below reads it. Changing the order of the lines shifts the indices
		// the tests expect.
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "sentences.txt")
			<< "GUIDE0 vox/hello\nGUIDE1 vox/follow\nGUIDE2 vox/way\nBUST0 vox/welcome\nHEV_DEAD0 vox/flatline\n";
		EngineServer().SetFileSystem(m_FileSystem.Get());
		EngineSoundServer().SetFileSystem(m_FileSystem.Get());
		// Reset before loading, so that the table holds this file and nothing from an earlier
		// test.
		UTIL_ResetSentences();
		UTIL_LoadSentences();
		m_pSpeaker = SpawnWithKeys("ai_sound", {{"origin", "0 0 0"}});
		// The variable is global and several tests change it, so its value is kept for TearDown.
		m_flSuitVolume = suitvolume.GetFloat();
	}
	void TearDown() override
	{
		suitvolume.SetValue(m_flSuitVolume);
		ResetSpeechTracking();
		UTIL_ResetSentences();
		// The file system belongs to the fixture, so both engine services let go of it before the
		// base TearDown. It is detached ahead of the precache call, which therefore cannot read
		// this test's file again.
		EngineServer().SetFileSystem(nullptr);
		EngineServer().PrecacheSentenceFile(SENTENCES_FILE, 0);
		EngineSoundServer().SetFileSystem(nullptr);
		SoundTest::TearDown();
	}
	// Needs at least one entry in the log, so tests that may play nothing check Logged first.
	const SoundLogEntry_t &Last() const { return EngineSoundServer().Log().back(); }
	size_t Logged() const { return EngineSoundServer().Log().size(); }

	CBaseEntity *m_pSpeaker = nullptr;
	float m_flSuitVolume = 0.0f;
};
} // namespace

TEST_F(SentencesTest, LookupsByNameAndGroup)
{
	EXPECT_TRUE(UTIL_SentencesLoaded());
	EXPECT_EQ(UTIL_SentenceIndexFromName("!GUIDE2"), 2);
	EXPECT_EQ(UTIL_SentenceIndexFromName("!nothing"), -1);
	EXPECT_EQ(UTIL_SentenceIndexFromName(""), -1);
	EXPECT_EQ(UTIL_SentenceGroupIndexFromName("BUST"), 1);
	EXPECT_LT(UTIL_SentenceGroupIndexFromName("NONE"), 0);
	// BUST has a single sentence, so the random pick is certain: 3, its index in the whole table
	// and not its place in the group.
	EXPECT_EQ(UTIL_PickSentenceFromGroup("BUST"), 3);
	// GUIDE has three sentences, so only the range of the pick can be checked.
	const int pick = UTIL_PickSentenceFromGroup("GUIDE");
	EXPECT_GE(pick, 0);
	EXPECT_LE(pick, 2);
}

TEST_F(SentencesTest, UnknownGroupsWarnInTheRandomPicksOnly)
{
	struct Case
	{
		const char *m_pszCall;
		int (*m_pfnCall)(CBaseEntity *);
		bool m_bWarns;
	};
	// Lambdas without captures turn into plain function pointers, which lets calls with different
	// arguments share one table.
	const Case cases[] = {
		{"pick", [](CBaseEntity *) { return UTIL_PickSentenceFromGroup("NONE"); }, true},
		{"random", [](CBaseEntity *p) { return UTIL_PlayRandomSentenceFromGroup(p, "NONE", 1.0f, 75, 0, 100); },
		 true},
		{"sequential",
		 [](CBaseEntity *p) { return UTIL_PlaySequentialSentenceFromGroup(p, "NONE", 1.0f, 75, 0, 100, 0, true); },
		 false},
	};
	for (const Case &c : cases)
	{
		// A new capture for each case, so a warning from the case before is not counted again.
		testsupport::CSpewCapture spew;
		const size_t before = Logged();
		EXPECT_EQ(c.m_pfnCall(m_pSpeaker), -1) << c.m_pszCall;
		EXPECT_EQ(Logged(), before) << c.m_pszCall;
		EXPECT_EQ(spew.Text().find("No such sentence group NONE") != std::string::npos, c.m_bWarns) << c.m_pszCall;
	}
}

TEST_F(SentencesTest, NothingIsPickedBeforeTheSentencesAreLoaded)
{
	// The file is still in place, so the failures below come from the reset alone.
	UTIL_ResetSentences();
	EXPECT_EQ(UTIL_SentenceIndexFromName("!GUIDE0"), -1);
	EXPECT_EQ(UTIL_PickSentenceFromGroup("GUIDE"), -1);
	EXPECT_EQ(UTIL_PlayRandomSentenceFromGroup(m_pSpeaker, "GUIDE", 1.0f, 75, 0, 100), -1);
}

TEST_F(SentencesTest, RandomSentencesPlayOnTheVoiceChannel)
{
	const int sentence = UTIL_PlayRandomSentenceFromGroup(m_pSpeaker, "GUIDE", 0.5f, 80, 0, 110);
	ASSERT_GE(sentence, 0);
	const SoundLogEntry_t &entry = Last();
	// The returned index can be used as the name's number only because GUIDE begins at index 0.
	EXPECT_EQ(entry.m_Sample, "!GUIDE" + std::to_string(sentence));
	EXPECT_EQ(entry.m_nChannel, CHAN_VOICE);
	EXPECT_EQ(entry.m_nEntityIndex, m_pSpeaker->entindex());
	EXPECT_FLOAT_EQ(entry.m_flVolume, 0.5f);
	EXPECT_EQ(entry.m_nSoundLevel, 80);
	EXPECT_EQ(entry.m_nPitch, 110);

	const int group = UTIL_SentenceGroupIndexFromName("BUST");
	EXPECT_EQ(UTIL_PlayRandomSentenceFromGroupIndex(m_pSpeaker, group, 1.0f, 75, 0, 100), 3);
	EXPECT_EQ(Last().m_Sample, "!BUST0");
	const size_t before = Logged();
	// Index -1 is what a failed pick returns, and emitting it must play nothing.
	UTIL_EmitSentenceByIndex(m_pSpeaker, -1, 1.0f, 75, 0, 100);
	EXPECT_EQ(Logged(), before);
}

TEST_F(SentencesTest, SequentialSentencesWalkTheGroup)
{
	int position = 0;
	for (const char *pszExpected : {"!GUIDE0", "!GUIDE1", "!GUIDE2"})
	{
		// The return value is the position to play next, so it is fed back in: 0 gives 1, 1 gives
		// 2 and 2 gives 3.
		position = UTIL_PlaySequentialSentenceFromGroup(m_pSpeaker, "GUIDE", 1.0f, 75, 0, 100, position, false);
		EXPECT_EQ(Last().m_Sample, pszExpected);
	}
	// Position 3 is past the last sentence. With the final argument false the call fails with -1;
	// with true it starts over, plays GUIDE0 and returns 1.
	EXPECT_EQ(UTIL_PlaySequentialSentenceFromGroup(m_pSpeaker, "GUIDE", 1.0f, 75, 0, 100, position, false), -1);
	EXPECT_EQ(UTIL_PlaySequentialSentenceFromGroup(m_pSpeaker, "GUIDE", 1.0f, 75, 0, 100, position, true), 1);
	EXPECT_EQ(Last().m_Sample, "!GUIDE0");
}

TEST_F(SentencesTest, SuitSpeechTakesSuitVolumeAndYieldsToAnotherSpeaker)
{
	CBaseEntity *pOther = SpawnWithKeys("ai_sound", {{"origin", "8 0 0"}});
	struct Case
	{
		float m_flSuitVolume;
		CBaseEntity *m_pSpeaking;
		bool m_bPlays;
		float m_flVolume;
	};
	// While another entity speaks, the volume drops to three tenths: 0.5 gives 0.15, and 0.1 gives
	// 0.03, too low to play. Without that cut 0.05 is still silent and 0.06 plays. The suit's
	// wearer being the one who speaks makes no cut.
	const Case cases[] = {
		{0.5f, nullptr, true, 0.5f},  {0.5f, pOther, true, 0.15f},    {0.5f, m_pSpeaker, true, 0.5f},
		{0.1f, pOther, false, 0.0f}, {0.05f, nullptr, false, 0.0f}, {0.06f, nullptr, true, 0.06f},
	};
	for (const Case &c : cases)
	{
		suitvolume.SetValue(c.m_flSuitVolume);
		// Clears the speaker of the previous case, which would otherwise still lower the volume.
		ResetSpeechTracking();
		if (c.m_pSpeaking)
		{
			// Slot 0 belongs to the one client. The end time lies a second ahead, so the speech
			// counts as still going on.
			SpeechTracking(0).m_flSpeechEndTime = m_Globals.m_flCurTime + 1.0f;
			SpeechTracking(0).m_hSpeaker = c.m_pSpeaking;
		}
		const size_t before = Logged();
		UTIL_SuitSpeakSentenceGroupByName(m_pSpeaker->edict(), "BUST");
		// Stops the test on a mismatch, so that Last below reads the entry of this case and not an
		// older one.
		ASSERT_EQ(Logged() > before, c.m_bPlays) << c.m_flSuitVolume;
		if (!c.m_bPlays)
			continue;
		EXPECT_NEAR(Last().m_flVolume, c.m_flVolume, 1e-5f);
		EXPECT_EQ(Last().m_nSoundLevel, SUIT_SPEECH_SOUNDLEVEL);
		// The pitch varies from call to call, so it is held to a range.
		EXPECT_GE(Last().m_nPitch, 98);
		EXPECT_LE(Last().m_nPitch, 104);
	}
}

TEST_F(SentencesTest, SuitSoundsPlayOnTheStaticChannel)
{
	suitvolume.SetValue(0.5f);
	EngineSoundServer().PrecacheSound("hev/beep.wav", true);
	UTIL_SuitSpeakSound(m_pSpeaker->edict(), "hev/beep.wav");
	EXPECT_EQ(Last().m_Sample, "hev/beep.wav");
	EXPECT_EQ(Last().m_nChannel, CHAN_STATIC);
	EXPECT_EQ(Last().m_nSoundLevel, SUIT_SPEECH_SOUNDLEVEL);
	// The same speech asked for by group index instead of group name.
	UTIL_SuitSpeakSentenceGroup(m_pSpeaker->edict(), UTIL_SentenceGroupIndexFromName("BUST"));
	EXPECT_EQ(Last().m_Sample, "!BUST0");
}

TEST_F(SentencesTest, SoundCharactersLeadNames)
{
	const char *pszChars = "!#)*<>?@^}";
	// Starts at 1 because strchr also finds the terminating zero, which would make character 0
	// look like a sound character.
	for (int c = 1; c < 256; ++c)
		EXPECT_EQ(IsSoundChar(static_cast<char>(c)), strchr(pszChars, c) != nullptr) << c;
	struct Case
	{
		const char *m_pszName;
		const char *m_pszSkipped;
	};
	// At most two characters are skipped, so of three carets one is left. An empty name stays
	// empty.
	for (const Case &c : {Case{"!GUIDE0", "GUIDE0"}, Case{"*)engine.wav", "engine.wav"},
						  Case{"^^^odd.wav", "^odd.wav"}, Case{"plain.wav", "plain.wav"}, Case{"", ""}})
		EXPECT_STREQ(SkipSoundChars(c.m_pszName), c.m_pszSkipped) << c.m_pszName;
	EXPECT_EQ(SkipSoundChars(nullptr), nullptr);
}

TEST_F(SentencesTest, APlayerWearingTheSuitHearsItAnnounceHisDeath)
{
	suitvolume.SetValue(0.5f);
	auto *pPlayer = static_cast<CBasePlayer *>(SpawnWithKeys("player", {{"origin", "0 0 0"}}));
	ASSERT_NE(pPlayer, nullptr);
	const CTakeDamageInfo info(pPlayer, pPlayer, 100.0f, DMG_GENERIC);
	// Without the suit comes first, because the loop puts it on and never takes it off.
	for (bool suit : {false, true})
	{
		if (suit)
			pPlayer->EquipSuit();
		ResetSpeechTracking();
		// Emptied on each pass, so the search below sees this death alone.
		EngineSoundServer().ClearLog();
		pPlayer->DeathSound(info);
		bool announced = false;
		// The announcement need not be the last sound logged, so the whole log is searched.
		for (const SoundLogEntry_t &entry : EngineSoundServer().Log())
			announced = announced || entry.m_Sample == "!HEV_DEAD0";
		EXPECT_EQ(announced, suit);
	}
}
