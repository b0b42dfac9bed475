// CSentence: the lip-sync data of one spoken sound as speaking faces read it:
// its timed phonemes and its emphasis curve. The engine's sound system attaches
// one to each voice it plays; the client reads it through the engine client.
#pragma once

#include <vector>

struct SentencePhoneme_t
{
	// Seconds from the sentence's start.
	float m_flStart = 0.0f;
	float m_flEnd = 0.0f;
	unsigned short m_nCode = 0;
};

// One point of the emphasis curve: a time in seconds and an intensity 0..1.
struct SentenceEmphasis_t
{
	float m_flTime = 0.0f;
	float m_flValue = 0.0f;
};

class CSentence
{
public:
	std::vector<SentencePhoneme_t> m_Phonemes;
	// In rising time order.
	std::vector<SentenceEmphasis_t> m_Emphasis;
};
