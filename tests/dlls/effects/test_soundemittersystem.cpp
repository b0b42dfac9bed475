// The sound emitter's roads: how a name is classed (raw wave, sentence, script
// entry) on emission, on the ambient road and on precache; an entry's delay
// as a later sound time; the entries flagged for level start; and the
// captions of played sounds, their token table and their range.
#include "soundenvelopefixture.h"

#include "dlls/effects/sound/sentences.h"
#include "engine/services/enginerandom.h"
#include "engine/services/sentencetable.h"
#include "game_shared/sound/captiontoken.h"
#include "game_shared/usermessages.h"
#include "ostrum1/convar/convar.h"
#include "support/closecaptions.h"
#include "support/silentwave.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The fixture adds three script entries to those of its base, and the tests hand names to the
// emitter and read the outcome from the engine: the sound log, the precached waves and the queued
// caption messages. Emit plays a name to the first player and answers null when the log did not
// grow. Sentences are read only by a test that writes the sentence file and then calls
// LoadSentences. Since the engine servers are reached through global functions, TearDown takes the
// fixture's file system away from them again before the base is torn down.
class SoundEmitterSystemTest : public SoundEnvelopeTest
{
protected:
	void SetUp() override
	{
		SoundEnvelopeTest::SetUp();
		SoundEmitter().AddScriptText("scripts/more.txt",
									 "\"Test.Quarter\" { \"delay_msec\" \"250\" \"wave\" \"test/quarter.wav\" }\n"
									 "\"Test.Ready\" { \"precache\" \"1\" \"wave\" \"test/ready.wav\" }\n"
									 "\"Test.Unflagged\" { \"wave\" \"test/unflagged.wav\" }\n");
		// Captions are sent only with a single client, so the caption tests depend on this value.
		m_Globals.m_nMaxClients = 1;
		// Drops what setup queued, so a test finds only its own messages.
		EngineServer().Messages().TakeQueue();
	}
	void TearDown() override
	{
		UTIL_ResetSentences();
		// The file system is taken away before the sentence file is asked for again, so that call
		// cannot read the file a test wrote.
		EngineServer().SetFileSystem(nullptr);
		EngineServer().PrecacheSentenceFile(SENTENCES_FILE, 0);
		EngineSoundServer().SetFileSystem(nullptr);
		EngineServer().Messages().TakeQueue();
		SoundEnvelopeTest::TearDown();
	}

	// The game's sentence file, read by the engine server as a level loads it.
	void LoadSentences()
	{
		// The file system has to be set before the load, and the sentence file must already lie in
		// the game directory.
		EngineServer().SetFileSystem(m_FileSystem.Get());
		UTIL_ResetSentences();
		UTIL_LoadSentences();
	}

	// The newest logged sound after the emission, or null when none was logged.
	const SoundLogEntry_t *Emit(const char *pszName, float flSoundTime = 0.0f)
	{
		// Comparing sizes keeps an older entry from being taken for the result when the emission
		// logs nothing.
		const size_t before = LogSize();
		EmitSoundParams params;
		params.m_pSoundName = pszName;
		params.m_nChannel = 4;
		params.m_flSoundTime = flSoundTime;
		CSingleUserRecipientFilter filter(m_pPlayers[0]);
		SoundEmitterSystem().EmitSound(filter, m_pSource->entindex(), params);
		return LogSize() > before ? &Newest() : nullptr;
	}
};

TEST_F(SoundEmitterSystemTest, EmissionClassesNamesByTheirText)
{
	const struct
	{
		const char *m_pszName;
		const char *m_pszSample;
		int m_nChannel;
	} cases[] = {
		{"test/UPPER.WAV", "test/UPPER.WAV", 4},  // raw whatever the letter case
		{"music/song.Mp3", "music/song.Mp3", 4},  // raw whatever the letter case
		{"!HG_ALERT0", "!HG_ALERT0", 4},		  // a sentence goes to the engine as it is
		{"Test.Engine", "test/engine.wav", 6},	  // a script entry plays its wave on its channel
	};
	for (const auto &c : cases)
	{
		// The sample is precached and not the name: for the script entry that is test/engine.wav,
		// while the other rows have the same text in both.
		EngineSoundServer().PrecacheSound(c.m_pszSample, true);
		const SoundLogEntry_t *pEntry = Emit(c.m_pszName);
		ASSERT_NE(pEntry, nullptr) << c.m_pszName;
		EXPECT_EQ(pEntry->m_Sample, c.m_pszSample) << c.m_pszName;
		EXPECT_EQ(pEntry->m_nChannel, c.m_nChannel) << c.m_pszName;
	}
}

// The three characters after each dot are compared in turn: in dir.v2/a.WaV the first dot gives
// "v2/", which fails, and the second gives "WaV", which matches. This looks at the text alone, so
// no fixture is needed, and null counts as not raw.
TEST(SoundNames, ARawNameHasWavOrMp3InAnyCaseRightAfterOneOfItsDots)
{
	const struct
	{
		const char *m_pszName;
		bool m_bRaw;
	} cases[] = {
		{"a.wav", true},
		{"dir.v2/a.WaV", true}, // found after the second dot
		{"a.mP3", true},
		{"a.mp3x", true},		// only three characters are looked at
		{"a.wa", false},		// the name ends first
		{"a.", false},
		{"a.mp4", false},
		{"Test.Engine", false},
		{"no dot wav", false},
		{nullptr, false},
	};
	for (const auto &c : cases)
		EXPECT_EQ(IsRawSoundName(c.m_pszName), c.m_bRaw) << (c.m_pszName ? c.m_pszName : "null");
}

TEST_F(SoundEmitterSystemTest, AFilterForANamedSoundReadsItsLevelWithoutPickingAWave)
{
	SoundEmitter().AddScriptText("scripts/either.txt",
								 "\"Test.Either\" { \"rndwave\" { \"wave\" \"test/a.wav\" \"wave\" \"test/b.wav\" } }\n");
	// The filter leaves the engine's random stream to the sound it is for.
	EngineRandom().SetSeed(11);
	const int expected = EngineRandom().RandomInt(0, 1 << 30);
	// The same seed starts the stream over, so the draw after the filter equals the first draw
	// only if building the filter drew nothing. The entry has two waves to choose from, so picking
	// one would have moved the stream.
	EngineRandom().SetSeed(11);
	CPASAttenuationFilter filter(m_pSource, "Test.Either");
	EXPECT_EQ(EngineRandom().RandomInt(0, 1 << 30), expected);
}

// Precaching is stricter than emission: music/song.Mp3 is emitted as a raw wave, but here an mp3
// name with capitals is looked up as a script entry. A wav name is still raw in capitals.
TEST_F(SoundEmitterSystemTest, PrecacheTakesOnlyALowerCaseMp3AsRaw)
{
	const struct
	{
		const char *m_pszName;
		bool m_bPrecached;
	} cases[] = {
		{"precache/one.WAV", true},
		{"precache/two.mp3", true},
		{"precache/three.MP3", false}, // a script name, and no entry has it
	};
	for (const auto &c : cases)
	{
		SoundEmitterSystem().PrecacheScriptSound(c.m_pszName);
		EXPECT_EQ(EngineSoundServer().IsSoundPrecached(c.m_pszName), c.m_bPrecached) << c.m_pszName;
	}
}

TEST_F(SoundEmitterSystemTest, TheAmbientRoadTurnsASentenceIntoItsIndex)
{
	namespace fs = std::filesystem;
	// The stream is a temporary that is closed at the end of the statement, so the text is on disk
	// before LoadSentences reads it. The order of the lines gives the indices: HG_ALERT0 is 0 and
	// HG_ALERT1 is 1.
	std::ofstream(m_FileSystem.GameDir() / SENTENCES_FILE) << "HG_ALERT0 hello there\nHG_ALERT1 move it\n";
	LoadSentences();
	const Vector origin(1, 2, 3);

	size_t before = LogSize();
	// The name is found whatever its letter case, and the log shows the index after the
	// exclamation mark in place of the name.
	UTIL_EmitAmbientSound(m_pSource->entindex(), origin, "!hg_alert1", 1.0f, 75, 0, 100);
	ASSERT_EQ(LogSize(), before + 1);
	EXPECT_EQ(Newest().m_Sample, "!1");
	EXPECT_EQ(Newest().m_vecOrigin, origin);

	before = LogSize();
	UTIL_EmitAmbientSound(m_pSource->entindex(), origin, "!NO_SUCH", 1.0f, 75, 0, 100);
	EXPECT_EQ(LogSize(), before) << "an unknown sentence plays nothing";
}

TEST_F(SoundEmitterSystemTest, ADurationSkipsAtMostTwoLeadingSoundCharacters)
{
	namespace fs = std::filesystem;
	const std::string wave = testsupport::SilentWave(0.5f);
	fs::create_directories(m_FileSystem.GameDir() / "sound" / "test");
	// Binary mode keeps the wave's bytes from newline translation, which would damage it on
	// Windows.
	std::ofstream(m_FileSystem.GameDir() / "sound" / "test" / "half.wav", std::ios::binary) << wave;
	// Lengths are read from the wave files, so the sound server needs the file system before a
	// duration is asked for.
	EngineSoundServer().SetFileSystem(m_FileSystem.Get());
	const struct
	{
		const char *m_pszName;
		float m_flSeconds;
	} cases[] = {
		{"test/half.wav", 0.5f},
		{"*)test/half.wav", 0.5f},
		{"!test/half.wav", 0.5f},
		{"^^^test/half.wav", 0.0f}, // the third is left, and no wave has that name
	};
	for (const auto &c : cases)
		EXPECT_FLOAT_EQ(CBaseEntity::GetSoundDuration(c.m_pszName, nullptr), c.m_flSeconds) << c.m_pszName;
}

// The entry's 250 ms go on top of a clock standing at 10, giving 10.25. A given 12 is kept as it
// is and does not become 12.25.
TEST_F(SoundEmitterSystemTest, AnEntrysDelayIsAddedToTheGameTimeOnlyWhenNoTimeIsGiven)
{
	SoundEmitterSystem().PrecacheScriptSound("Test.Quarter");
	const struct
	{
		float m_flGiven;
		float m_flExpected;
	} cases[] = {
		{0.0f, 10.25f},
		{12.0f, 12.0f},
	};
	for (const auto &c : cases)
	{
		const SoundLogEntry_t *pEntry = Emit("Test.Quarter", c.m_flGiven);
		ASSERT_NE(pEntry, nullptr);
		EXPECT_FLOAT_EQ(pEntry->m_flSoundTime, c.m_flExpected) << c.m_flGiven;
	}
}

TEST_F(SoundEmitterSystemTest, LevelStartPrecachesTheFlaggedEntries)
{
	// Called directly, with neither entry precached by the test, so the flag in the script alone
	// decides.
	SoundEmitterSystem().LevelInitPreEntity();
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("test/ready.wav"));
	EXPECT_FALSE(EngineSoundServer().IsSoundPrecached("test/unflagged.wav")) << "not flagged";
}

TEST_F(SoundEmitterSystemTest, TokensDifferingInCaseShareOneCrcAndTheFirstTextIsNamedOnce)
{
	// The token table lives as long as the library: each run takes fresh tokens.
	static int s_nRun = 0;
	const std::string run = std::to_string(s_nRun++);
	// Both spellings fold to the same lower-case text, so the two messages carry one CRC and the
	// table holds one name for it.
	for (const std::string &token : {"Emitter.CaseToken" + run, "EMITTER.casetoken" + run})
	{
		CSingleUserRecipientFilter filter(m_pPlayers[0]);
		SoundEmitterSystem().SendCloseCaption(filter, m_pSource->entindex(), false, token.c_str(),
											  CUtlVector<Vector>(), 1.0f, false);
	}
	const std::vector<CloseCaption_t> captions = TakeCloseCaptions();
	ASSERT_EQ(captions.size(), 2u);
	EXPECT_EQ(captions[0].m_nCrc, captions[1].m_nCrc);
	EXPECT_EQ(captions[0].m_nCrc, CaptionTokenCrc("emitter.casetoken" + run));
	const char *pszToken = TakeUnreportedCaptionToken(captions[0].m_nCrc);
	ASSERT_NE(pszToken, nullptr);
	EXPECT_EQ(std::string(pszToken), "emitter.casetoken" + run) << "lower-cased";
	EXPECT_EQ(TakeUnreportedCaptionToken(captions[0].m_nCrc), nullptr) << "each CRC is answered once";
}

TEST_F(SoundEmitterSystemTest, ALongTokenIsCutTo255CharactersBeforeItsCrc)
{
	// A CRC already answered gives null from then on, so a repeated run in the same process needs
	// a new token.
	static int s_nRun = 0;
	const std::string run = std::to_string(s_nRun++);
	const std::string token = "Emitter.LongToken" + run + "." + std::string(300, 'X');
	CSingleUserRecipientFilter filter(m_pPlayers[0]);
	SoundEmitterSystem().SendCloseCaption(filter, m_pSource->entindex(), false, token.c_str(), CUtlVector<Vector>(),
										  1.0f, false);
	const std::vector<CloseCaption_t> captions = TakeCloseCaptions();
	ASSERT_EQ(captions.size(), 1u);
	// The limit counts the whole token: on the first run "emitter.longtoken0." takes 19
	// characters, which leaves 236 of the 300 x's.
	const std::string kept = ("emitter.longtoken" + run + "." + std::string(300, 'x')).substr(0, 255);
	EXPECT_EQ(captions[0].m_nCrc, CaptionTokenCrc(kept));
	const char *pszToken = TakeUnreportedCaptionToken(captions[0].m_nCrc);
	ASSERT_NE(pszToken, nullptr);
	EXPECT_EQ(std::string(pszToken), kept);
}

TEST_F(SoundEmitterSystemTest, CaptionsReachOnlyPlayersInRangeAndNoneInMultiplayer)
{
	auto *pRadius = static_cast<ConVar *>(ConCommandBase::FindCommand("scene_maxcaptionradius"));
	ASSERT_NE(pRadius, nullptr);
	// Pins the radius so that the distances below fall clearly on either side of it.
	pRadius->SetValue(1200.0f);
	m_pPlayers[0]->SetAbsOrigin(Vector(0, 0, 0));
	CUtlVector<Vector> far;
	far.AddToTail(Vector(1500, 0, 0));
	CUtlVector<Vector> near;
	// The first origin is out of range and the second is 1000 away, so one origin in range is
	// enough.
	near.AddToTail(Vector(1500, 0, 0));
	near.AddToTail(Vector(0, 1000, 0));
	const struct
	{
		const CUtlVector<Vector> *m_pOrigins;
		int m_nMaxClients;
		size_t m_nCaptions;
	} cases[] = {
		{&far, 1, 0},				 // 1500 from every origin
		{&near, 1, 1},				 // within 1200 of one origin
		{nullptr, 1, 1},			 // an ambient caption (no origins) reaches everyone
		{nullptr, 2, 0},			 // none in multiplayer
	};
	// Stands in for the null rows, since SendCloseCaption takes a list and an empty one means no
	// origins.
	const CUtlVector<Vector> none;
	for (const auto &c : cases)
	{
		m_Globals.m_nMaxClients = c.m_nMaxClients;
		CSingleUserRecipientFilter filter(m_pPlayers[0]);
		SoundEmitterSystem().SendCloseCaption(filter, m_pSource->entindex(), false, "Emitter.Range",
											  c.m_pOrigins ? *c.m_pOrigins : none, 1.0f, false);
		EXPECT_EQ(TakeCloseCaptions().size(), c.m_nCaptions) << c.m_nMaxClients;
	}
	// The variable outlives the test, so its value is put back. The checks in the loop are EXPECT,
	// which do not leave the test, so these lines are reached even when one fails.
	m_Globals.m_nMaxClients = 1;
	pRadius->SetValue("1200");
}

TEST_F(SoundEmitterSystemTest, APlayedScriptSoundIsCaptionedButNotItsUpdates)
{
	EmitSoundParams params;
	params.m_pSoundName = "Test.Engine";
	CSingleUserRecipientFilter filter(m_pPlayers[0]);
	SoundEmitterSystem().EmitSound(filter, m_pSource->entindex(), params);
	const std::vector<CloseCaption_t> captions = TakeCloseCaptions();
	ASSERT_EQ(captions.size(), 1u);
	EXPECT_EQ(captions[0].m_nCrc, CaptionTokenCrc("test.engine")) << "the script name, not the wave";
	// These flags mark the record as a change to a sound already playing, so the listener has had
	// its caption. The queue was emptied above, so a new caption would show.
	for (int flags : {SND_CHANGE_VOL, SND_CHANGE_PITCH})
	{
		params.m_nFlags = flags;
		SoundEmitterSystem().EmitSound(filter, m_pSource->entindex(), params);
		EXPECT_TRUE(TakeCloseCaptions().empty()) << flags;
	}
}

TEST_F(SoundEmitterSystemTest, NamesOfLevelsAndChannelsReadBothWays)
{
	// Letter case is ignored, and a number after the prefix is read as the level, as in SNDLVL_95.
	// Null, unknown text and the out-of-range 181 fall back to 75.
	const struct
	{
		const char *m_pszText;
		int m_nLevel;
	} levels[] = {
		{nullptr, 75}, {"SNDLVL_GUNFIRE", 140}, {"sndlvl_talking", 80}, {"SNDLVL_95", 95},
		{"SNDLVL_181", 75}, {"loud", 75},
	};
	for (const auto &c : levels)
		EXPECT_EQ(TextToSoundLevel(c.m_pszText), c.m_nLevel) << (c.m_pszText ? c.m_pszText : "(none)");
	char szBuffer[16];
	EXPECT_STREQ(SoundLevelToText(60, szBuffer, sizeof(szBuffer)), "SNDLVL_IDLE");
	EXPECT_STREQ(SoundLevelToText(80, szBuffer, sizeof(szBuffer)), "SNDLVL_TALKING");
	// A level without a name comes back as the bare number, without the prefix.
	EXPECT_STREQ(SoundLevelToText(77, szBuffer, sizeof(szBuffer)), "77");

	// Digits are read as the channel number itself; null and unknown names give 0.
	const struct
	{
		const char *m_pszText;
		int m_nChannel;
	} channels[] = {
		{nullptr, 0}, {"CHAN_VOICE", 2}, {"chan_static", 6}, {"12", 12}, {"CHAN_NOWHERE", 0},
	};
	for (const auto &c : channels)
		EXPECT_EQ(TextToChannel(c.m_pszText), c.m_nChannel) << (c.m_pszText ? c.m_pszText : "(none)");
}
} // namespace
