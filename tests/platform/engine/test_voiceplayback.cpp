// The host's voices: phoneme files read as sentence tracks (bad files reported
// and not spoken), the mouth-open level of a sentence over time, and the mouth
// records a speaking entity gets each frame until its voice's tail has passed.
#include "support/testsupport.h"

#include "engine/services/voiceplayback.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace voicetracks
{
// A track's text of one word holding the phoneme lines, with the emphasis lines.
std::string TrackTextOf(const std::string &phonemes, const std::string &emphasis)
{
	// Both arguments must end each of their lines with a newline, since the closing braces follow
	// them directly. The single word w spans 0 to 1 whatever times the phonemes have.
	return "VERSION 1.0\nWORDS\n{\nWORD w 0 1\n{\n" + phonemes + "}\n}\nEMPHASIS\n{\n" + emphasis + "}\n";
}

// The track read from those lines, which must read.
SentenceTrack SpokenTrack(const std::string &phonemes, const std::string &emphasis = "")
{
	SentenceTrack sentence;
	// EXPECT and not ASSERT, because ASSERT's bare return does not compile in a function that
	// returns a value. After a failed read the caller goes on with whatever the track holds.
	EXPECT_TRUE(CVoicePlayback::ReadSentence("s.txt", TrackTextOf(phonemes, emphasis), sentence));
	return sentence;
}
} // namespace voicetracks

namespace
{
using voicetracks::SpokenTrack;
using voicetracks::TrackTextOf;

TEST(VoicePlaybackTest, PhonemeFilesAreReadAsTracksAndBadOnesRefused)
{
	struct Case
	{
		std::string m_Text;
		bool m_bRead;
		// The two counts are compared only when the text is expected to read.
		int m_nPhonemes;
		int m_nPoints;
		// Null means that the read must print nothing at all.
		const char *m_pszWarning;
	};
	// The refused phonemes end before they start, have a time that is not a number, start below 0
	// or end past 600 seconds. Emphasis points out of time order are no error, so the last case
	// reads with both points.
	const Case cases[] = {
		{TrackTextOf("97 aa 0 0.5 1\n", "0.25 0.8\n"), true, 1, 1, nullptr},
		{"VERSION 1.0\n", true, 0, 0, nullptr},
		{"0 0.5 97\n", false, 0, 0, "sample.txt: not a whole sentence track"},
		{"VERSION 1.0\nWORDS\n{\n", false, 0, 0, "not a whole sentence track"},
		{TrackTextOf("97 aa 0.5 0.2 1\n", ""), false, 0, 0, "sample.txt: a phoneme needs a start from 0 and an end"},
		{TrackTextOf("97 aa 0 nan 1\n", ""), false, 0, 0, "a phoneme needs a start"},
		{TrackTextOf("97 aa -1 1 1\n", ""), false, 0, 0, "a phoneme needs a start from 0"},
		{TrackTextOf("97 aa 0 1e30 1\n", ""), false, 0, 0, "within 600 seconds"},
		{TrackTextOf("", "0.5 1.5\n"), false, 0, 0, "an emphasis point needs a time from 0 to 600 and a value"},
		{TrackTextOf("", "0.5 1\n0.25 0.5\n"), true, 0, 2, nullptr},
	};
	for (const Case &c : cases)
	{
		// A fresh capture for each case, so that one case's warning cannot satisfy the next.
		CSpewCapture spew;
		SentenceTrack sentence;
		EXPECT_EQ(CVoicePlayback::ReadSentence("sample.txt", c.m_Text, sentence), c.m_bRead) << c.m_Text;
		if (c.m_bRead)
		{
			EXPECT_EQ(sentence.RuntimePhonemeCount(), c.m_nPhonemes) << c.m_Text;
			EXPECT_EQ(sentence.EmphasisCount(), c.m_nPoints) << c.m_Text;
			EXPECT_EQ(sentence.WordCount(), 0) << "the words are flattened: " << c.m_Text;
		}
		if (c.m_pszWarning)
			EXPECT_NE(spew.Text().find(c.m_pszWarning), std::string::npos) << c.m_Text << spew.Text();
		else
			EXPECT_EQ(spew.Text(), "") << c.m_Text;
	}
}

TEST(VoicePlaybackTest, TheEmphasisCurveIsPutInTimeOrder)
{
	const SentenceTrack sentence = SpokenTrack("", "0.5 1\n0.25 0.5\n");
	ASSERT_EQ(sentence.EmphasisCount(), 2);
	EXPECT_FLOAT_EQ(sentence.EmphasisSample(0)->m_flTime, 0.25f);
	EXPECT_FLOAT_EQ(sentence.EmphasisSample(1)->m_flTime, 0.5f);
}

TEST(VoicePlaybackTest, TheMouthOpensWithTheEmphasisWhileAPhonemeSounds)
{
	// The curve rises from 0 at 0 s to 1 at 1 s, so inside a phoneme the level is the time times
	// 255: 0.2 gives 51 and 0.8 gives 204. 0.05 and 0.6 fall outside both phonemes, and at 1.0 the
	// last one has already ended, so the mouth is shut.
	const SentenceTrack sentence = SpokenTrack("97 aa 0.1 0.5 1\n101 ee 0.7 1.0 1\n", "0 0\n1 1\n");
	EXPECT_FLOAT_EQ(CVoicePlayback::SentenceLength(sentence), 1.0f);
	struct Case
	{
		float m_flTime;
		int m_nLevel;
	};
	const Case cases[] = {{0.05f, 0}, {0.2f, 51}, {0.6f, 0}, {0.8f, 204}, {1.0f, 0}};
	for (const Case &c : cases)
		EXPECT_EQ(CVoicePlayback::MouthLevel(sentence, c.m_flTime), c.m_nLevel) << c.m_flTime;
	const SentenceTrack flat = SpokenTrack("97 aa 0 1 1\n");
	EXPECT_EQ(CVoicePlayback::MouthLevel(flat, 0.5f), 255) << "without a curve a phoneme opens the mouth fully";
}

TEST(VoicePlaybackTest, ASpeakerKeepsItsVoiceInItsMouthRecordUntilTheTailHasPassed)
{
	CVoicePlayback voices;
	ASSERT_TRUE(voices.Speak(3, "phonemes/a.wav", SpokenTrack("97 aa 0 1 1\n"), 10.0f));
	struct Step
	{
		float m_flNow;
		int m_nOpen;
		int m_nVoices;
		float m_flElapsed;
	};
	// The voice starts at 10 and its sentence lasts 1 second, so at 11.5 the mouth is shut but the
	// voice is still listed. Between 12.9 and 13.1 it drops out, and the entity still gets one
	// record with no voices. The steps must stay in time order, as each call moves the same
	// playback on.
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
	// Starts at a nonzero value so that the check for 0 shows the failed lookup wrote it.
	float flLength = 1.0f;
	EXPECT_EQ(voices.SentenceOfSource(1, flLength), nullptr);
	EXPECT_EQ(flLength, 0.0f);
}

TEST(VoicePlaybackTest, TheNumberOfVoicesIsBounded)
{
	CVoicePlayback voices;
	for (size_t i = 0; i < CVoicePlayback::MAX_VOICES; ++i)
		ASSERT_TRUE(voices.Speak(3, "phonemes/a.wav", SentenceTrack(), 0.0f));
	// Capturing starts after the filling loop, so the text holds only what the refused call
	// printed.
	CSpewCapture spew;
	EXPECT_FALSE(voices.Speak(3, "phonemes/a.wav", SentenceTrack(), 0.0f));
	EXPECT_NE(spew.Text().find("voices play already"), std::string::npos) << spew.Text();
	const std::map<int, CMouthInfo> mouths = voices.AdvanceMouths(1.0f);
	EXPECT_EQ(mouths.at(3).m_nVoices, CMouthInfo::MAX_VOICES) << "a mouth lists at most its room";
}
} // namespace
