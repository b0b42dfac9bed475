// The host's voices: phoneme files read line by line (bad lines reported and
// skipped), the mouth-open level of a sentence over time, and the mouth
// records a speaking entity gets each frame until its voice's tail has passed.
#include "support/testsupport.h"

#include "engine/services/voiceplayback.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace
{
TEST(VoicePlaybackTest, PhonemeFilesAreReadAndBadLinesSkipped)
{
	struct Case
	{
		const char *m_pszText;
		int m_nPhonemes;
		int m_nPoints;
		const char *m_pszWarning;
	};
	const Case cases[] = {
		{"0 0.5 97 // aa\nintensity 0.25 0.8\n", 1, 1, nullptr},
		{"// only a comment\n\n", 0, 0, nullptr},
		{"0.5 0.2 97\n", 0, 0, "sample.txt:1: a phoneme needs a start from 0 and an end not before it"},
		{"0 1 70000\n", 0, 0, "sample.txt:1: a phoneme code is a whole number from 0 to 65535"},
		{"0 1 9x\n", 0, 0, "a phoneme code is a whole number"},
		{"0 nan 97\n", 0, 0, "a phoneme needs a start"},
		{"0 1\n0 1 97\n", 1, 0, "sample.txt:1: needs three words"},
		{"intensity 0.5 1.5\n", 0, 0, "intensity needs a time from 0 and a value from 0 to 1"},
		{"intensity 0.5 1\nintensity 0.25 1\n", 0, 1, "sample.txt:2: intensity points go in rising time order"},
		{"-1 1 97\n", 0, 0, "a phoneme needs a start from 0"},
		{"0 1e30 97\n", 0, 0, "a phoneme needs a start"},
	};
	for (const Case &c : cases)
	{
		CSpewCapture spew;
		const CSentence sentence = CVoicePlayback::ParsePhonemeText("sample.txt", c.m_pszText);
		EXPECT_EQ(static_cast<int>(sentence.m_Phonemes.size()), c.m_nPhonemes) << c.m_pszText;
		EXPECT_EQ(static_cast<int>(sentence.m_Emphasis.size()), c.m_nPoints) << c.m_pszText;
		if (c.m_pszWarning)
			EXPECT_NE(spew.Text().find(c.m_pszWarning), std::string::npos) << c.m_pszText << spew.Text();
		else
			EXPECT_EQ(spew.Text(), "") << c.m_pszText;
	}
}

TEST(VoicePlaybackTest, AFileOfTooManyStepsIsCut)
{
	std::string text;
	for (size_t i = 0; i < CVoicePlayback::MAX_LINES + 3; ++i)
		text += "0 1 97\n";
	CSpewCapture spew;
	const CSentence sentence = CVoicePlayback::ParsePhonemeText("long.txt", text);
	EXPECT_EQ(sentence.m_Phonemes.size(), CVoicePlayback::MAX_LINES);
	EXPECT_NE(spew.Text().find("the rest is left out"), std::string::npos) << spew.Text();
}

TEST(VoicePlaybackTest, TheMouthOpensWithTheEmphasisWhileAPhonemeSounds)
{
	const CSentence sentence =
		CVoicePlayback::ParsePhonemeText("s.txt", "0.1 0.5 97\n0.7 1.0 101\nintensity 0 0\nintensity 1 1\n");
	EXPECT_FLOAT_EQ(CVoicePlayback::SentenceLength(sentence), 1.0f);
	struct Case
	{
		float m_flTime;
		int m_nLevel;
	};
	const Case cases[] = {{0.05f, 0}, {0.2f, 51}, {0.6f, 0}, {0.8f, 204}, {1.0f, 0}};
	for (const Case &c : cases)
		EXPECT_EQ(CVoicePlayback::MouthLevel(sentence, c.m_flTime), c.m_nLevel) << c.m_flTime;
	const CSentence flat = CVoicePlayback::ParsePhonemeText("f.txt", "0 1 97\n");
	EXPECT_EQ(CVoicePlayback::MouthLevel(flat, 0.5f), 255) << "without a curve a phoneme opens the mouth fully";
}

TEST(VoicePlaybackTest, ASpeakerKeepsItsVoiceInItsMouthRecordUntilTheTailHasPassed)
{
	CVoicePlayback voices;
	ASSERT_TRUE(voices.Speak(3, "phonemes/a.wav", CVoicePlayback::ParsePhonemeText("a.txt", "0 1 97\n"), 10.0f));
	struct Step
	{
		float m_flNow;
		int m_nOpen;
		int m_nVoices;
		float m_flElapsed;
	};
	const Step steps[] = {
		{10.5f, 255, 1, 0.5f},
		{11.5f, 0, 1, 1.5f},
		{12.9f, 0, 1, 2.9f},
		{13.1f, 0, 0, 0.0f},
	};
	for (const Step &step : steps)
	{
		const std::map<int, CMouthInfo> mouths = voices.AdvanceMouths(step.m_flNow);
		ASSERT_EQ(mouths.size(), 1u) << step.m_flNow;
		const CMouthInfo &mouth = mouths.at(3);
		EXPECT_EQ(mouth.m_nMouthOpen, step.m_nOpen) << step.m_flNow;
		ASSERT_EQ(mouth.m_nVoices, step.m_nVoices) << step.m_flNow;
		if (step.m_nVoices == 1)
		{
			EXPECT_FLOAT_EQ(mouth.m_Voices[0].m_flElapsed, step.m_flElapsed);
			float flLength = 0.0f;
			EXPECT_NE(voices.SentenceOfSource(mouth.m_Voices[0].m_nSource, flLength), nullptr);
			EXPECT_FLOAT_EQ(flLength, 1.0f);
		}
	}
	EXPECT_TRUE(voices.AdvanceMouths(14.0f).empty()) << "a finished voice is forgotten";
	float flLength = 1.0f;
	EXPECT_EQ(voices.SentenceOfSource(1, flLength), nullptr);
	EXPECT_EQ(flLength, 0.0f);
}

TEST(VoicePlaybackTest, TheNumberOfVoicesIsBounded)
{
	CVoicePlayback voices;
	for (size_t i = 0; i < CVoicePlayback::MAX_VOICES; ++i)
		ASSERT_TRUE(voices.Speak(3, "phonemes/a.wav", CSentence(), 0.0f));
	CSpewCapture spew;
	EXPECT_FALSE(voices.Speak(3, "phonemes/a.wav", CSentence(), 0.0f));
	EXPECT_NE(spew.Text().find("voices play already"), std::string::npos) << spew.Text();
	const std::map<int, CMouthInfo> mouths = voices.AdvanceMouths(1.0f);
	EXPECT_EQ(mouths.at(3).m_nVoices, CMouthInfo::MAX_VOICES) << "a mouth lists at most its room";
}
} // namespace
