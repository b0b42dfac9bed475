// Lip sync on a small face: the visemes of the phonemes under the filter
// window, the share of the phoneme classes by emphasis, model overrides,
// voices that ended, and damaged expression files.
#include "cl_dll/animation/animationmodelfixture.h"
#include "cl_dll/animation/expressionfilebytes.h"

#include "cl_dll/animation/c_baseflex.h"
#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/animation/flexrenderoutput.h"
#include "cl_dll/animation/flexscenefilemanager.h"
#include "game_shared/sound/sentencetrack/sentencetrack.h"
#include "game_shared/studio/expressionvisemes.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/mouthinfo.h"
#include "ostrum1/convar/convar.h"
#include "support/convarnamed.h"
#include "support/fakeengineclient.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace animationtest;
using namespace expressiontest;

// Controllers 0 "jaw" (0..1) and 1 "smile" (0..1); descriptors "open" = jaw and "grin" = smile.
const char *const SPEAKER_MODEL =
	"{\n"
	"  \"name\" \"speaker.mdl\"\n"
	"  \"bone\" { \"name\" \"head\" }\n"
	"  \"animation\" { \"name\" \"rest\" \"fps\" \"30\" \"frames\" \"2\" }\n"
	"  \"sequence\" { \"name\" \"idle\" \"animation\" \"rest\" }\n"
	"  \"flexcontroller\" { \"name\" \"jaw\" \"type\" \"mouth\" \"min\" \"0\" \"max\" \"1\" }\n"
	"  \"flexcontroller\" { \"name\" \"smile\" \"type\" \"mouth\" \"min\" \"0\" \"max\" \"1\" }\n"
	"  \"flexrule\" { \"flex\" \"open\" \"expression\" \"jaw\" }\n"
	"  \"flexrule\" { \"flex\" \"grin\" \"expression\" \"smile\" }\n"
	"}\n";
// Indices into the recorded weights, in the order in which the model's flex rules introduce the
// descriptors.
constexpr int OPEN = 0;
constexpr int GRIN = 1;

// Phoneme codes: 1 "aa" (jaw 1), 2 "oo" (jaw 0.5), 3 only in the strong file.
constexpr int CODE_AA = 1;
constexpr int CODE_OO = 2;
// The normal file maps this code to -1 and the strong file maps it to setting 0.
constexpr int CODE_STRONG_ONLY = 3;

// Stands in for the renderer and copies the weights out of the caller's array, so a test can still
// read them after the face is released. Each call replaces the previous weights.
class CRecordedWeights : public IFlexRenderOutput
{
public:
	void SetFlexWeights(C_BaseEntity *, int count, const float *pWeights, const float *) override
	{
		m_Weights.assign(pWeights, pWeights + count);
	}
	void SetViewTarget(C_BaseEntity *, const Vector &) override {}
	std::vector<float> m_Weights;
};

class VisemeTest : public AnimationModelTest
{
protected:
	void SetUp() override
	{
		AnimationModelTest::SetUp();
		ASSERT_TRUE(UseModel(SPEAKER_MODEL));
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		// An ofstream creates no directories, so the folder for the model's own class file has to
		// exist before a test writes into it.
		std::filesystem::create_directories(m_FileSystem.GameDir() / "expressions" / "box");
		// The last list is the phoneme map: the position is the phoneme code, the value a setting
		// index, and -1 means no viseme. Code 2 therefore finds setting 1, "oo", which moves the
		// jaw by 0.5.
		WriteFile("phonemes", ExpressionFileBytes({"jaw"}, {{"aa", {{0, 1.0f}}}, {"oo", {{0, 0.5f}}}}, {-1, 0, 1, -1}));
		WriteFile("phonemes_strong", ExpressionFileBytes({"jaw"}, {{"aa_strong", {{0, 2.0f}}}}, {-1, 0, -1, 0}));
		SetFlexRenderOutput(&m_Output);
	}
	void TearDown() override
	{
		SetFlexRenderOutput(nullptr);
		// Forgets the loaded expression files, so the next test reads its own, and does so while
		// this test's file system is still installed.
		FlexSceneFileManager().Shutdown();
		g_pFileSystem = m_pPreviousFileSystem;
		AnimationModelTest::TearDown();
	}
	void WriteFile(const std::string &name, const std::vector<unsigned char> &bytes)
	{
		// Binary mode keeps the bytes unchanged, and the stream closes on return, so the file is
		// complete before a face loads it.
		std::ofstream out(m_FileSystem.GameDir() / "expressions" / (name + ".qfe"), std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
	// The curve's samples straddle the start, so the emphasis there is the one given.
	static SentenceTrack Sentence(int code, float start, float end, float emphasis = 0.5f)
	{
		SentenceTrack sentence;
		sentence.AddRuntimePhoneme({start, end, static_cast<unsigned short>(code)});
		sentence.AddEmphasis({-1.0f, emphasis});
		sentence.AddEmphasis({100.0f, emphasis});
		return sentence;
	}
	// The face's descriptor weights while it speaks the sentence, started that long ago.
	std::vector<float> Speaking(const SentenceTrack &sentence, float startedAgo = 0.0f, float length = 1.0f)
	{
		// A new face for each call keeps voices of an earlier sentence out of the result.
		// SetupWeights hands the weights to m_Output, which is why they can be returned after the
		// release.
		auto *pFace = OnModel<C_BaseFlex>();
		pFace->StartSpeaking(&sentence, m_Globals.m_flCurTime - startedAgo, length);
		pFace->SetupWeights();
		pFace->Release();
		return m_Output.m_Weights;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQFileSystem *m_pPreviousFileSystem = nullptr;
	CRecordedWeights m_Output;
};

TEST(PhonemeClassTest, EmphasisSharesTheVisemeAmongTheClasses)
{
	struct Case
	{
		float m_flEmphasis;
		bool m_bWeak, m_bStrong;
		float m_flWeak, m_flNormal, m_flStrong;
	};
	// The shares need not add up to 1: emphasis 0.8 gives 0.6 normal plus 0.5 strong. When the
	// strong class is not valid, the normal class alone rises to 1.2.
	const Case cases[] = {
		{0.5f, true, true, 0.0f, 1.0f, 0.0f}, {0.8f, false, true, 0.0f, 0.6f, 0.5f},
		{0.8f, false, false, 0.0f, 1.2f, 0.0f}, {0.2f, false, false, 0.0f, 0.8f, 0.0f},
		{0.2f, true, false, 0.5f, 0.4f, 0.0f}, {1.0f, true, true, 0.0f, 0.0f, 1.0f},
	};
	for (const Case &c : cases)
	{
		PhonemeClass_t classes[PHONEME_CLASS_COUNT];
		InitPhonemeClasses(classes);
		classes[PHONEME_CLASS_WEAK].m_bValid = c.m_bWeak;
		classes[PHONEME_CLASS_NORMAL].m_bValid = true;
		classes[PHONEME_CLASS_STRONG].m_bValid = c.m_bStrong;
		ComputeBlendedSetting(classes, c.m_flEmphasis);
		EXPECT_NEAR(classes[PHONEME_CLASS_WEAK].m_flAmount, c.m_flWeak, 1e-5f) << c.m_flEmphasis;
		EXPECT_NEAR(classes[PHONEME_CLASS_NORMAL].m_flAmount, c.m_flNormal, 1e-5f) << c.m_flEmphasis;
		EXPECT_NEAR(classes[PHONEME_CLASS_STRONG].m_flAmount, c.m_flStrong, 1e-5f) << c.m_flEmphasis;
	}
	PhonemeClass_t classes[PHONEME_CLASS_COUNT];
	InitPhonemeClasses(classes);
	EXPECT_STREQ(classes[PHONEME_CLASS_WEAK].m_szName, "phonemes_weak");
	EXPECT_TRUE(classes[PHONEME_CLASS_NORMAL].m_bRequired);
	EXPECT_FALSE(classes[PHONEME_CLASS_STRONG].m_bRequired);
}

TEST_F(VisemeTest, APhonemeAddsItsVisemeByItsShareOfTheWindowAndTheEmphasis)
{
	struct Case
	{
		const char *m_pszWhat;
		SentenceTrack m_Sentence;
		float m_flStartedAgo;
		float m_flOpen;
	};
	// With the default filter, a phoneme starting 0.04 s from now gets half its weight, which fits
	// a window reaching 0.08 s ahead. Strong speech gives 0.6 * 1 + 0.5 * 2 = 1.6, so the weight
	// is not held to the controller's maximum of 1. In the last two cases the voice lasts 1 s:
	// started 2 s ago it still moves the mouth, started 3.5 s ago it no longer does.
	const Case cases[] = {
		{"covering the window", Sentence(CODE_AA, -1.0f, 1.0f), 0.0f, 1.0f},
		{"covering half the window", Sentence(CODE_AA, 0.04f, 1.0f), 0.0f, 0.5f},
		{"after the window", Sentence(CODE_AA, 0.5f, 1.0f), 0.0f, 0.0f},
		{"a smaller setting", Sentence(CODE_OO, -1.0f, 1.0f), 0.0f, 0.5f},
		{"strong speech", Sentence(CODE_AA, -1.0f, 1.0f, 0.8f), 0.0f, 0.6f * 1.0f + 0.5f * 2.0f},
		{"weak speech, no weak file", Sentence(CODE_AA, -1.0f, 1.0f, 0.2f), 0.0f, 0.8f},
		{"no viseme in the normal class", Sentence(CODE_STRONG_ONLY, -1.0f, 1.0f, 0.8f), 0.0f, 0.0f},
		{"a code past the map", Sentence(40, -1.0f, 1.0f), 0.0f, 0.0f},
		{"a voice that ended 2 s ago", Sentence(CODE_AA, -10.0f, 10.0f), 3.5f, 0.0f},
		{"a voice that ended 1 s ago", Sentence(CODE_AA, -10.0f, 10.0f), 2.0f, 1.0f},
	};
	for (const Case &c : cases)
	{
		const std::vector<float> weights = Speaking(c.m_Sentence, c.m_flStartedAgo);
		ASSERT_EQ(weights.size(), 2u) << c.m_pszWhat;
		EXPECT_NEAR(weights[OPEN], c.m_flOpen, 1e-4f) << c.m_pszWhat;
	}
}

TEST_F(VisemeTest, WithoutAFilterWindowOnlyThePhonemeSpokenNowMovesTheMouthFully)
{
	// A window of zero length leaves no share to measure, so the result must be all or nothing by
	// whether the phoneme spans the current time.
	ConVarNamed("phonemefilter").SetValue(0.0f);
	EXPECT_NEAR(Speaking(Sentence(CODE_AA, 0.04f, 1.0f))[OPEN], 0.0f, 1e-5f) << "not yet spoken";
	EXPECT_NEAR(Speaking(Sentence(CODE_AA, -1.0f, 1.0f))[OPEN], 1.0f, 1e-5f);
	EXPECT_NEAR(Speaking(Sentence(CODE_AA, -1.0f, -0.5f))[OPEN], 0.0f, 1e-5f) << "already spoken";
	ConVarNamed("phonemefilter").SetValue(-1.0f);
	EXPECT_NEAR(Speaking(Sentence(CODE_AA, -1.0f, 1.0f))[OPEN], 0.0f, 1e-5f) << "a negative window takes nothing";
	// Console variables are global, so the filter goes back to its default for the tests that
	// follow.
	ConCommandBase::RevertAll();
}

TEST_F(VisemeTest, AModelThatAsksForItCrossFadesItsPhonemesWhateverTheSnapping)
{
	// "aa" ends just after now and "oo" follows: a cross-fade widens the window to the end of "oo".
	SentenceTrack sentence = Sentence(CODE_AA, -1.0f, 0.02f);
	sentence.AddRuntimePhoneme({0.02f, 1.0f, static_cast<unsigned short>(CODE_OO)});
	ConVar &snap = ConVarNamed("phonemesnap");
	snap.SetValue(1);
	const float snapped = Speaking(sentence)[OPEN];
	snap.SetValue(0);
	const float crossFaded = Speaking(sentence)[OPEN];
	// Without a visible difference between the two modes, the final comparison would pass even if
	// the model flag did nothing.
	ASSERT_GT(std::fabs(crossFaded - snapped), 1e-3f) << "the cross-fade changes the mouth";
	snap.SetValue(1);
	Header()->m_nFlags |= STUDIOHDR_FLAGS_FORCE_PHONEME_CROSSFADE;
	EXPECT_NEAR(Speaking(sentence)[OPEN], crossFaded, 1e-5f);
	ConCommandBase::RevertAll();
}

TEST_F(VisemeTest, AClientRagdollsFaceIsStillWhateverItsFlexesSay)
{
	auto *pRagdoll = OnModel<C_ClientRagdoll>();
	// A stale value of the wrong size: if SetupWeights sent nothing, this 0.7 would remain and the
	// comparison would fail.
	m_Output.m_Weights = {0.7f};
	pRagdoll->SetupWeights();
	EXPECT_EQ(m_Output.m_Weights, std::vector<float>(2, 0.0f)) << "one still weight per descriptor";
	pRagdoll->Release();
}

TEST_F(VisemeTest, TheVoicesOfTheMouthRecordMoveTheFaceThroughTheEnginesSentences)
{
	// A phoneme that sounds through the whole voice, which the engine says lasts 1 s.
	const SentenceTrack sentence = Sentence(CODE_AA, -10.0f, 10.0f);
	testsupport::CFakeEngineClient engine;
	// Source 7 is the one voice this engine knows; the case with source 8 has to find no sentence.
	engine.m_VoiceSentences[7] = {&sentence, 1.0f};
	IQEngineClient *pPreviousEngine = g_pEngineClient;
	g_pEngineClient = &engine;
	struct Case
	{
		const char *m_pszWhat;
		int m_nVoices;
		MouthVoice_t m_Voice;
		float m_flOpen;
	};
	// The second number of a voice is its elapsed time in seconds. With a length of 1 s, 2.5 is
	// 1.5 s past the end and still moves the mouth, while 3.5 does not. A count of 99 must be cut
	// to the record's room with slot 0 still heard, and -3 must count as no voices.
	const Case cases[] = {
		{"a voice of the engine", 1, {7, 0.0f}, 1.0f},
		{"a voice within its tail", 1, {7, 2.5f}, 1.0f},
		{"a voice past its tail", 1, {7, 3.5f}, 0.0f},
		{"a source the engine does not know", 1, {8, 0.0f}, 0.0f},
		{"no voice", 0, {7, 0.0f}, 0.0f},
		{"a count past the record's room", 99, {7, 0.0f}, 1.0f},
		{"a negative count", -3, {7, 0.0f}, 0.0f},
	};
	for (const Case &c : cases)
	{
		auto *pFace = OnModel<C_BaseFlex>();
		CMouthInfo &mouth = *pFace->GetMouth();
		mouth.m_nVoices = c.m_nVoices;
		// Slot 0 is filled even when the count is zero or negative, so the count alone has to keep
		// the face still.
		mouth.m_Voices[0] = c.m_Voice;
		pFace->SetupWeights();
		pFace->Release();
		ASSERT_EQ(m_Output.m_Weights.size(), 2u) << c.m_pszWhat;
		EXPECT_NEAR(m_Output.m_Weights[OPEN], c.m_flOpen, 1e-4f) << c.m_pszWhat;
	}
	// The fake engine is a local of this test, so the global must not keep pointing at it.
	g_pEngineClient = pPreviousEngine;
}

TEST_F(VisemeTest, AModelsOwnClassFileOverridesExpressionsOfTheSameName)
{
	// This file has an empty phoneme map, so code 2 still reaches "oo" through the shared file's
	// map and the override works by expression name. "aa" is absent here and keeps its shared
	// setting. Controller index 0 refers to this file's own list, where it is "smile".
	WriteFile("box/phonemes", ExpressionFileBytes({"smile"}, {{"oo", {{0, 1.0f}}}}, {}));
	const std::vector<float> oo = Speaking(Sentence(CODE_OO, -1.0f, 1.0f));
	EXPECT_NEAR(oo[OPEN], 0.0f, 1e-5f);
	EXPECT_NEAR(oo[GRIN], 1.0f, 1e-5f);
	const std::vector<float> aa = Speaking(Sentence(CODE_AA, -1.0f, 1.0f));
	EXPECT_NEAR(aa[OPEN], 1.0f, 1e-5f);
	EXPECT_NEAR(aa[GRIN], 0.0f, 1e-5f);
}

TEST_F(VisemeTest, ADamagedClassFileIsRefusedOnceAndMovesNothing)
{
	struct Case
	{
		const char *m_pszWhat;
		std::vector<unsigned char> m_Bytes;
		const char *m_pszReason;
	};
	std::vector<unsigned char> truncated = ExpressionFileBytes({"jaw"}, {{"aa", {{0, 1.0f}}}}, {0});
	truncated.resize(truncated.size() - 8);
	const Case cases[] = {
		{"map entry past the settings", ExpressionFileBytes({"jaw"}, {{"aa", {{0, 1.0f}}}}, {0, 1}),
		 "phoneme 1 names setting 1 of 1"},
		{"map entry below -1", ExpressionFileBytes({"jaw"}, {{"aa", {{0, 1.0f}}}}, {-2}), "phoneme 0 names setting -2"},
		{"cut short", truncated, "length field"},
	};
	for (const Case &c : cases)
	{
		// Drops what the previous case loaded; otherwise the newly written bytes would not be
		// read.
		FlexSceneFileManager().Shutdown();
		WriteFile("phonemes", c.m_Bytes);
		testsupport::CSpewCapture spew;
		EXPECT_EQ(Speaking(Sentence(0, -1.0f, 1.0f))[OPEN], 0.0f) << c.m_pszWhat;
		// The second face must not bring a second refusal: the text search below finds the same
		// position from both ends when the word occurs once. Code 0 has a valid entry in the first
		// case's map, so a still mouth shows that the whole file is refused, not just the bad
		// entry.
		EXPECT_EQ(Speaking(Sentence(0, -1.0f, 1.0f))[OPEN], 0.0f) << c.m_pszWhat;
		EXPECT_NE(spew.Text().find(c.m_pszReason), std::string::npos) << c.m_pszWhat << ": " << spew.Text();
		EXPECT_EQ(spew.Text().find("refused"), spew.Text().rfind("refused")) << c.m_pszWhat;
	}
}

TEST(ExpressionGroupTest, GroupsResolveThroughTheirStoredPickAndCirclesResolveToNothing)
{
	struct Case
	{
		const char *m_pszWhat;
		std::vector<SettingBytes_t> m_Settings;
		int m_nResolved;
	};
	SettingBytes_t plain{"plain", {{0, 1.0f}}};
	// Builds a group: the first number of an entry is a setting index, and picked is a position in
	// the entries, not a setting index.
	auto group = [](const char *pszName, std::vector<std::pair<int, int>> entries, int picked) {
		SettingBytes_t setting{pszName, {}};
		setting.m_bGroup = true;
		setting.m_Entries = std::move(entries);
		setting.m_nPicked = picked;
		return setting;
	};
	// In "a group's pick", position 1 holds entry {1, 1}, which names setting 1, the plain one. In
	// "a group of a group", setting 0 leads to 1 and that to 2. Circles must end in -1 instead of
	// being followed forever.
	const Case cases[] = {
		{"a plain setting", {plain}, 0},
		{"a group's pick", {group("g", {{-1, 1}, {1, 1}}, 1), plain}, 1},
		{"a group of a group", {group("g", {{1, 1}}, 0), group("h", {{2, 1}}, 0), plain}, 2},
		{"a pick of no setting", {group("g", {{-1, 1}}, 0)}, -1},
		{"a pick past the entries", {group("g", {{1, 1}}, 3), plain}, -1},
		{"a group that picks itself", {group("g", {{0, 1}}, 0)}, -1},
		{"two groups that pick each other", {group("g", {{1, 1}}, 0), group("h", {{0, 1}}, 0)}, -1},
	};
	for (const Case &c : cases)
	{
		std::vector<unsigned char> bytes = ExpressionFileBytes({"jaw"}, c.m_Settings, {});
		std::string reason;
		// Validation accepts even the circles and the picks out of range, so
		// ResolveExpressionSetting has to handle them itself.
		ASSERT_TRUE(ValidateExpressionFile(bytes.data(), bytes.size(), reason)) << c.m_pszWhat << ": " << reason;
		EXPECT_EQ(ResolveExpressionSetting(CExpressionFileView(bytes.data()), 0), c.m_nResolved) << c.m_pszWhat;
	}
}
} // namespace
