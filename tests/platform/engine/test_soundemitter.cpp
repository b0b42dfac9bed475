// The sound-script reader "QSoundEmitter001": the manifest and the files it
// lists, read through the file system module; entries, their parameters and
// waves; what bad or missing scripts do; the sound log naming the entry that
// picked a wave.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "interfaces/irecipientfilter.h"
#include "ostrum1/interface/interface.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace fs = std::filesystem;
using testsupport::CSpewCapture;

namespace
{
// Gives each test its own temporary game directory and its own reader. A test writes its scripts,
// then the manifest that lists them, and only then calls Start, because the files are read during
// Init.
class SoundEmitterScriptTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		fs::create_directories(m_FileSystem.GameDir() / "scripts");
		m_Emitter.SetFileSystem(m_FileSystem.Get());
	}
	void TearDown() override { m_Emitter.Shutdown(); }

	// Replaces any earlier file of that name. The temporary stream closes at the end of the
	// statement, so the text is on disk before Start reads it.
	void Write(const std::string &name, const std::string &text)
	{
		std::ofstream(m_FileSystem.GameDir() / name) << text;
	}
	// Lists the files in the order given, which also decides the order of the entry indexes.
	void WriteManifest(std::initializer_list<const char *> files)
	{
		std::string text = "\"game_sounds_manifest\"\n{\n";
		for (const char *pszFile : files)
			text += std::string("\t\"file\" \"") + pszFile + "\"\n";
		Write(CSoundEmitter::MANIFEST_FILE, text + "}\n");
	}
	// Starts the reader and returns what it printed.
	std::string Start()
	{
		CSpewCapture capture;
		EXPECT_TRUE(m_Emitter.Init(GetOwnFactory()));
		return capture.Text();
	}

	// Declared before the reader so that it is destroyed after it, since the reader is handed a
	// pointer to it.
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CSoundEmitter m_Emitter;
};

// One entry spells its channel and level as names, the other as plain numbers. Crate.Creak leaves
// out volume and pitch, so it also shows the defaults.
constexpr const char *WEAPON_SOUNDS = R"("BaseGrenade.Explode"
{
	"channel"	"CHAN_WEAPON"
	"volume"	"0.8"
	"pitch"	"95"
	"soundlevel"	"SNDLVL_140dB"
	"delay_msec"	"250"
	"wave"	"weapons/explode.wav"
}
"Crate.Creak"
{
	"channel"	"3"
	"soundlevel"	"80"
	"rndwave"
	{
		"wave"	"props/creak1.wav"
		"wave"	"props/creak2.wav"
	}
}
)";
} // namespace

TEST_F(SoundEmitterScriptTest, EntriesOfTheListedFilesKeepTheirParametersAndWaves)
{
	Write("scripts/weapons.txt", WEAPON_SOUNDS);
	Write("scripts/world.txt", "\"Door.Open\" { \"wave\" \"doors/open.wav\" }\n");
	WriteManifest({"scripts/weapons.txt", "scripts/world.txt"});
	// A clean load prints nothing at all.
	EXPECT_EQ(Start(), "");

	// Indexes run through the files in manifest order: the two weapon entries take 0 and 1, and
	// Door.Open from the second file takes 2.
	ASSERT_EQ(m_Emitter.EntryCount(), 3);
	EXPECT_EQ(m_Emitter.GetSoundIndex("BaseGrenade.Explode"), 0);
	EXPECT_EQ(m_Emitter.GetSoundIndex("basegrenade.EXPLODE"), 0) << "names ignore case";
	EXPECT_EQ(m_Emitter.GetSoundIndex("Door.Open"), 2);
	EXPECT_EQ(m_Emitter.GetSoundIndex("Door.Close"), -1);
	EXPECT_STREQ(m_Emitter.GetSoundName(1), "Crate.Creak");
	EXPECT_EQ(m_Emitter.GetSoundName(3), nullptr);
	EXPECT_NE(m_Emitter.GetSoundScriptsChecksum(), 0u);

	SoundScriptParameters_t params;
	ASSERT_TRUE(m_Emitter.GetParametersForSound("BaseGrenade.Explode", params));
	EXPECT_EQ(params.m_nChannel, 1);
	EXPECT_FLOAT_EQ(params.m_flVolume, 0.8f);
	EXPECT_EQ(params.m_nPitch, 95);
	EXPECT_EQ(params.m_SoundLevel, 140);
	EXPECT_EQ(params.m_nDelayMsec, 250);
	EXPECT_STREQ(params.m_szWave, "weapons/explode.wav");

	// Defaults for what an entry leaves out; a random wave from its list.
	std::set<std::string> picked;
	// With two waves picked evenly and independently, 64 draws miss one of them with a chance of 1
	// in 2^63, so the test is steady without a fixed seed.
	for (int i = 0; i < 64; ++i)
	{
		ASSERT_TRUE(m_Emitter.GetParametersForSound("Crate.Creak", params));
		picked.insert(params.m_szWave);
	}
	EXPECT_EQ(picked, (std::set<std::string>{"props/creak1.wav", "props/creak2.wav"}));
	EXPECT_EQ(params.m_nChannel, 3);
	// params held the grenade's volume 0.8 and pitch 95 before the loop, so these values show that
	// defaults are written over old contents.
	EXPECT_FLOAT_EQ(params.m_flVolume, 1.0f);
	EXPECT_EQ(params.m_nPitch, 100);
	EXPECT_EQ(params.m_SoundLevel, 80);
	EXPECT_FALSE(m_Emitter.GetParametersForSound("Door.Close", params));

	EXPECT_EQ(m_Emitter.GetWaveCount(1), 2);
	EXPECT_STREQ(m_Emitter.GetWaveName(1, 1), "props/creak2.wav");
	// Wave positions count from 0, so 2 is just past the end of a two-wave entry and gives null.
	EXPECT_EQ(m_Emitter.GetWaveName(1, 2), nullptr);
	EXPECT_EQ(m_Emitter.GetWaveCount(-1), 0);
}

TEST_F(SoundEmitterScriptTest, TheChecksumFollowsTheScriptsText)
{
	Write("scripts/weapons.txt", WEAPON_SOUNDS);
	WriteManifest({"scripts/weapons.txt"});
	Start();
	const unsigned int first = m_Emitter.GetSoundScriptsChecksum();
	// Started again with no Shutdown in between: unchanged text must give the same checksum.
	Start();
	EXPECT_EQ(m_Emitter.GetSoundScriptsChecksum(), first);
	Write("scripts/weapons.txt", std::string(WEAPON_SOUNDS) + "\"Extra.Sound\" { \"wave\" \"x.wav\" }\n");
	Start();
	EXPECT_NE(m_Emitter.GetSoundScriptsChecksum(), first);
	// Two entries from the old text plus the new one. Entries kept from the earlier starts would
	// push the count higher.
	EXPECT_EQ(m_Emitter.EntryCount(), 3) << "a restart reads the scripts afresh";
}

TEST_F(SoundEmitterScriptTest, MissingScriptsGiveOneLineAndTheRestStaysKnown)
{
	// No manifest exists yet. Start also checks that Init returns true, so a missing manifest
	// costs one printed line and leaves an empty reader that still counts as started.
	EXPECT_EQ(testsupport::CountOf(Start(), "Sound scripts: cannot read scripts/game_sounds_manifest.txt"), 1);
	EXPECT_EQ(m_Emitter.EntryCount(), 0);
	EXPECT_TRUE(m_Emitter.IsStarted()) << "a game without sound scripts still runs";

	Write("scripts/world.txt", "\"Door.Open\" { \"wave\" \"doors/open.wav\" }\n");
	// The missing file comes first to show that reading goes on past it, and the last path climbs
	// out of the game directory and must be refused.
	WriteManifest({"scripts/missing.txt", "scripts/world.txt", "../outside.txt"});
	const std::string text = Start();
	EXPECT_NE(text.find("Sound scripts: cannot read scripts/missing.txt (not found inside the game directory); its "
						"entries are missing\n"),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.find("Sound scripts: cannot read ../outside.txt"), std::string::npos) << text;
	// Files that cannot be read use up no index, so the only entry loaded gets 0.
	EXPECT_EQ(m_Emitter.GetSoundIndex("Door.Open"), 0);
}

TEST_F(SoundEmitterScriptTest, BadEntriesAndValuesAreReportedAndSkipped)
{
	// Loud.Sound has a wave, so it survives with defaults in place of its bad values. Silent.Sound
	// and Flat.Sound name no wave and are dropped. Door.Open appears twice to show which
	// definition wins.
	Write("scripts/bad.txt", R"("Loud.Sound"
{
	"volume"	"2"
	"pitch"	"fast"
	"soundlevel"	"SNDLVL_loud"
	"channel"	"CHAN_NOWHERE"
	"colour"	"red"
	"wave"	"loud.wav"
}
"Silent.Sound"
{
	"volume"	"0.5"
}
"Flat.Sound"	"just a value"
"Door.Open" { "wave" "doors/first.wav" }
"Door.Open" { "wave" "doors/second.wav" }
)");
	// Malformed text in one listed file must not disturb the entries of the other.
	Write("scripts/garbage.txt", "{ { {");
	WriteManifest({"scripts/bad.txt", "scripts/garbage.txt"});
	const std::string text = Start();
	// Each problem must be reported exactly once, so a repeated message fails as well as an absent
	// one.
	for (const char *pszLine :
		 {"entry \"Loud.Sound\" has a bad volume \"2\"; the default is kept",
		  "entry \"Loud.Sound\" has a bad pitch \"fast\"", "entry \"Loud.Sound\" has a bad soundlevel \"SNDLVL_loud\"",
		  "entry \"Loud.Sound\" has a bad channel \"CHAN_NOWHERE\"",
		  "entry \"Loud.Sound\" has unknown key \"colour\"; it is ignored",
		  "entry \"Silent.Sound\" names no wave; it is left out",
		  "entry \"Flat.Sound\" names no wave; it is left out",
		  "entry \"Door.Open\" is defined again; the later one is used"})
		EXPECT_EQ(testsupport::CountOf(text, pszLine), 1) << pszLine << "\n" << text;

	SoundScriptParameters_t params;
	ASSERT_TRUE(m_Emitter.GetParametersForSound("Loud.Sound", params));
	EXPECT_FLOAT_EQ(params.m_flVolume, 1.0f);
	EXPECT_EQ(params.m_nPitch, 100);
	EXPECT_EQ(params.m_SoundLevel, 75);
	EXPECT_EQ(params.m_nChannel, 0);
	EXPECT_EQ(m_Emitter.GetSoundIndex("Silent.Sound"), -1);
	ASSERT_TRUE(m_Emitter.GetParametersForSound("Door.Open", params));
	EXPECT_STREQ(params.m_szWave, "doors/second.wav");
	// Five definitions leave two entries: two are dropped for want of a wave, and the second
	// Door.Open replaces the first instead of adding to it.
	EXPECT_EQ(m_Emitter.EntryCount(), 2);
}

TEST_F(SoundEmitterScriptTest, TheSoundLogNamesTheEntryThatPickedTheWave)
{
	Write("scripts/weapons.txt", WEAPON_SOUNDS);
	WriteManifest({"scripts/weapons.txt"});
	// The log looks names up in the shared reader, not in the fixture's m_Emitter, so the shared
	// one has to be loaded too.
	Start();
	// The host's own reader, as the sound log consults it.
	SoundEmitter().SetFileSystem(m_FileSystem.Get());
	ASSERT_TRUE(SoundEmitter().Init(GetOwnFactory()));

	CEngineSoundServer &sounds = EngineSoundServer();
	ASSERT_TRUE(sounds.PrecacheSound("weapons/explode.wav"));
	ASSERT_TRUE(sounds.PrecacheSound("raw/beep.wav"));
	SoundScriptParameters_t params;
	ASSERT_TRUE(SoundEmitter().GetParametersForSound("BaseGrenade.Explode", params));

	// Addresses nobody: the log must record an emitted sound even when no client receives it.
	struct CNoOne final : IRecipientFilter
	{
		bool IsReliable() const override { return false; }
		bool IsInitMessage() const override { return false; }
		int GetRecipientCount() const override { return 0; }
		int GetRecipientIndex(int) const override { return -1; }
	} filter;
	sounds.EmitSound(filter, 7, params.m_nChannel, params.m_szWave, params.m_flVolume, params.m_SoundLevel, 0,
					 params.m_nPitch, nullptr, nullptr, nullptr, false, 0.0f, -1);
	// No script entry holds this wave, so its log line must carry no entry name in brackets.
	sounds.EmitSound(filter, 7, 0, "raw/beep.wav", 1.0f, 75, 0, 100, nullptr, nullptr, nullptr, false, 0.0f, -1);
	// Capturing starts after both sounds are emitted, so the text holds only what PrintLog writes.
	CSpewCapture capture;
	sounds.PrintLog();
	const std::string text = capture.Text();
	EXPECT_NE(text.find("emit \"weapons/explode.wav\" (BaseGrenade.Explode) entity 7 channel 1 volume 0.80 level 140 "
						"pitch 95"),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.find("emit \"raw/beep.wav\" entity 7"), std::string::npos) << text;
	// The shared reader outlives this test while the fixture's file system does not, so it is shut
	// down and its pointer cleared. An ASSERT that fails earlier returns before this point.
	SoundEmitter().Shutdown();
	SoundEmitter().SetFileSystem(nullptr);
}

namespace
{
// Actor.Greet has $gender in both of its random waves, while Door.Open is a plain entry that
// leaves channel and precache at their defaults.
constexpr const char *ACTOR_SOUNDS = R"("Actor.Greet"
{
	"channel"	"CHAN_VOICE"
	"soundlevel"	"SNDLVL_80dB"
	"precache"	"1"
	"rndwave"
	{
		"wave"	"vo/$gender/hello.wav"
		"wave"	"vo/$gender/hi.wav"
	}
}
"Door.Open"
{
	"wave"	"doors/open.wav"
}
)";
} // namespace

TEST_F(SoundEmitterScriptTest, EntriesIterateWithTheirRecordsAndScriptFiles)
{
	Write("scripts/actors.txt", ACTOR_SOUNDS);
	WriteManifest({"scripts/actors.txt"});
	Start();
	std::vector<std::string> names;
	// The walk starts at the first index and ends at the invalid one, and must visit the entries
	// in script order.
	for (int index = m_Emitter.GetFirstSoundIndex(); index != m_Emitter.GetInvalidSoundIndex();
		 index = m_Emitter.GetNextSoundIndex(index))
		names.emplace_back(m_Emitter.GetSoundName(index));
	EXPECT_EQ(names, (std::vector<std::string>{"Actor.Greet", "Door.Open"}));
	EXPECT_EQ(m_Emitter.GetSoundCount(), 2);

	const struct
	{
		const char *m_pszName;
		int m_nChannel;
		bool m_bPrecache;
		std::vector<std::string> m_Waves;
	} cases[] = {
		{"Actor.Greet", 2, true, {"vo/$gender/hello.wav", "vo/$gender/hi.wav"}},
		{"Door.Open", 0, false, {"doors/open.wav"}},
	};
	for (const auto &c : cases)
	{
		const int index = m_Emitter.GetSoundIndex(c.m_pszName);
		const SoundScriptEntry_t *pEntry = m_Emitter.GetEntryForIndex(index);
		ASSERT_NE(pEntry, nullptr) << c.m_pszName;
		EXPECT_EQ(pEntry->m_nChannel, c.m_nChannel) << c.m_pszName;
		EXPECT_EQ(pEntry->m_bPrecacheAtLevelStart, c.m_bPrecache) << c.m_pszName;
		std::vector<std::string> waves;
		// Handles give the wave text as the script has it, with $gender still in place; it is only
		// filled in when a gender is asked for.
		for (int handle : pEntry->m_WaveHandles)
			waves.emplace_back(m_Emitter.GetWaveNameForHandle(handle));
		EXPECT_EQ(waves, c.m_Waves) << c.m_pszName;
		EXPECT_STREQ(m_Emitter.GetSourceFileForSound(index), "scripts/actors.txt");
	}
	EXPECT_EQ(m_Emitter.GetEntryForIndex(5), nullptr);
	EXPECT_EQ(m_Emitter.GetSourceFileForSound(-1), nullptr);
}

// The gender is worked out from the model's name without regard to case. With no model there is no
// gender, and $gender then becomes "male".
TEST_F(SoundEmitterScriptTest, ActorsGenderPicksTheirWavesAndLevelsAreLookedUp)
{
	Write("scripts/actors.txt", ACTOR_SOUNDS);
	WriteManifest({"scripts/actors.txt"});
	Start();
	const struct
	{
		const char *m_pszModel;
		int m_nGender;
		const char *m_pszWave;
	} cases[] = {
		{"models/female_03.mdl", SOUND_GENDER_FEMALE, "vo/female/hello.wav"},
		{"models/Male_01.mdl", SOUND_GENDER_MALE, "vo/male/hello.wav"},
		{"", SOUND_GENDER_NONE, "vo/male/hello.wav"},
	};
	for (const auto &c : cases)
	{
		EXPECT_EQ(m_Emitter.GetActorGender(c.m_pszModel), c.m_nGender) << c.m_pszModel;
		// This call is expected to give the entry's first wave each time, whereas the parameters
		// below may hold either of the two, so only their directory is checked.
		EXPECT_STREQ(m_Emitter.GetWaveForActor("Actor.Greet", c.m_pszModel), c.m_pszWave) << c.m_pszModel;
		SoundScriptParameters_t params;
		ASSERT_TRUE(m_Emitter.GetParametersForGender("Actor.Greet", params, c.m_nGender, false));
		// The slashes matter: "female" contains "male", so a search for the bare word would also
		// accept a female wave.
		EXPECT_NE(std::string(params.m_szWave).find(c.m_nGender == SOUND_GENDER_FEMALE ? "female" : "/male/"),
				  std::string::npos)
			<< params.m_szWave;
	}
	EXPECT_EQ(m_Emitter.GetWaveForGender("Nobody.Here", SOUND_GENDER_NONE), nullptr);
	EXPECT_EQ(m_Emitter.LookupSoundLevel("Actor.Greet"), 80);
	// An unknown entry gets 75, the same level an entry has when its script names none.
	EXPECT_EQ(m_Emitter.LookupSoundLevel("Nobody.Here"), 75);
	char szName[32];
	EXPECT_STREQ(m_Emitter.GetNameForActor("models/female_03.mdl", "Actor.Greet", szName, sizeof(szName)),
				 "Actor.Greet");
}

TEST_F(SoundEmitterScriptTest, MissingWaveFilesAreCountedAndListed)
{
	Write("scripts/actors.txt", ACTOR_SOUNDS);
	WriteManifest({"scripts/actors.txt"});
	Start();
	fs::create_directories(m_FileSystem.GameDir() / "sound" / "doors");
	// Waves are looked up below "sound", so this creates the one file Door.Open needs. The two
	// Actor.Greet waves have no file and make up the count of 2.
	std::ofstream(m_FileSystem.GameDir() / "sound" / "doors" / "open.wav") << "RIFF";
	CSpewCapture capture;
	EXPECT_EQ(m_Emitter.CountMissingWaveFiles(true), 2);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "Missing wave vo/$gender/"), 2) << capture.Text();
	// The argument only turns the listing on or off; the count stays the same.
	EXPECT_EQ(m_Emitter.CountMissingWaveFiles(false), 2);
}

// The rows put the reference distance at 36 units, and the gain beyond it is 36 divided by the
// distance: 36/72 is 0.5 and 36/360 is 0.1. At 3600 the ratio is 0.01, a loss of 40 dB, which is
// more than a level of 20 has to spend, so the gain is cut to 0. Level 0 does not fall off at all.
TEST(EngineSoundServerGain, FallsWithDistanceUntilTheLevelIsSpent)
{
	const struct
	{
		int m_nLevel;
		float m_flDistance;
		float m_flGain;
	} cases[] = {
		{0, 1.0e6f, 1.0f},	  // heard everywhere
		{75, 10.0f, 1.0f},	  // within the reference distance
		{75, 72.0f, 0.5f},	  // twice the reference distance: half the amplitude
		{75, 360.0f, 0.1f},	  // ten times
		{20, 3600.0f, 0.0f},  // 40 dB below: spent
	};
	for (const auto &c : cases)
		EXPECT_NEAR(EngineSoundServer().GetGainAtDistance(c.m_nLevel, c.m_flDistance), c.m_flGain, 1e-5f)
			<< c.m_nLevel << " at " << c.m_flDistance;
}
