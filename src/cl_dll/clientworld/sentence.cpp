/*
 * Answers lip-sync questions from a sentence's phoneme list and emphasis points. Intensity finds
 * the two points around the time and blends between them, with neutral points standing in at both
 * ends.
 */
#include "cl_dll/clientworld/sentence.h"

#include <algorithm>

namespace
{
constexpr float SENTENCE_NEUTRAL_INTENSITY = 0.5f;
} // namespace

int Sentence_PhonemeCount(const CSentence &sentence)
{
	return static_cast<int>(sentence.m_Phonemes.size());
}

SentencePhoneme_t Sentence_Phoneme(const CSentence &sentence, int i)
{
	if (i < 0 || i >= Sentence_PhonemeCount(sentence))
		return {};
	return sentence.m_Phonemes[static_cast<size_t>(i)];
}

float Sentence_Intensity(const CSentence &sentence, float time, float length)
{
	SentenceEmphasis_t before{0.0f, SENTENCE_NEUTRAL_INTENSITY};
	SentenceEmphasis_t after{length, SENTENCE_NEUTRAL_INTENSITY};
	// Stopping at the first later point relies on the points being sorted by time.
	for (const SentenceEmphasis_t &point : sentence.m_Emphasis)
	{
		if (point.m_flTime <= time)
			before = point;
		else
		{
			after = point;
			break;
		}
	}
	const float span = after.m_flTime - before.m_flTime;
	// Two points at the same time leave no span to divide by; the earlier one's value is used.
	const float t = span > 0.0f ? std::clamp((time - before.m_flTime) / span, 0.0f, 1.0f) : 0.0f;
	return std::clamp(before.m_flValue + (after.m_flValue - before.m_flValue) * t, 0.0f, 1.0f);
}
