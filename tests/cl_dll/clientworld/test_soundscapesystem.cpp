// The client's soundscapes: blocks numbered as the server numbers them, the
// audio parameters that start a soundscape, cross-fades that take over the
// loops both soundscapes share, nesting with its positions and its limit,
// random sounds on their intervals, the generated test positions round the
// listener and the console commands.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientworld/soundscapesystem.h"
#include "engine/services/cvarservice.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/random.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace soundscapetest
{
using clientsimtest::ClientSimTest;

// Plays small scripts through the one shared soundscape system and reads the result from its loop
// and random lists and from the sounds a fake engine recorded. The usual path is Apply, which
// hands over audio parameters and starts a soundscape at once, then Frame, which moves the clock
// and lets Update fade loops and play random sounds that are due. Since the system outlives each
// test, the fixture empties it before loading these blocks, and tests that load their own script
// under a reused name empty it again. Block order matters here, because the expected indices
// follow from it.
constexpr const char *SOUNDSCAPE_TEST_SCRIPTS = R"(
"Test.Wind"
{
	"dsp" "3"
	"playlooping" { "wave" "test/wind.wav" "volume" "0.5" }
	"playlooping" { "wave" "test/only_wind.wav" "volume" "1" }
}
"Test.Empty"
{
}
"Test.Hall"
{
	"playlooping" { "wave" "test/wind.wav" "volume" "1" }
	"playsoundscape" { "name" "Test.Inner" }
}
"Test.Inner"
{
	"dsp" "9"
	"playlooping" { "wave" "test/inner_first.wav" "volume" "1" }
}
"Test.Birds"
{
	"playrandom" { "time" "10" "volume" "0.5" "pitch" "90" "soundlevel" "SNDLVL_70dB" "position" "random"
		"rndwave" { "wave" "test/bird.wav" } }
}
"Test.Positional"
{
	"playlooping" { "wave" "test/machine.wav" "volume" "1" "position" "2" "soundlevel" "80" }
}
"Test.Override"
{
	"playsoundscape" { "name" "Test.OverrideInner" "positionoverride" "1" }
}
"Test.OverrideInner"
{
	"playlooping" { "wave" "test/ambient_moved.wav" "volume" "1" }
	"playsoundscape" { "name" "Test.Positional" "positionoverride" "3" }
}
)";

// Loaded after the first file: its "Test.Inner" is the one name lookups find.
constexpr const char *SOUNDSCAPE_SECOND_FILE = R"(
"Test.Inner"
{
	"playlooping" { "wave" "test/inner_second.wav" "volume" "1" }
}
)";

// Every draw at the given share of its range.
class CFixedShareRandom final : public IUniformRandomStream
{
public:
	// Seeding is ignored so that nothing can shift the draws; integer draws give the lower bound
	// whatever the share is.
	void SetSeed(int) override {}
	float RandomFloat(float flMinVal, float flMaxVal) override { return flMinVal + m_flShare * (flMaxVal - flMinVal); }
	int RandomInt(int iMinVal, int) override { return iMinVal; }
	float RandomFloatExp(float flMinVal, float flMaxVal, float) override { return RandomFloat(flMinVal, flMaxVal); }
	void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = RandomFloat(pMins[i], pMaxs[i]);
	}

	// At 0.5 a draw lands in the middle of its range, so 0 to 10 gives 5, and a range with equal
	// ends gives that value at any share.
	float m_flShare = 0.5f;
};

// Keeps the random stream, the player and two soundscape entities for one test. The helpers work
// on the global system, so what they change stays there until SetUp or TearDown empties it.
class SoundscapeSystemTest : public ClientSimTest
{
protected:
	static constexpr int SCAPE_ENTITY = 30;
	static constexpr int OTHER_SCAPE_ENTITY = 31;

	// The order matters: the system is emptied before the scripts load, so that numbering starts
	// at 0, and the recorded sounds are cleared last, so that anything sent while emptying is not
	// counted. The clock starts at 50, which the expected play times build on. The player's eye
	// ends up at (100, 0, 64), looking along +x.
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_pSavedRandom = g_pEngineRandom;
		g_pEngineRandom = &m_Random;
		m_Globals.m_flCurTime = 50.0f;
		m_Globals.m_nFrameCount = 10;
		m_pPlayer = MakeLocalPlayer();
		m_pPlayer->SetLocalOrigin(Vector(100, 0, 0));
		m_pPlayer->m_vecViewOffset = Vector(0, 0, 64);
		m_pPlayer->pl.v_angle = QAngle(0, 0, 0);
		m_pScape = Networked(SCAPE_ENTITY);
		m_pOtherScape = Networked(OTHER_SCAPE_ENTITY);
		System().Shutdown();
		System().LevelShutdownPostEntity();
		System().Scripts().LoadScriptText("scripts/soundscapes_test.txt", SOUNDSCAPE_TEST_SCRIPTS);
		m_EngineSound.m_AmbientSounds.clear();
		m_EngineSound.m_Sounds.clear();
	}
	// The system is shut down while the fixture's entities and engine fakes still exist. The
	// random stream pointer is put back because m_Random dies with the fixture and the global
	// would otherwise point at a destroyed object.
	void TearDown() override
	{
		System().Shutdown();
		g_pEngineRandom = m_pSavedRandom;
		ClientSimTest::TearDown();
	}

	static C_SoundscapeSystem &System() { return SoundscapeSystem(); }

	// Gives -1 for a name without a numbered block, and tests may pass that on as an index.
	static int IndexOf(const char *pszName) { return System().Scripts().FindBlock(pszName); }

	// The local player's audio parameters naming the soundscape through the entity.
	void Apply(const char *pszName, C_BaseEntity *pEntity, int nLocalBits = 0, const Vector &position = Vector())
	{
		// A null entity becomes a default handle. Each position slot receives the same point, so a
		// recorded origin proves that a sound is positional but not which slot it used; the local
		// bits decide which slots count as set.
		audioparams_t params;
		params.soundscapeIndex = IndexOf(pszName);
		params.ent = pEntity ? pEntity->GetRefEHandle() : CEntityHandleBase();
		params.localBits = nLocalBits;
		for (Vector &local : params.localSound)
			local = position;
		System().ApplyAudioParams(params);
	}

	// The ambient starts (flags 0) of the wave.
	int AmbientStarts(const char *pszWave) const
	{
		// Volume changes and stops are recorded in the same list with other flags, so the list's
		// size would not tell how often a wave was started.
		const auto &sounds = m_EngineSound.m_AmbientSounds;
		return static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
											  [&](const clientsimtest::AmbientSound &sound)
											  { return sound.m_Sample == pszWave && sound.m_nFlags == 0; }));
	}

	// Returns the first record of the wave, or null when none plays. The pointer leads into the
	// system's own list, so ask again after an Apply or a Frame instead of keeping it.
	const SoundscapeLoop *Loop(const char *pszWave) const
	{
		for (const SoundscapeLoop &loop : System().Loops())
		{
			if (std::string(loop.m_pszWave) == pszWave)
				return &loop;
		}
		return nullptr;
	}

	// The clock and the frame count move before Update, so a sound due exactly at the new time
	// plays in this frame. Apply moves neither, which lets a test start a soundscape within the
	// frame of a restore.
	void Frame(float flFrameTime)
	{
		m_Globals.m_flCurTime += flFrameTime;
		++m_Globals.m_nFrameCount;
		System().Update(flFrameTime);
	}

	// The arguments go into the fake engine client first, because Dispatch passes none and the
	// command reads them from there. The first argument must name a registered command, and the
	// test passed in must be a SoundscapeSystemTest, as the cast does not check it.
	static void RunCommand(const std::vector<std::string> &args, clientsimtest::ClientSimTest &test)
	{
		static_cast<SoundscapeSystemTest &>(test).m_EngineClient.m_Args = args;
		static_cast<ConCommand *>(ConCommandBase::FindCommand(args[0].c_str()))->Dispatch();
	}

	CFixedShareRandom m_Random;
	IUniformRandomStream *m_pSavedRandom = nullptr;
	C_BasePlayer *m_pPlayer = nullptr;
	C_BaseEntity *m_pScape = nullptr;
	// A second entity makes the same soundscape index count as a change, which is what tests need
	// to start it again.
	C_BaseEntity *m_pOtherScape = nullptr;
};

TEST_F(SoundscapeSystemTest, BlocksWithKeysAreNumberedOverTheFilesAndTheLaterOfTwoNamesIsFound)
{
	struct Case
	{
		const char *m_pszName;
		int m_nIndex;
	};
	// The empty block takes no number, so "Test.Hall" follows "Test.Wind" as 1 and not 2. The odd
	// spellings show that lookups ignore case.
	const Case cases[] = {{"Test.Wind", 0}, {"Test.Empty", -1}, {"test.hall", 1}, {"TEST.INNER", 2}, {"Nowhere", -1}};
	for (const Case &c : cases)
		EXPECT_EQ(IndexOf(c.m_pszName), c.m_nIndex) << c.m_pszName;

	System().Scripts().LoadScriptText("scripts/second.txt", SOUNDSCAPE_SECOND_FILE);
	// The first file fills the numbers 0 to 6, so the block added here is 7 and the count becomes
	// 8. The older "Test.Inner" keeps its number 2, although its name now leads to 7.
	EXPECT_EQ(System().Scripts().BlockCount(), 8);
	EXPECT_EQ(IndexOf("Test.Inner"), 7) << "the block loaded last wins";
	// A nested soundscape plays the later block too.
	Apply("Test.Hall", m_pScape);
	EXPECT_EQ(AmbientStarts("test/inner_second.wav"), 1);
	EXPECT_EQ(AmbientStarts("test/inner_first.wav"), 0);
}

TEST_F(SoundscapeSystemTest, TheSameIndexAndEntityRestartNothingAndAnotherEntityTakesTheLoopsOver)
{
	Apply("Test.Wind", m_pScape);
	// The generation rises by one with each start, so an unchanged number proves that a call
	// started nothing.
	const int nGeneration = System().Generation();
	EXPECT_EQ(AmbientStarts("test/wind.wav"), 1);
	EXPECT_EQ(m_EngineSound.m_RoomTypes, std::vector<int>{3});

	Apply("Test.Wind", m_pScape, 0x3, Vector(5, 5, 5));
	EXPECT_EQ(System().Generation(), nGeneration) << "moved positions alone start nothing";

	Apply("Test.Wind", m_pOtherScape);
	EXPECT_EQ(System().Generation(), nGeneration + 1);
	EXPECT_EQ(AmbientStarts("test/wind.wav"), 1) << "the loop is taken over, not started again";
	EXPECT_EQ(System().Loops().size(), 2u);
	// The loop carries the number of the new start, which shows that the existing record was
	// claimed and not left over from the earlier one.
	EXPECT_EQ(Loop("test/wind.wav")->m_nGeneration, nGeneration + 1);
}

TEST_F(SoundscapeSystemTest, AnIndexOutOfRangeOrAnEntityThatDoesNotResolveStartsNothing)
{
	Apply("Test.Wind", m_pScape);
	const int nGeneration = System().Generation();
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	audioparams_t params;
	// Only one thing is wrong in each call: 99 lies beyond the seven loaded blocks while the
	// entity is good, and then the index is good while the handle names an entity the test never
	// created.
	params.soundscapeIndex = 99;
	params.ent = m_pScape->GetRefEHandle();
	System().ApplyAudioParams(params);
	params.soundscapeIndex = IndexOf("Test.Hall");
	params.ent = CEntityHandleBase(200, 1);
	System().ApplyAudioParams(params);
	SetDeveloperLevel(0);
	EXPECT_NE(capture.Text().find("Error: Bad soundscape!\n"), std::string::npos) << capture.Text();
	EXPECT_EQ(System().Generation(), nGeneration);
	EXPECT_EQ(System().Loops().size(), 2u) << "what plays goes on";
}

TEST_F(SoundscapeSystemTest, ALoopBothSoundscapesShareFadesToItsNewVolumeAndTheOthersFadeOutAndStop)
{
	CScopedConVar fade("soundscape_fadetime", "2");
	Apply("Test.Wind", m_pScape);
	// Four seconds are more than the fade needs, so the loop must stop at its scripted 0.5 and not
	// run past it.
	Frame(4.0f);
	ASSERT_NE(Loop("test/wind.wav"), nullptr);
	EXPECT_FLOAT_EQ(Loop("test/wind.wav")->m_flCurrentVolume, 0.5f);

	Apply("Test.Hall", m_pScape);
	EXPECT_EQ(AmbientStarts("test/wind.wav"), 1);
	EXPECT_EQ(m_EngineSound.m_RoomTypes, std::vector<int>{3}) << "a nested soundscape's dsp does nothing";
	Frame(0.5f);
	// With a fade time of 2 the volume moves half a unit a second, so 0.5 seconds move it by 0.25:
	// the shared loop climbs from 0.5 to 0.75, and the one "Test.Hall" lacks drops from 1 to 0.75.
	EXPECT_FLOAT_EQ(Loop("test/wind.wav")->m_flCurrentVolume, 0.75f);
	EXPECT_FLOAT_EQ(Loop("test/only_wind.wav")->m_flCurrentVolume, 0.75f);
	EXPECT_FLOAT_EQ(m_EngineSound.m_AmbientSounds.back().m_flVolume, 0.75f);
	// Two more seconds allow a whole unit of change, more than the 0.75 left to fade out and the
	// 0.25 left to climb, so both ends are reached and held.
	Frame(2.0f);
	EXPECT_EQ(Loop("test/only_wind.wav"), nullptr);
	const auto &ambient = m_EngineSound.m_AmbientSounds;
	EXPECT_EQ(std::count_if(ambient.begin(), ambient.end(),
							[](const clientsimtest::AmbientSound &sound)
							{ return sound.m_Sample == "test/only_wind.wav" && sound.m_nFlags == 4; }),
			  1)
		<< "faded out, then stopped";
	EXPECT_FLOAT_EQ(Loop("test/wind.wav")->m_flCurrentVolume, 1.0f);
}

TEST_F(SoundscapeSystemTest, AFadeTimeOfZeroOrLessMovesTheVolumeOneUnitASecond)
{
	struct FadeCase
	{
		const char *m_pszFadeTime;
		float m_flVolumeAfterQuarter;
	};
	// The step is the frame time divided by the fade time: 0.25 / 0.5 gives 0.5 and 0.25 / 3 about
	// 0.083. For 0 and -1 the rate is one unit a second instead, so neither a division by zero nor
	// a fade in the wrong direction results.
	const FadeCase cases[] = {{"0", 0.25f}, {"-1", 0.25f}, {"0.5", 0.5f}, {"3", 0.25f / 3.0f}};
	for (const FadeCase &c : cases)
	{
		CScopedConVar fade("soundscape_fadetime", c.m_pszFadeTime);
		System().BeginSoundscape(nullptr);
		Apply("Test.Inner", m_pScape);
		Frame(0.25f);
		ASSERT_NE(Loop("test/inner_first.wav"), nullptr);
		EXPECT_NEAR(Loop("test/inner_first.wav")->m_flCurrentVolume, c.m_flVolumeAfterQuarter, 1e-6f)
			<< c.m_pszFadeTime;
		// The next round uses the same index and entity. It must find neither this loop nor these
		// parameters, or Apply would start nothing and the volume would not climb from 0.
		System().LevelShutdownPostEntity();
	}
}

TEST_F(SoundscapeSystemTest, AChainNestedNineDeepStopsAtTheNinthLevel)
{
	std::string text;
	// "Chain.9" names a "Chain.10" that has no block, but the depth limit ends the walk before
	// "Chain.9" itself runs.
	for (int level = 0; level <= 9; ++level)
	{
		const std::string name = std::to_string(level);
		text += "\"Chain." + name + "\" { \"playlooping\" { \"wave\" \"chain/" + name +
				".wav\" \"volume\" \"1\" } \"playsoundscape\" { \"name\" \"Chain." + std::to_string(level + 1) +
				"\" } }\n";
	}
	System().Scripts().LoadScriptText("scripts/chain.txt", text.c_str());
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	Apply("Chain.0", m_pScape);
	SetDeveloperLevel(0);
	for (int level = 0; level <= 9; ++level)
	{
		const std::string wave = "chain/" + std::to_string(level) + ".wav";
		// The top soundscape counts as level 0, so eight nested levels play below it and the ninth
		// is refused: nine waves start in all.
		EXPECT_EQ(AmbientStarts(wave.c_str()), level <= 8 ? 1 : 0) << wave;
	}
	EXPECT_NE(capture.Text().find("Error!  Soundscape recursion overrun!\n"), std::string::npos) << capture.Text();
}

TEST_F(SoundscapeSystemTest, ASoundscapePlayingItselfManyTimesAtEachLevelStopsAfterTheLimitOfNestedRuns)
{
	std::string text = "\"Wide\" { \"playlooping\" { \"wave\" \"wide.wav\" \"volume\" \"1\" }";
	// The depth limit alone would not keep this small: six calls on each of eight nested levels
	// make 6 + 36 + ... + 6^8, or 2015538 runs. The separate limit on runs has to end it.
	for (int i = 0; i < 6; ++i)
		text += " \"playsoundscape\" { \"name\" \"Wide\" }";
	text += " }";
	System().Scripts().LoadScriptText("scripts/wide.txt", text.c_str());
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	Apply("Wide", m_pScape);
	SetDeveloperLevel(0);
	// Each run adds one more record of the same loop: the top one and the nested runs allowed.
	EXPECT_EQ(System().Loops().size(), static_cast<size_t>(C_SoundscapeSystem::SOUNDSCAPE_MAX_RUNS + 1));
	EXPECT_NE(capture.Text().find("Soundscape: more than 1024 nested soundscapes in one start, Wide skipped\n"),
			  std::string::npos);
}

TEST_F(SoundscapeSystemTest, APositionOverrideMovesTheNestedAmbientSoundsAndAnInnerOneReplacesNothing)
{
	Apply("Test.Override", m_pScape, 0x0F, Vector(7, 8, 9));
	// The ambient loop plays at position 1; the inner override 3 yields to the outer 1.
	ASSERT_NE(Loop("test/ambient_moved.wav"), nullptr);
	// The loop has no position of its own and would play as an ambient sound; the override turns
	// it into a positional one, so it shows up among the started sounds and not among the ambient
	// starts.
	EXPECT_FALSE(Loop("test/ambient_moved.wav")->m_bAmbient);
	ASSERT_NE(Loop("test/machine.wav"), nullptr);
	EXPECT_EQ(AmbientStarts("test/ambient_moved.wav"), 0);
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 2u);
	for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
	{
		EXPECT_EQ(sound.m_nEntity, 0);
		EXPECT_EQ(sound.m_nChannel, C_SoundscapeSystem::SOUNDSCAPE_CHANNEL);
		// A positional loop starts at this low volume and not at the scripted 1; no frame has run
		// yet to fade it up.
		EXPECT_FLOAT_EQ(sound.m_flVolume, 0.05f);
		EXPECT_EQ(sound.m_vecOrigin, Vector(7, 8, 9));
	}
	// The 80 comes from the entry in "Test.Positional", the innermost soundscape, whose loop
	// therefore starts after the one in the block around it.
	EXPECT_EQ(m_EngineSound.m_Sounds.back().m_nSoundLevel, 80);
}

TEST_F(SoundscapeSystemTest, PositionsWithoutTheirBitAndEntriesWithoutVolumeOrWavePlayNothing)
{
	struct Case
	{
		const char *m_pszBlock;
		int m_nLocalBits;
	};
	// Each entry has one reason to be refused. Bits 0x3 set positions 0 and 1 but not 2, and 0x1F
	// stops short of 5. Position 8 does have its bit in 0x1FF, so there it is the range 0 to 7
	// that refuses it. The last entry's lack of a volume is not the reason, since a random entry
	// plays without one.
	const Case cases[] = {
		{"\"playlooping\" { \"wave\" \"x.wav\" \"volume\" \"1\" \"position\" \"2\" }", 0x3},
		{"\"playlooping\" { \"wave\" \"x.wav\" \"volume\" \"1\" \"position\" \"8\" }", 0x1FF},
		{"\"playlooping\" { \"wave\" \"x.wav\" \"volume\" \"0\" }", 0},
		{"\"playlooping\" { \"volume\" \"1\" }", 0},
		{"\"playrandom\" { \"time\" \"1\" \"volume\" \"1\" }", 0},
		{"\"playrandom\" { \"time\" \"1\" \"position\" \"5\" \"rndwave\" { \"w\" \"x.wav\" } }", 0x1F},
	};
	for (const Case &c : cases)
	{
		// Emptying the scripts makes each "Case" the only block, and the level shutdown at the end
		// of the round makes its repeated index and entity count as new.
		System().Shutdown();
		const std::string text = std::string("\"Case\" { ") + c.m_pszBlock + " }";
		System().Scripts().LoadScriptText("scripts/case.txt", text.c_str());
		Apply("Case", m_pScape, c.m_nLocalBits);
		EXPECT_TRUE(System().Loops().empty()) << c.m_pszBlock;
		EXPECT_TRUE(System().Randoms().empty()) << c.m_pszBlock;
		System().LevelShutdownPostEntity();
	}
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
	EXPECT_TRUE(m_EngineSound.m_AmbientSounds.empty());
}

TEST_F(SoundscapeSystemTest, PitchesAndSoundLevelsBeyondAByteOrNoNumberAreHeldToZeroTo255)
{
	struct Case
	{
		const char *m_pszEntry;
		const char *m_pszValues;
		int m_nPitch;
		int m_nSoundLevel;
	};
	// Values are held at the nearer end, so 2e22 becomes 255 and -7 becomes 0, while "nan" becomes
	// 0. An attenuation is turned into a sound level that grows as the attenuation shrinks, so a
	// tiny one ends at 255.
	const Case cases[] = {
		{"playlooping", "\"pitch\" \"130\" \"soundlevel\" \"80\"", 130, 80},
		{"playlooping", "\"pitch\" \"2e22\" \"soundlevel\" \"1e30\"", 255, 255},
		{"playlooping", "\"pitch\" \"-7\" \"soundlevel\" \"nan\"", 0, 0},
		// The comma keeps the text from being read as a number and printed back as 0.000000.
		{"playlooping", "\"pitch\" \"nan\" \"attenuation\" \"1e-30,\"", 0, 255},
		{"playrandom", "\"pitch\" \"2e22\" \"soundlevel\" \"-1e30\"", 255, 0},
		{"playrandom", "\"pitch\" \"nan\" \"attenuation\" \"1e-30,\"", 0, 255},
	};
	for (const Case &c : cases)
	{
		System().Shutdown();
		m_EngineSound.m_Sounds.clear();
		// Either entry reads the keys it knows and passes over the others.
		const std::string text = std::string("\"Case\" { \"") + c.m_pszEntry +
								 "\" { \"wave\" \"x.wav\" \"volume\" \"1\" \"time\" \"0\" \"position\" \"0\"" +
								 " \"rndwave\" { \"w\" \"x.wav\" } " + c.m_pszValues + " } }";
		System().Scripts().LoadScriptText("scripts/case.txt", text.c_str());
		// Position 0 with its bit set sends both kinds of entry through the recorded sounds that
		// carry pitch and level. The loop starts here, but the random sound waits for the Frame
		// below, where its time of 0 makes it due.
		Apply("Case", m_pScape, 0x1);
		Frame(0.1f);
		ASSERT_FALSE(m_EngineSound.m_Sounds.empty()) << c.m_pszValues;
		EXPECT_EQ(m_EngineSound.m_Sounds.back().m_nPitch, c.m_nPitch) << c.m_pszValues;
		EXPECT_EQ(m_EngineSound.m_Sounds.back().m_nSoundLevel, c.m_nSoundLevel) << c.m_pszValues;
		System().LevelShutdownPostEntity();
	}
}

TEST_F(SoundscapeSystemTest, PositionsSummedBeyondTheRangeOfIntPlayNothing)
{
	System().Shutdown();
	// Positions of nested soundscapes add up, and two of these already make 4294967294, which
	// wraps to -2 in a 32-bit int. The sum must be refused as out of range and never wrap into a
	// usable slot.
	System().Scripts().LoadScriptText("scripts/case.txt", R"(
"Case" { "playsoundscape" { "name" "Mid" "position" "2147483647" } }
"Mid" { "playsoundscape" { "name" "Leaf" "position" "2147483647" "ambientpositionoverride" "2147483647" } }
"Leaf" { "playlooping" { "wave" "x.wav" "volume" "1" "position" "2147483647" }
	"playrandom" { "time" "0" "position" "2147483647" "rndwave" { "w" "x.wav" } } }
)");
	// Bits 0 to 7 are all set, so no entry can be refused merely for a missing bit.
	Apply("Case", m_pScape, 0xFF);
	Frame(0.1f);
	EXPECT_TRUE(System().Loops().empty());
	EXPECT_TRUE(System().Randoms().empty());
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
}

TEST_F(SoundscapeSystemTest, RandomSoundsPlayFirstAfterHalfADrawThenAfterEachDrawRoundTheListener)
{
	Apply("Test.Birds", m_pScape);
	ASSERT_EQ(System().Randoms().size(), 1u);
	// The interval draw is 10 and half of it is 5, so the first play is due at 50 + 5; the next
	// follows a whole draw later, at 65.
	EXPECT_FLOAT_EQ(System().Randoms()[0].m_flNextPlayTime, 55.0f);
	Frame(4.9f);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
	Frame(0.1f);
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	Frame(9.9f);
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	Frame(0.1f);
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 2u);

	const clientsimtest::StartedSound &bird = m_EngineSound.m_Sounds.back();
	EXPECT_EQ(bird.m_Sample, "test/bird.wav");
	EXPECT_EQ(bird.m_nEntity, 0);
	EXPECT_EQ(bird.m_nChannel, 6);
	EXPECT_FLOAT_EQ(bird.m_flVolume, 0.5f);
	EXPECT_EQ(bird.m_nPitch, 90);
	EXPECT_EQ(bird.m_nSoundLevel, 70);
	// The fixed draw puts the angle at 0: sine 0, cosine 1, the listener's right.
	const Vector eye = m_pPlayer->EyePosition();
	// The sound is placed 36 units from the eye. With a yaw of 0 the listener's right is -y, so
	// the whole distance shows up in y.
	EXPECT_NEAR((bird.m_vecOrigin - eye).Length(), 36.0f, 1e-3f);
	EXPECT_NEAR(bird.m_vecOrigin.y, eye.y - 36.0f, 1e-3f);

	RunCommand({"stopsoundscape"}, *this);
	EXPECT_TRUE(System().Randoms().empty());
	// Twenty seconds cover two intervals, so an entry that outlived the stop would have played by
	// now.
	Frame(20.0f);
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 2u);
}

TEST_F(SoundscapeSystemTest, StopSoundscapeEndsEveryLoopAtOnce)
{
	Apply("Test.Positional", m_pScape, 0x4, Vector(1, 2, 3));
	Apply("Test.Wind", m_pOtherScape);
	// The two loops of "Test.Wind" join the machine loop, which is still fading out because no
	// frame has run. The stop must therefore end fading loops as well as current ones.
	ASSERT_EQ(System().Loops().size(), 3u);
	RunCommand({"stopsoundscape"}, *this);
	EXPECT_TRUE(System().Loops().empty());
	const auto &stopped = m_EngineSound.m_Stopped;
	EXPECT_NE(std::find(stopped.begin(), stopped.end(),
						clientsimtest::CFakeEngineSound::StoppedSound{0, 6, "test/machine.wav"}),
			  stopped.end());
	EXPECT_EQ(std::count_if(m_EngineSound.m_AmbientSounds.begin(), m_EngineSound.m_AmbientSounds.end(),
							[](const clientsimtest::AmbientSound &sound) { return sound.m_nFlags == 4; }),
			  2);
}

TEST_F(SoundscapeSystemTest, ForcedWithRadius100FourPositionsOnTheDiagonalsFollowTheListener)
{
	RunCommand({"playsoundscape", "Test.Positional", "100"}, *this);
	EXPECT_TRUE(System().IsTestMode());
	// The second place shows that the positions are worked out again in each update: from the eye
	// at (-40, 300, 84) slot 0 moves to (60, 400, 84).
	for (const Vector &place : {Vector(100, 0, 0), Vector(-40, 300, 20)})
	{
		m_pPlayer->SetLocalOrigin(place);
		m_pPlayer->pl.v_angle = QAngle(0, 0, 0);
		Frame(0.1f);
		const Vector eye = place + Vector(0, 0, 64);
		const audioparams_t &audio = System().CurrentAudio();
		// Bits 0 to 3 mark the four generated slots. The radius is applied along both forward and
		// right, so each point lies about 141 units from the eye and not 100.
		EXPECT_EQ(audio.localBits, 0x0F);
		// Forward +x, right -y.
		const Vector expected[] = {eye + Vector(100, 100, 0), eye + Vector(100, -100, 0), eye + Vector(-100, 100, 0),
								   eye + Vector(-100, -100, 0)};
		for (int i = 0; i < 4; ++i)
		{
			EXPECT_NEAR(audio.localSound[i].x, expected[i].x, 1e-3f) << i;
			EXPECT_NEAR(audio.localSound[i].y, expected[i].y, 1e-3f) << i;
			EXPECT_NEAR(audio.localSound[i].z, expected[i].z, 1e-3f) << i;
		}
	}
	// The server's next parameters end the test mode.
	Apply("Test.Wind", m_pScape);
	EXPECT_FALSE(System().IsTestMode());

	testsupport::CSpewCapture capture;
	RunCommand({"playsoundscape", "No.Such"}, *this);
	EXPECT_NE(capture.Text().find("Can't find soundscape No.Such\n"), std::string::npos);
}

TEST_F(SoundscapeSystemTest, TheLocalPlayersNetworkUpdateAppliesItsAudioParameters)
{
	m_pPlayer->m_Local.m_audio.soundscapeIndex = IndexOf("Test.Inner");
	m_pPlayer->m_Local.m_audio.ent = m_pScape->GetRefEHandle();
	// Nothing here calls ApplyAudioParams, so the update itself has to pass the player's
	// parameters on to the system.
	m_pPlayer->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(System().CurrentAudio().soundscapeIndex, IndexOf("Test.Inner"));
	EXPECT_EQ(AmbientStarts("test/inner_first.wav"), 1);
}

TEST_F(SoundscapeSystemTest, SuppressedEntriesAreSkippedOnlyInTheFrameOfARestore)
{
	System().Scripts().LoadScriptText(
		"scripts/restore.txt",
		"\"Restore\" { \"playlooping\" { \"wave\" \"r/loop.wav\" \"volume\" \"1\" \"suppress_on_restore\" \"1\" } "
		"\"playrandom\" { \"time\" \"5\" \"suppress_on_restore\" \"1\" \"rndwave\" { \"w\" \"r/one.wav\" } } }");
	// The system is told of the restore before the parameters arrive and in the same frame count,
	// which is the condition for skipping the marked entries.
	System().OnRestore();
	Apply("Restore", m_pScape);
	EXPECT_TRUE(System().Loops().empty());
	EXPECT_TRUE(System().Randoms().empty());
	++m_Globals.m_nFrameCount;
	// The other entity is needed as well as the new frame, because the same index and entity again
	// would start nothing.
	Apply("Restore", m_pOtherScape);
	EXPECT_EQ(System().Loops().size(), 1u);
	EXPECT_EQ(System().Randoms().size(), 1u);
}

TEST_F(SoundscapeSystemTest, MixerAndEffectsVolumeAreSetAtTheTopLevelAndRevertedWhenASoundscapeLacksThem)
{
	CCvarService console;
	IQEngineCvar *pSavedCvar = g_pCVar;
	g_pCVar = &console;
	// This has to follow the swap of g_pCVar, so that the system works with the variables of the
	// local console that the checks read.
	System().LevelInitPostEntity();
	System().Scripts().LoadScriptText(
		"scripts/mixer.txt", "\"Mixed\" { \"Soundmixer\" \"Cave_Mix\" \"dsp_volume\" \"0.25\" \"dsp_player\" \"7\" }\n"
							 "\"Nested\" { \"playsoundscape\" { \"name\" \"Mixed\" } }");
	Apply("Mixed", m_pScape);
	EXPECT_STREQ(console.FindVar("snd_soundmixer")->GetString(), "Cave_Mix");
	EXPECT_FLOAT_EQ(console.FindVar("dsp_volume")->GetFloat(), 0.25f);
	EXPECT_EQ(m_EngineSound.m_PlayerDsps, std::vector<int>{7});
	// Reached only through a nested soundscape, the settings do nothing and are reverted.
	Apply("Nested", m_pScape);
	EXPECT_STREQ(console.FindVar("snd_soundmixer")->GetString(), "Default_Mix");
	EXPECT_FLOAT_EQ(console.FindVar("dsp_volume")->GetFloat(), 1.0f);
	// Unlike the mixer and the effects volume, the player's dsp is not sent again: the list still
	// holds the single 7 from the first start.
	EXPECT_EQ(m_EngineSound.m_PlayerDsps, std::vector<int>{7});
	// The system forgets the console's variables before the console goes.
	System().Shutdown();
	g_pCVar = pSavedCvar;
}

TEST_F(SoundscapeSystemTest, TheConsoleListsCompletesAndFlushesTheSoundscapes)
{
	Apply("Test.Hall", m_pScape);
	{
		testsupport::CSpewCapture capture;
		RunCommand({"cl_soundscape_printdebuginfo"}, *this);
		EXPECT_NE(capture.Text().find("\n------- CLIENT SOUNDSCAPES -------\n- 0: Test.Wind\n- 1: Test.Hall\n"),
				  std::string::npos)
			<< capture.Text();
		EXPECT_NE(capture.Text().find("- CURRENT SOUNDSCAPE: 1\n----------------------------------\n\n"),
				  std::string::npos);
	}
	char items[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH];
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("playsoundscape"));
	// The typed part is matched from the start of the name without regard to case, and the
	// suggestions come in block order with the command in front.
	ASSERT_EQ(pCommand->AutoCompleteSuggest("playsoundscape test.o", items), 2);
	EXPECT_STREQ(items[0], "playsoundscape Test.Override");
	EXPECT_STREQ(items[1], "playsoundscape Test.OverrideInner");
	// With no name typed, all seven numbered blocks are offered; the empty one is missing because
	// it has no number.
	EXPECT_EQ(pCommand->AutoCompleteSuggest("playsoundscape", items), 7);
	EXPECT_TRUE(pCommand->IsFlagSet(FCVAR_CHEAT));

	// Without a manifest the flush loads no scripts: the index names nothing now.
	RunCommand({"cl_soundscape_flush"}, *this);
	EXPECT_EQ(System().Scripts().BlockCount(), 0);
	EXPECT_TRUE(System().Loops().empty());
	EXPECT_EQ(System().CurrentAudio().soundscapeIndex, 1) << "the parameters are kept for the reloaded scripts";
}
} // namespace soundscapetest
