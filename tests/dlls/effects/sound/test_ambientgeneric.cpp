// "ambient_generic": its keys, presets and sound level, the pitch and volume
// ramps it sends five times a second, its toggles, its inputs and the envelope
// a saved game gives back.
#include "dlls/effects/soundtestfixture.h"

#include "dlls/effects/sound/ambientgeneric.h"
#include "dlls/effects/sound/sentences.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/scopedsavedata.h"
#include "engine/services/engineserver.h"
#include "engine/services/sentencetable.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/checktransmitinfo.h"
#include "support/spawnwithkeys.h"
#include "support/testsupport.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// SpawnSilent gives this wave to each ambient by default, and tests compare it with the sample in
// the sound log.
constexpr const char *AMBIENT_TEST_WAVE = "ambient/hum.wav";

// Runs ambients against the engine sound server's log, where each start, change and stop becomes
// an entry. The log is shared and grows, so tests note Logged() before they act or look at the
// last entry. The clock stands at 1 s and moves only in RunThinks, which makes the ramps
// repeatable.
class AmbientGenericTest : public SoundTest
{
protected:
	void SetUp() override
	{
		SoundTest::SetUp();
		m_Globals.m_nMaxClients = 1;
		m_Globals.m_flCurTime = 1.0f;
		StartSounds("", "");
	}
	void TearDown() override
	{
		// Undoes what the sentence test sets up: the table is emptied, the engine server lets go
		// of the fixture's file system, and the sentence file is precached again without it. This
		// comes before the base class takes its own parts down.
		UTIL_ResetSentences();
		EngineServer().SetFileSystem(nullptr);
		EngineServer().PrecacheSentenceFile(SENTENCES_FILE, 0);
		SoundTest::TearDown();
	}

	CAmbientGeneric *Spawn(EntityKeys keys)
	{
		auto *pAmbient = dynamic_cast<CAmbientGeneric *>(SpawnWithKeys("ambient_generic", keys));
		if (pAmbient)
			pAmbient->Activate();
		return pAmbient;
	}
	CAmbientGeneric *SpawnSilent(EntityKeys keys)
	{
		// Later keys win: a test's own spawn flags replace the silent start.
		std::vector<std::pair<const char *, const char *>> all{{"message", AMBIENT_TEST_WAVE}, {"spawnflags", "16"}};
		all.insert(all.end(), keys.begin(), keys.end());
		auto *pAmbient = dynamic_cast<CAmbientGeneric *>(CreateEntityByName("ambient_generic"));
		EXPECT_NE(pAmbient, nullptr);
		// An ASSERT macro needs a function that returns void, so failure is reported by EXPECT and
		// a null result, which callers check themselves.
		if (!pAmbient)
			return nullptr;
		for (const auto &[pszKey, pszValue] : all)
			pAmbient->KeyValue(pszKey, pszValue);
		DispatchSpawn(pAmbient);
		// Activation follows the spawn as it does in a map; it is the step in which the source
		// entity is looked up by name.
		pAmbient->Activate();
		return pAmbient;
	}
	// Runs the ambient's think until it stops scheduling, at most the count.
	void RunThinks(CAmbientGeneric *pAmbient, int count)
	{
		// Calls RampThink exactly count times, each one interval later, even when the ambient has
		// nothing left to ramp. Tests use the surplus calls to show that nothing more is sent.
		for (int think = 0; think < count; ++think)
		{
			m_Globals.m_flCurTime += CAmbientGeneric::RAMP_INTERVAL;
			pAmbient->RampThink();
		}
	}
	// Calls the handler directly through a member pointer, without the input's name. The value is
	// always a float, and handlers that need none ignore it.
	static void Fire(CAmbientGeneric *pAmbient, void (CAmbientGeneric::*pfnInput)(inputparams_t &), float value = 0)
	{
		inputparams_t params;
		params.value.SetFloat(value);
		(pAmbient->*pfnInput)(params);
	}
	size_t Logged() const { return EngineSoundServer().Log().size(); }
};
} // namespace

TEST_F(AmbientGenericTest, KeysBecomeTheEnvelope)
{
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszValue;
		// A pointer to member lets one table check different fields of the envelope.
		int DynamicPitchVolume::*m_pField;
		int m_nExpected;
	};
	// Health and volstart count in tenths, so 11 becomes 110 and is held at 100. 1215752191 * 10
	// does not fit in 32 bits and would wrap to a negative number, giving 0 instead of 100. Ramp
	// keys from 1 to 100 become (101 - key) * 64: 1 gives 6400, 50 gives 51 * 64 and 100 gives 64.
	// 250 is first held at 100, while 0 stays 0 and means no ramp. The LFO rate is limited to 1000
	// and then multiplied by 256.
	const Case cases[] = {
		{"health", "10", &DynamicPitchVolume::volume, 100},
		{"health", "11", &DynamicPitchVolume::volume, 100},
		{"health", "-3", &DynamicPitchVolume::volume, 0},
		{"health", "1215752191", &DynamicPitchVolume::volume, 100},
		{"spinup", "100", &DynamicPitchVolume::spinupSaved, 64},
		{"spinup", "1", &DynamicPitchVolume::spinupSaved, 6400},
		{"spinup", "0", &DynamicPitchVolume::spinupSaved, 0},
		{"spinup", "250", &DynamicPitchVolume::spinupSaved, 64},
		{"spindown", "1", &DynamicPitchVolume::spindownSaved, 6400},
		{"fadein", "50", &DynamicPitchVolume::fadeinSaved, 51 * 64},
		{"fadeout", "100", &DynamicPitchVolume::fadeoutSaved, 64},
		{"pitch", "300", &DynamicPitchVolume::pitch, 255},
		{"pitchstart", "-5", &DynamicPitchVolume::pitchstart, 0},
		{"volstart", "12", &DynamicPitchVolume::volstart, 100},
		{"lfotype", "9", &DynamicPitchVolume::lfotype, LFO_TRIANGLE},
		{"lforate", "2000", &DynamicPitchVolume::lforate, 1000 * 256},
		{"lfomodpitch", "150", &DynamicPitchVolume::lfomodpitch, 100},
		{"cspinup", "-1", &DynamicPitchVolume::cspinup, 0},
	};
	for (const Case &c : cases)
	{
		CAmbientGeneric *pAmbient = SpawnSilent({{c.m_pszKey, c.m_pszValue}});
		ASSERT_NE(pAmbient, nullptr);
		EXPECT_EQ(pAmbient->Envelope().*c.m_pField, c.m_nExpected) << c.m_pszKey << " " << c.m_pszValue;
	}
}

TEST_F(AmbientGenericTest, APresetReplacesTheKeysAndIgnoresHealth)
{
	// Health 3 would give volume 30 and the pitch key 40, but the preset's 100 and 100 win
	// whatever the order of the keys.
	CAmbientGeneric *pAmbient = SpawnSilent({{"health", "3"}, {"preset", "4"}, {"pitch", "40"}});
	ASSERT_NE(pAmbient, nullptr);
	const DynamicPitchVolume &dpv = pAmbient->Envelope();
	EXPECT_EQ(dpv.volume, 100);
	EXPECT_EQ(dpv.pitch, 100);
	EXPECT_EQ(dpv.volstart, 10);
	// 11 * 64 is what a fade key of 90 would give, (101 - 90) * 64, so presets go through the same
	// conversion as keys.
	EXPECT_EQ(dpv.fadeinSaved, 11 * 64);
	EXPECT_EQ(dpv.fadeoutSaved, 11 * 64);
	// With a fade in, the current volume begins at volstart and not at the full 100.
	EXPECT_EQ(dpv.currentVolume, 10);
}

TEST_F(AmbientGenericTest, CumulativeSpinUpRaisesTheTargetWithEachToggle)
{
	CAmbientGeneric *pAmbient = SpawnSilent({{"preset", "23"}});
	ASSERT_NE(pAmbient, nullptr);
	// The first toggle starts the sound; the later ones do not stop it but raise the pitch it
	// spins up to.
	pAmbient->ToggleSound();
	ASSERT_TRUE(pAmbient->IsActive());
	std::vector<int> targets{pAmbient->Envelope().pitch};
	for (int toggle = 0; toggle < 6; ++toggle)
	{
		pAmbient->ToggleSound();
		targets.push_back(pAmbient->Envelope().pitch);
	}
	// Each toggle adds 36: 111, 147, 183, 219, 255. From there the target stays at the highest
	// pitch.
	EXPECT_EQ(targets, (std::vector<int>{111, 147, 183, 219, 255, 255, 255}));
	EXPECT_TRUE(pAmbient->IsActive());
}

TEST_F(AmbientGenericTest, SoundLevelFromRadius)
{
	struct Case
	{
		float m_flRadius;
		bool m_bEverywhere;
		int m_nLevel;
	};
	// The level is 40 + 20 * log10(radius / 36), so ten times the radius adds 20: 360 gives 60 and
	// 3600 gives 80. A radius of zero or less gives 0, as does playing everywhere. Infinity must
	// be caught before the conversion to int, which is undefined for it, and gives INT_MAX.
	const Case cases[] = {{36.0f, false, 40}, {360.0f, false, 60}, {360.0f, true, 0}, {0.0f, false, 0},
						  {-10.0f, false, 0}, {3600.0f, false, 80},
						  {std::numeric_limits<float>::infinity(), false, INT_MAX}};
	for (const Case &c : cases)
		EXPECT_EQ(ComputeSoundlevel(c.m_flRadius, c.m_bEverywhere), c.m_nLevel) << c.m_flRadius;
}

TEST_F(AmbientGenericTest, MaxAudibleDistanceDoublesThenHalvesItsStep)
{
	struct Case
	{
		int m_nLevel;
		float m_flRadius;
		AmbientGainFn m_pfnGain;
		float m_flExpected;
	};
	// With this gain the sound counts as heard while 1 / distance is above 0.001, so the edge lies
	// at 1000.
	auto inverse = [](int, float distance) { return 1.0f / distance; };
	auto constant = [](int, float) { return 1.0f; };
	// At 2000 the gain is already too low, so the search returns its starting radius. A gain that
	// never falls has no edge, and the answer is -1, as it is for level 0 and for a radius of 0.
	const Case cases[] = {
		// 100 hears; 200, 400, 800 hear, 1600 does not; 1200 no, 1000 no, 900 yes, 950 yes.
		{60, 100.0f, inverse, 1000.0f},
		{60, 2000.0f, inverse, 2000.0f},
		{60, 100.0f, constant, -1.0f},
		{0, 100.0f, inverse, -1.0f},
		{60, 0.0f, inverse, -1.0f},
	};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(CAmbientGeneric::ComputeMaxAudibleDistance(c.m_nLevel, c.m_flRadius, c.m_pfnGain),
						c.m_flExpected)
			<< c.m_flRadius;
}

TEST_F(AmbientGenericTest, MaxAudibleDistanceFollowsTheEnginesGain)
{
	// The engine's gain falls as 36 / distance and is 0 where the level heard
	// drops below 0 dB: 36000 units for level 60, where the gain is 0.001.
	struct Case
	{
		int m_nLevel;
		float m_flRadius;
		float m_flExpected;
	};
	// A starting radius of 40000 lies past the edge and comes back unchanged.
	const Case cases[] = {
		{60, 360.0f, 36000.0f},
		{60, 40000.0f, 40000.0f},
		{0, 360.0f, -1.0f},
	};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(CAmbientGeneric::ComputeMaxAudibleDistance(c.m_nLevel, c.m_flRadius), c.m_flExpected)
			<< c.m_nLevel << " " << c.m_flRadius;
	CAmbientGeneric *pAmbient = SpawnSilent({{"radius", "360"}});
	ASSERT_NE(pAmbient, nullptr);
	// Radius 360 gives level 60, and the search from there ends at 36000, so a spawned ambient
	// gets the same distance as the direct call.
	EXPECT_FLOAT_EQ(pAmbient->m_flMaxRadius, 36000.0f);
}

TEST_F(AmbientGenericTest, SpinUpSendsEachWholePitchStepThenStops)
{
	// A spinup of 1 is 6400 in units of 1/256, which is 25 pitch steps a think: 50, 75, 100.
	CAmbientGeneric *pAmbient =
		SpawnSilent({{"health", "10"}, {"radius", "360"}, {"pitch", "100"}, {"pitchstart", "50"}, {"spinup", "1"}});
	ASSERT_NE(pAmbient, nullptr);
	const size_t before = Logged();
	Fire(pAmbient, &CAmbientGeneric::InputPlaySound);
	// Two thinks reach the target; the other four must add nothing to the log.
	RunThinks(pAmbient, 6);
	const auto &log = EngineSoundServer().Log();
	ASSERT_EQ(log.size() - before, 4u);
	// Playing first stops the instance that may still be running, so the log holds one stop and
	// three sends.
	EXPECT_TRUE(log[before].m_bStop);
	struct Sent
	{
		int m_nPitch;
		int m_nFlags;
	};
	// The start carries no flags and later entries only change the pitch. The ramp's 100 is sent
	// as 101, because a ramp does not send the normal pitch itself.
	const Sent sent[] = {{50, 0}, {75, SND_CHANGE_PITCH}, {101, SND_CHANGE_PITCH}};
	for (size_t i = 0; i < std::size(sent); ++i)
	{
		const SoundLogEntry_t &entry = log[before + 1 + i];
		EXPECT_FALSE(entry.m_bStop);
		EXPECT_EQ(entry.m_Sample, AMBIENT_TEST_WAVE);
		EXPECT_EQ(entry.m_nPitch, sent[i].m_nPitch) << i;
		EXPECT_EQ(entry.m_nFlags, sent[i].m_nFlags) << i;
		EXPECT_EQ(entry.m_nSoundLevel, 60);
		EXPECT_FLOAT_EQ(entry.m_flVolume, 1.0f);
	}
}

TEST_F(AmbientGenericTest, SpinUpFromNormalPitchStartsAtOneAboveAndThePitchInputIsExact)
{
	CAmbientGeneric *pAmbient = SpawnSilent({{"pitch", "200"}, {"pitchstart", "100"}, {"spinup", "50"}});
	ASSERT_NE(pAmbient, nullptr);
	pAmbient->ToggleSound();
	EXPECT_EQ(EngineSoundServer().Log().back().m_nPitch, 101);
	// Unlike a ramp, the input sends exactly 100.
	Fire(pAmbient, &CAmbientGeneric::InputPitch, 100.0f);
	EXPECT_EQ(EngineSoundServer().Log().back().m_nPitch, 100);
	EXPECT_EQ(EngineSoundServer().Log().back().m_nFlags, SND_CHANGE_PITCH);
	// 25 is in tenths and would be 250, so it is held at 100, which is volume 1.0.
	Fire(pAmbient, &CAmbientGeneric::InputVolume, 25.0f);
	EXPECT_FLOAT_EQ(EngineSoundServer().Log().back().m_flVolume, 1.0f);
	EXPECT_EQ(EngineSoundServer().Log().back().m_nFlags, SND_CHANGE_VOL);
	// Comparisons with NaN are false, so a plain range check would let it through to an undefined
	// int conversion. It has to be turned into the lower bound explicitly.
	Fire(pAmbient, &CAmbientGeneric::InputPitch, std::nanf(""));
	EXPECT_EQ(EngineSoundServer().Log().back().m_nPitch, 0) << "no number: the lowest pitch";
	Fire(pAmbient, &CAmbientGeneric::InputVolume, std::nanf(""));
	EXPECT_FLOAT_EQ(EngineSoundServer().Log().back().m_flVolume, 0.0f) << "no number: silence";
}

TEST_F(AmbientGenericTest, FadeOutStopsTheSoundBelowItsStartVolume)
{
	// Fadeout 1 lowers the volume by 6400 / 256 = 25 a think. Even from 100 it goes 75, 50, 25, 0
	// and passes the start volume of 20 within the six thinks below.
	CAmbientGeneric *pAmbient = SpawnSilent({{"health", "10"}, {"volstart", "2"}, {"fadeout", "1"}});
	ASSERT_NE(pAmbient, nullptr);
	pAmbient->ToggleSound();
	pAmbient->ToggleSound();
	// The ambient counts as inactive as soon as it is toggled off, although the fade still has to
	// run.
	EXPECT_FALSE(pAmbient->IsActive());
	RunThinks(pAmbient, 6);
	EXPECT_TRUE(EngineSoundServer().Log().back().m_bStop);
	const size_t after = Logged();
	RunThinks(pAmbient, 3);
	EXPECT_EQ(Logged(), after);
}

TEST_F(AmbientGenericTest, AOneShotStopsItsLastInstanceAndNeverBecomesActive)
{
	// 48 is 16 for the silent start plus 32 for a sound that does not loop. The 16 is repeated
	// because this key replaces the default.
	CAmbientGeneric *pAmbient = SpawnSilent({{"spawnflags", "48"}});
	ASSERT_NE(pAmbient, nullptr);
	const size_t before = Logged();
	pAmbient->ToggleSound();
	pAmbient->ToggleSound();
	EXPECT_FALSE(pAmbient->IsActive());
	const auto &log = EngineSoundServer().Log();
	// Each toggle logs a stop and then a start, since an ambient that is never active cannot be
	// switched off.
	ASSERT_EQ(log.size() - before, 4u);
	EXPECT_TRUE(log[before].m_bStop);
	EXPECT_FALSE(log[before + 1].m_bStop);
	EXPECT_TRUE(log[before + 2].m_bStop);
	EXPECT_FALSE(log[before + 3].m_bStop);
}

TEST_F(AmbientGenericTest, ASentenceTakesTheAmbientRoadAsItsIndex)
{
	namespace fs = std::filesystem;
	// The temporary stream closes at the end of this statement, so the file is complete before it
	// is loaded.
	std::ofstream(m_FileSystem.GameDir() / "scripts" / "sentences.txt") << "HG_ALERT0 hello\nHG_ALERT1 move it\n";
	EngineServer().SetFileSystem(m_FileSystem.Get());
	// The old table is dropped before loading, so HG_ALERT1, the second line, gets index 1 and is
	// sent as "!1".
	UTIL_ResetSentences();
	UTIL_LoadSentences();
	struct Case
	{
		const char *m_pszMessage;
		size_t m_nLogged;
	};
	// A known sentence logs a stop and a start; an unknown one logs nothing at all, not even the
	// stop.
	const Case cases[] = {{"!HG_ALERT1", 2}, {"!NO_SUCH", 0}};
	for (const Case &c : cases)
	{
		CAmbientGeneric *pAmbient = SpawnSilent({{"message", c.m_pszMessage}});
		ASSERT_NE(pAmbient, nullptr);
		const size_t before = Logged();
		Fire(pAmbient, &CAmbientGeneric::InputPlaySound);
		const auto &log = EngineSoundServer().Log();
		ASSERT_EQ(log.size() - before, c.m_nLogged) << c.m_pszMessage;
		for (size_t i = before; i < log.size(); ++i)
			EXPECT_EQ(log[i].m_Sample, "!1") << c.m_pszMessage;
		if (c.m_nLogged)
		{
			EXPECT_TRUE(log[before].m_bStop);
			EXPECT_FALSE(log[before + 1].m_bStop);
		}
	}
}

TEST_F(AmbientGenericTest, AnAmbientWithoutASoundIsRemoved)
{
	testsupport::CSpewCapture spew;
	CBaseEntity *pAmbient = SpawnWithKeys("ambient_generic", {{"origin", "1 2 3"}});
	ASSERT_NE(pAmbient, nullptr);
	EXPECT_NE(spew.Text().find("Empty ambient_generic"), std::string::npos) << spew.Text();
	EXPECT_NE(spew.Text().find("1.00, 2.00, 3.00"), std::string::npos) << spew.Text();
	// Removal is deferred: the entity is only marked, so the pointer can still be read here.
	EXPECT_TRUE(pAmbient->IsMarkedForDeletion());
}

TEST_F(AmbientGenericTest, TheSourceEntitySendsTheSoundAndAMissingOneFallsBackToTheAmbient)
{
	// The speaker has to exist before the ambient is activated, since SpawnSilent activates at
	// once and the source is looked up by name then.
	CBaseEntity *pSpeaker = SpawnWithKeys("ai_sound", {{"targetname", "horn"}, {"origin", "64 0 0"}});
	ASSERT_NE(pSpeaker, nullptr);
	CAmbientGeneric *pFromSource = SpawnSilent({{"SourceEntityName", "horn"}});
	CAmbientGeneric *pFallback = SpawnSilent({{"SourceEntityName", "nobody"}});
	ASSERT_NE(pFromSource, nullptr);
	ASSERT_NE(pFallback, nullptr);
	EXPECT_EQ(pFromSource->SoundSource(), pSpeaker);
	EXPECT_TRUE(pFromSource->IsEFlagSet(ENTFLAG_TRANSMIT_WITHOUT_MODEL));
	EXPECT_EQ(pFallback->SoundSource(), pFallback);
	pFromSource->ToggleSound();
	// The log names the speaker's index, so the sound comes from the source and not from the
	// ambient.
	EXPECT_EQ(EngineSoundServer().Log().back().m_nEntityIndex, pSpeaker->entindex());
}

TEST_F(AmbientGenericTest, TwoAmbientsThatAreEachOthersSourceAreBothSentOnce)
{
	std::vector<CAmbientGeneric *> ambients;
	// SpawnSilent would activate the first ambient before the second exists. Both are therefore
	// created here and activated afterwards, so each can find the other.
	for (const auto &[pszName, pszSource] : {std::pair{"first", "second"}, std::pair{"second", "first"}})
	{
		auto *pAmbient = dynamic_cast<CAmbientGeneric *>(CreateEntityByName("ambient_generic"));
		ASSERT_NE(pAmbient, nullptr);
		pAmbient->KeyValue("message", AMBIENT_TEST_WAVE);
		pAmbient->KeyValue("targetname", pszName);
		pAmbient->KeyValue("SourceEntityName", pszSource);
		DispatchSpawn(pAmbient);
		ambients.push_back(pAmbient);
	}
	CAmbientGeneric *pFirst = ambients[0];
	CAmbientGeneric *pSecond = ambients[1];
	pFirst->Activate();
	pSecond->Activate();
	ASSERT_EQ(pFirst->SoundSource(), pSecond);
	ASSERT_EQ(pSecond->SoundSource(), pFirst);
	for (CAmbientGeneric *pAmbient : {pFirst, pSecond})
	{
		pAmbient->m_fActive = true;
		// -1 stands for no distance limit, which matters because the selection below names no
		// client to measure from.
		pAmbient->m_flMaxRadius = -1.0f;
	}
	CEdictBitVec send;
	CTransmitSelection selection{};
	selection.m_pTransmitEdict = &send;
	// Each ambient passes the request on to its source, so the call returns only if it stops at an
	// entity that is already marked.
	pFirst->SetTransmit(selection, false);
	EXPECT_TRUE(send.IsBitSet(pFirst->entindex()));
	EXPECT_TRUE(send.IsBitSet(pSecond->entindex()));
}

TEST_F(AmbientGenericTest, ARestoredEnvelopeIsBroughtIntoTheKeysRanges)
{
	CAmbientGeneric *pAmbient = SpawnSilent({{"spinup", "1"}, {"pitch", "200"}});
	ASSERT_NE(pAmbient, nullptr);
	struct Case
	{
		int32_t m_nValue;
	};
	for (const Case c : {Case{INT_MAX}, Case{INT_MIN}})
	{
		int32_t *pFields = reinterpret_cast<int32_t *>(&pAmbient->m_dpv);
		// Treats the envelope as 25 consecutive 32-bit integers and sets them all to the extreme
		// value. The count has to follow the struct when a field is added or removed.
		for (int field = 0; field < 25; ++field)
			pFields[field] = c.m_nValue;
		pAmbient->m_fActive = true;
		CScopedSaveData record(16384);
		// The save data needs the entity table to turn entity references into indices.
		record.SetEntityTable({pAmbient});
		{
			CSave save(record.Get());
			save.WriteAll(pAmbient, pAmbient->GetDataDescMap());
			ASSERT_TRUE(save.WriteSucceeded());
		}
		// The inner scope ends the save first; reading then starts again at the beginning of the
		// same record.
		record.Rewind();
		auto *pCopy = dynamic_cast<CAmbientGeneric *>(CreateEntityByName("ambient_generic"));
		ASSERT_NE(pCopy, nullptr);
		CRestore restore(record.Get());
		restore.ReadAll(pCopy, pCopy->GetDataDescMap());
		// The limits checked below are expected once OnRestore has run, after all fields are read.
		pCopy->OnRestore();
		const DynamicPitchVolume &dpv = pCopy->Envelope();
		EXPECT_GE(dpv.pitch, 0);
		EXPECT_LE(dpv.pitch, 255);
		EXPECT_EQ(dpv.preset, 0) << "a preset no row names stays no preset";
		EXPECT_LE(dpv.spinup, AMBIENT_MAX_STEP);
		EXPECT_GE(dpv.spinup, 0);
		EXPECT_LE(dpv.volume, 100);
		EXPECT_GE(dpv.lfotype, 0);
		EXPECT_LE(dpv.lfotype, 4);
		// A ramp's fraction keeps the one step past its end it may take.
		EXPECT_EQ(dpv.pitchFraction, c.m_nValue < 0 ? -AMBIENT_MAX_STEP : 255 * 256 + AMBIENT_MAX_STEP);
		EXPECT_EQ(dpv.volumeFraction, c.m_nValue < 0 ? -AMBIENT_MAX_STEP : 100 * 256 + AMBIENT_MAX_STEP);
		EXPECT_LE(dpv.lfoPhase, AMBIENT_LFO_PHASE_WRAP);
		EXPECT_GE(dpv.lfoPhase, 0);
		EXPECT_LE(dpv.cspinup, 100);
		EXPECT_LE(dpv.lforate, AMBIENT_MAX_LFO_RATE);
		EXPECT_GE(dpv.lforate, -AMBIENT_MAX_LFO_RATE);
		// The ramps run on the clamped values without overflow.
		RunThinks(pCopy, 3);
	}
}
