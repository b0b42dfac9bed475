// SentenceTrack: the lip-sync data of one spoken sound — its plain text, its
// words with their timed phonemes, an emphasis curve and the flat runtime
// phoneme list speaking faces read — with its text format, its binary cache
// record and its checksum. The engine builds and owns the tracks; faces read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CUtlStreamBuffer;

struct TrackPhoneme
{
	float m_flStart = 0.0f;
	float m_flEnd = 0.0f;
	// A 16-bit code kept in a zeroed 32-bit slot: the checksum takes the whole slot.
	uint32_t m_nCode = 0;
	unsigned char m_bSelected = 0;
	float m_flBaseStart = 0.0f;
	float m_flBaseEnd = 0.0f;
	std::string m_Text;
};

struct TrackWord
{
	float m_flStart = 0.0f;
	float m_flEnd = 0.0f;
	std::vector<TrackPhoneme> m_Phonemes;
	bool m_bSelected = false;
	float m_flBaseStart = 0.0f;
	float m_flBaseEnd = 0.0f;
	std::string m_Text;
};

// A point of the emphasis curve: seconds and an intensity 0..1.
struct EmphasisPoint
{
	float m_flTime = 0.0f;
	float m_flValue = 0.0f;
	bool m_bSelected = false;
};

struct RuntimePhoneme
{
	float m_flStart = 0.0f;
	float m_flEnd = 0.0f;
	unsigned short m_nCode = 0;
};

class SentenceTrack
{
public:
	// Longest token of the text format; longer ones are cut there.
	static constexpr int SENTENCE_TOKEN_LIMIT = 255;
	// Longest plain text.
	static constexpr size_t SENTENCE_TEXT_LIMIT = 4096;
	// Longest caption phrase kept while a caption section is passed over.
	static constexpr int CAPTION_PHRASE_LIMIT = 4095;
	static constexpr unsigned char SENTENCE_CACHE_VERSION = 1;

	void Clear();

	// The flat phoneme list faces read; the index must be in range.
	int RuntimePhonemeCount() const { return static_cast<int>(m_RuntimePhonemes.size()); }
	const RuntimePhoneme &RuntimePhonemeAt(int index) const { return m_RuntimePhonemes[static_cast<size_t>(index)]; }
	// The emphasis 0..1 at a time of a sound lasting the duration: a Catmull-Rom
	// curve through the samples, from 0.5 at 0 to 0.5 at the duration.
	float EmphasisAt(float flTime, float flDuration) const;

	// Reads the text format from size bytes; true (and valid) when the whole text
	// was read. A wrong version leaves the track empty; other faults keep what
	// was read before them.
	bool ParseText(const char *pText, int size);
	void WriteText(CUtlStreamBuffer &buffer) const;
	// The cache record: little-endian in a binary buffer, tokens in a text one.
	void WriteCache(CUtlStreamBuffer &buffer) const;
	bool ReadCache(CUtlStreamBuffer &buffer);

	// Flattens the words into the runtime list and drops them and the text.
	void BuildRuntimePhonemes();
	// CRC-32 of the text, the words and the emphasis samples.
	uint32_t Checksum() const;
	void SetStoredChecksum(uint32_t nChecksum)
	{
		m_nChecksum = nChecksum;
		m_bChecksumSet = true;
	}
	bool HasStoredChecksum() const { return m_bChecksumSet; }
	uint32_t StoredChecksum() const { return m_nChecksum; }

	void CopyFrom(const SentenceTrack &other);
	// Adds the other's words, text and samples, shifted by the time offset.
	void AppendTrack(const SentenceTrack &other, float flTimeOffset);

	const std::string &Text() const { return m_Text; }
	void SetText(const std::string &text) { m_Text = text.substr(0, SENTENCE_TEXT_LIMIT); }
	int WordCount() const { return static_cast<int>(m_Words.size()); }
	TrackWord &WordAt(int index) { return m_Words[static_cast<size_t>(index)]; }
	const TrackWord &WordAt(int index) const { return m_Words[static_cast<size_t>(index)]; }
	void AddWord(const TrackWord &word) { m_Words.push_back(word); }
	int EmphasisCount() const { return static_cast<int>(m_Emphasis.size()); }
	void AddEmphasis(const EmphasisPoint &point) { m_Emphasis.push_back(point); }
	void AddRuntimePhoneme(const RuntimePhoneme &phoneme) { m_RuntimePhonemes.push_back(phoneme); }
	bool VoiceDuck() const { return m_bVoiceDuck; }
	void SetVoiceDuck(bool bOn) { m_bVoiceDuck = bOn; }
	int CarriedValue() const { return m_nCarriedValue; }
	void SetCarriedValue(int nValue) { m_nCarriedValue = nValue; }
	bool IsValid() const { return m_bValid; }
	bool IsRuntimeOnly() const { return m_bRuntimeOnly; }

	// Editing queries.
	int TotalPhonemeCount() const;
	// The word holding that very phoneme; null when none does.
	const TrackWord *FindWordOfPhoneme(const TrackPhoneme *pPhoneme) const;
	// The first word whose span holds the time; null when none does.
	const TrackWord *FindWordAtTime(float flTime) const;
	// Null outside the list.
	const EmphasisPoint *EmphasisSample(int index) const;
	// The same, with the virtual ends (0, 0.5) before the list and (duration, 0.5) past it.
	EmphasisPoint EmphasisSampleOrEnd(int index, float flDuration) const;
	void SortEmphasis();
	float EarliestWordStart() const;
	float LatestWordEnd() const;
	// The word texts, each followed by a blank, at most 1023 characters.
	std::string TextFromWords() const;

private:
	std::string m_Text;
	std::vector<TrackWord> m_Words;
	std::vector<RuntimePhoneme> m_RuntimePhonemes;
	int m_nCarriedValue = 0;
	std::vector<EmphasisPoint> m_Emphasis;
	uint32_t m_nChecksum = 0;
	bool m_bChecksumSet = false;
	bool m_bValid = false;
	bool m_bVoiceDuck = false;
	bool m_bRuntimeOnly = false;
};
