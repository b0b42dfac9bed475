/*
 * Holds a spoken sentence's words, phonemes and emphasis curve and moves them between two stored
 * forms. ParseText and WriteText handle a text of named brace sections, which fills m_Words;
 * WriteCache and ReadCache handle a compact form that carries flat runtime phonemes instead.
 * BuildRuntimePhonemes leads from the first to the second and has to run before WriteCache, which
 * does not look at the words. The section readers share one token reader, so each must leave it
 * just where the next section's name begins. EmphasisAt interpolates the curve and relies on
 * samples in time order.
 */
#include "game_shared/sound/sentencetrack/sentencetrack.h"

#include "ostrum1/checksum/checksum_crc.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace trackio
{
constexpr float EMPHASIS_NEUTRAL = 0.5f;
constexpr float EMPHASIS_SCALE = 32767.0f;
constexpr size_t WORD_TEXT_LIMIT = 1023;

// The tokens of a text-mode buffer: runs of non-blank characters. A zero byte
// ends the text as its end does.
class CSentenceTokenReader
{
public:
	explicit CSentenceTokenReader(CUtlStreamBuffer &buffer) : m_Buffer(buffer) {}

	// The next token; false at the end of the text.
	bool Next()
	{
		// The token is still in m_szToken, so handing it out again needs no read. Only one token
		// can be pushed back.
		if (m_bPushedBack)
		{
			m_bPushedBack = false;
			return true;
		}
		// Once ended, the reader stays ended and does not touch the buffer again. The token is
		// emptied so that a later Is("}") cannot match a stale one.
		if (m_bEnded || !m_Buffer.ScanString(m_szToken) || !m_szToken[0])
		{
			m_bEnded = true;
			m_szToken[0] = '\0';
			return false;
		}
		return true;
	}
	// The current token is read again by the next Next().
	void PushBack() { m_bPushedBack = true; }
	bool Is(const char *pszWord) const { return strcasecmp(m_szToken, pszWord) == 0; }
	const char *Token() const { return m_szToken; }
	// The next token, which must exist, as a number.
	bool NextFloat(float &flValue)
	{
		if (!Next())
			return false;
		// strtof gives 0 for a token that is no number, so only a missing token counts as failure
		// here.
		flValue = strtof(m_szToken, nullptr);
		return true;
	}
	bool NextInteger(long long &nValue)
	{
		if (!Next())
			return false;
		nValue = strtoll(m_szToken, nullptr, 10);
		return true;
	}
	// Raw access for data that is not made of tokens. It shares the read position with Next(), so
	// bytes read here are not seen as tokens afterwards.
	CUtlStreamBuffer &Buffer() { return m_Buffer; }

private:
	CUtlStreamBuffer &m_Buffer;
	char m_szToken[SentenceTrack::SENTENCE_TOKEN_LIMIT + 1] = {};
	bool m_bPushedBack = false;
	bool m_bEnded = false;
};

void AppendLimited(std::string &text, const std::string &more, size_t limit)
{
	// The test keeps the unsigned subtraction from wrapping. With a limit of 1023 and 1020
	// characters present, only the first 3 of the addition are taken.
	if (text.size() < limit)
		text.append(more, 0, limit - text.size());
}

// Cache fields: fixed widths, little-endian, in a binary buffer; tokens in a text one.
void PutCacheUnsigned(CUtlStreamBuffer &buffer, uint32_t nValue, int nBytes)
{
	// Text mode ignores nBytes; the reader applies the width instead.
	if (buffer.IsText())
	{
		buffer.Printf("%u ", nValue);
		return;
	}
	// The lowest byte goes first whatever the machine's own order: 0x1234 in 2 bytes is written as
	// 34 12. nBytes may be at most 4, the size of the array.
	unsigned char bytes[4];
	for (int i = 0; i < nBytes; ++i)
		bytes[i] = static_cast<unsigned char>(nValue >> (8 * i));
	buffer.Write(bytes, nBytes);
}

void PutCacheFloat(CUtlStreamBuffer &buffer, float flValue)
{
	if (buffer.IsText())
	{
		// Nine significant digits are enough to get the same float back from its decimal form.
		buffer.Printf("%.9g ", static_cast<double>(flValue));
		return;
	}
	uint32_t nBits;
	std::memcpy(&nBits, &flValue, sizeof(nBits));
	PutCacheUnsigned(buffer, nBits, 4);
}

bool GetCacheUnsigned(CUtlStreamBuffer &buffer, CSentenceTokenReader &tokens, int nBytes, uint32_t &nValue)
{
	if (buffer.IsText())
	{
		long long nToken = 0;
		if (!tokens.NextInteger(nToken))
			return false;
		// Cut to the field's width so that text cannot deliver more than the binary form could:
		// 65537 read as 2 bytes becomes 1. Four bytes skip the mask because a shift by 32 is
		// undefined for a 32-bit value.
		nValue = static_cast<uint32_t>(nToken);
		if (nBytes < 4)
			nValue &= (1u << (8 * nBytes)) - 1;
		return true;
	}
	unsigned char bytes[4] = {};
	if (!buffer.Read(bytes, nBytes))
		return false;
	nValue = 0;
	for (int i = 0; i < nBytes; ++i)
		nValue |= static_cast<uint32_t>(bytes[i]) << (8 * i);
	return true;
}

bool GetCacheFloat(CUtlStreamBuffer &buffer, CSentenceTokenReader &tokens, float &flValue)
{
	// The token reader serves text mode only; binary floats come from the buffer as their 32 bits.
	if (buffer.IsText())
		return tokens.NextFloat(flValue);
	uint32_t nBits = 0;
	if (!GetCacheUnsigned(buffer, tokens, 4, nBits))
		return false;
	std::memcpy(&flValue, &nBits, sizeof(flValue));
	return true;
}

// An emphasis value as the cache stores it: x 32767, truncated, within 0..32767.
int16_t CacheEmphasisValue(float flValue)
{
	const float flScaled = flValue * EMPHASIS_SCALE;
	// Written as a negated comparison so that NaN also lands here and becomes 0. An ordinary 0.5
	// scales to 16383.5 and is stored as 16383.
	if (!(flScaled > 0.0f))
		return 0;
	if (flScaled >= EMPHASIS_SCALE)
		return static_cast<int16_t>(EMPHASIS_SCALE);
	return static_cast<int16_t>(flScaled);
}

void CrcBytes(CRC32_t &crc, const void *pData, size_t size)
{
	if (size > 0)
		Crc32Update(&crc, pData, static_cast<int>(size));
}

// Feeds the value's bytes as they lie in memory, so the type must have no padding, and the sum
// depends on the machine's byte order.
template <class T> void CrcValue(CRC32_t &crc, const T &value)
{
	CrcBytes(crc, &value, sizeof(value));
}

// The order text, code, start, end is part of the result; changing it, or a field's type, no
// longer matches checksums stored earlier.
uint32_t PhonemeChecksum(const TrackPhoneme &phoneme)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	CrcBytes(crc, phoneme.m_Text.data(), phoneme.m_Text.size());
	CrcValue(crc, phoneme.m_nCode);
	CrcValue(crc, phoneme.m_flStart);
	CrcValue(crc, phoneme.m_flEnd);
	Crc32End(&crc);
	return crc;
}

uint32_t WordChecksum(const TrackWord &word)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	CrcBytes(crc, word.m_Text.data(), word.m_Text.size());
	// Each phoneme enters as its own finished CRC, not as its fields, and its place in the list
	// counts.
	for (const TrackPhoneme &phoneme : word.m_Phonemes)
		CrcValue(crc, PhonemeChecksum(phoneme));
	CrcValue(crc, word.m_flStart);
	CrcValue(crc, word.m_flEnd);
	Crc32End(&crc);
	return crc;
}

// Section readers of the text format; each is called after the section's "{"
// and returns false when the text breaks off or goes wrong inside it.
bool ReadPlainText(CSentenceTokenReader &tokens, std::string &text)
{
	// Tokens are joined by one blank each, so line breaks and runs of blanks collapse and the text
	// ends in a blank. Past the limit tokens are still consumed, as the closing brace has to be
	// found.
	while (tokens.Next())
	{
		if (tokens.Is("}"))
			return true;
		AppendLimited(text, std::string(tokens.Token()) + " ", SentenceTrack::SENTENCE_TEXT_LIMIT);
	}
	return false;
}

bool ReadTrackPhonemes(CSentenceTokenReader &tokens, TrackWord &word)
{
	while (tokens.Next())
	{
		if (tokens.Is("}"))
			return true;
		// One phoneme takes five tokens: code, text, start, end and a number that is read only to
		// keep the count in step.
		TrackPhoneme phoneme;
		phoneme.m_nCode = static_cast<unsigned short>(strtol(tokens.Token(), nullptr, 10));
		if (!tokens.Next())
			return false;
		phoneme.m_Text = tokens.Token();
		float flIgnored = 0.0f;
		if (!tokens.NextFloat(phoneme.m_flStart) || !tokens.NextFloat(phoneme.m_flEnd) || !tokens.NextFloat(flIgnored))
			return false;
		word.m_Phonemes.push_back(std::move(phoneme));
	}
	return false;
}

bool ReadTrackWords(CSentenceTokenReader &tokens, SentenceTrack &track)
{
	while (tokens.Next())
	{
		if (tokens.Is("}"))
			return true;
		if (!tokens.Is("WORD"))
		{
			// The words end here; the token begins the next section.
			tokens.PushBack();
			return true;
		}
		TrackWord word;
		if (!tokens.Next())
			return false;
		word.m_Text = tokens.Token();
		if (!tokens.NextFloat(word.m_flStart) || !tokens.NextFloat(word.m_flEnd) || !tokens.Next() || !tokens.Is("{"))
			return false;
		if (!ReadTrackPhonemes(tokens, word))
			return false;
		// The word is added only after its phoneme block has closed, so one that breaks off is
		// dropped while the words before it stay.
		track.AddWord(word);
	}
	return false;
}

bool ReadEmphasis(CSentenceTokenReader &tokens, SentenceTrack &track)
{
	while (tokens.Next())
	{
		if (tokens.Is("}"))
			return true;
		// The token that was not "}" is already the time; the value follows it. Samples are added
		// in file order, without sorting.
		EmphasisPoint point;
		point.m_flTime = strtof(tokens.Token(), nullptr);
		if (!tokens.NextFloat(point.m_flValue))
			return false;
		track.AddEmphasis(point);
	}
	return false;
}

// One "PHRASE": encoding, byte count, a separator, the bytes, one more
// character and two numbers. The bytes are passed over: tracks keep no captions.
bool SkipCaptionPhrase(CSentenceTokenReader &tokens)
{
	long long nBytes = 0;
	// The first token, the encoding, is read and dropped. The phrase has to be taken by byte count
	// because it may contain blanks and braces that would confuse the token reader.
	if (!tokens.Next() || !tokens.NextInteger(nBytes))
		return false;
	// A negative count is treated as an empty phrase, so the lengths computed from it cannot be
	// negative.
	nBytes = std::max(nBytes, 0LL);
	CUtlStreamBuffer &buffer = tokens.Buffer();
	char phrase[SentenceTrack::CAPTION_PHRASE_LIMIT + 1];
	char separator = 0;
	// Limits the read to what the local array holds.
	const int nKept = static_cast<int>(std::min<long long>(nBytes, SentenceTrack::CAPTION_PHRASE_LIMIT));
	if (!buffer.Read(&separator, 1) || !buffer.Read(phrase, nKept))
		return false;
	// A longer phrase is cut: its remaining bytes are passed over too.
	const long long nRest = nBytes - nKept;
	// Tested before the seek: a count larger than the rest of the buffer fails here, which also
	// keeps the cast to int from cutting the value.
	if (nRest > buffer.Size() - buffer.TellRead())
		return false;
	buffer.SeekRead(CUtlStreamBuffer::SEEK_CURRENT, static_cast<int>(nRest));
	float flIgnored = 0.0f;
	return buffer.Read(&separator, 1) && tokens.NextFloat(flIgnored) && tokens.NextFloat(flIgnored);
}

bool SkipCloseCaptions(CSentenceTokenReader &tokens)
{
	// The loop's token is the language name. Inside its block, tokens other than "PHRASE" and "}"
	// are passed over one at a time.
	while (tokens.Next())
	{
		if (tokens.Is("}"))
			return true;
		// A language's block.
		if (!tokens.Next() || !tokens.Is("{"))
			return false;
		for (;;)
		{
			if (!tokens.Next())
				return false;
			if (tokens.Is("}"))
				break;
			if (tokens.Is("PHRASE") && !SkipCaptionPhrase(tokens))
				return false;
		}
	}
	return false;
}

bool ReadOptions(CSentenceTokenReader &tokens, SentenceTrack &track)
{
	while (tokens.Next())
	{
		if (tokens.Is("}"))
			return true;
		// Both keys are tested before the number is read, because NextInteger overwrites the
		// current token. An unknown key still uses up its one value.
		const bool bVoiceDuck = tokens.Is("voice_duck");
		const bool bChecksum = tokens.Is("checksum");
		// Wide enough for both signs: WriteText prints the checksum as a signed int, so 4294967295
		// appears as -1, and the cast to uint32_t restores it.
		long long nValue = 0;
		if (!tokens.NextInteger(nValue))
			return false;
		if (bVoiceDuck)
			track.SetVoiceDuck(nValue != 0);
		else if (bChecksum)
			track.SetStoredChecksum(static_cast<uint32_t>(nValue));
	}
	return false;
}

// A section this reader does not know: passed over to its closing brace.
bool SkipSection(CSentenceTokenReader &tokens)
{
	// The opening brace is already consumed, hence 1. In "a { b } }" the depth goes 2, 1, 0 and
	// the last brace ends the section.
	int nDepth = 1;
	while (tokens.Next())
	{
		if (tokens.Is("{"))
			++nDepth;
		else if (tokens.Is("}") && --nDepth == 0)
			return true;
	}
	return false;
}

// Cubic through p1 at u = 0 and p2 at u = 1, with p0 and p3 shaping the slopes. It may overshoot
// its points between them, which is why EmphasisAt limits the result.
float CatmullRomValue(float p0, float p1, float p2, float p3, float u)
{
	const float u2 = u * u;
	const float u3 = u2 * u;
	return 0.5f * (2.0f * p1 + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
				   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}
} // namespace trackio

// Assigns a whole new track, so a member added later is reset as well by its own initialiser.
void SentenceTrack::Clear()
{
	*this = SentenceTrack();
}

// Finds the two points around the time and runs the curve between them. With one sample of 0.9 at
// 1 s and a duration of 2 s, the points are 0.5, 0.9 and 0.5 at 0, 1 and 2 s; time 0.5 lies
// halfway in the first pair and gives 0.725.
float SentenceTrack::EmphasisAt(float flTime, float flDuration) const
{
	if (m_Emphasis.empty())
		return trackio::EMPHASIS_NEUTRAL;
	// Points 0 and count + 1 are the virtual ends.
	const int nLast = EmphasisCount() + 1;
	auto point = [&](int index) { return EmphasisSampleOrEnd(index - 1, flDuration); };
	// Both stay at the closing end when no pair encloses the time. From 0.01 s past that end, u is
	// then 1 and the result is the neutral 0.5.
	int a = nLast;
	int b = nLast;
	for (int i = 0; i < nLast; ++i)
	{
		// Both ends count, and the first matching pair wins, so a sample's own time belongs to the
		// pair that it closes.
		if (point(i).m_flTime <= flTime && flTime <= point(i + 1).m_flTime)
		{
			a = i;
			b = i + 1;
			break;
		}
	}
	const EmphasisPoint pa = point(a);
	const EmphasisPoint pb = point(b);
	// The lower bound prevents a division by zero for points at the same time. The upper one lets
	// a change take at most a second: between points at 2 s and 6 s, the second value is reached
	// at 3 s and then held.
	const float flSpan = std::clamp(pb.m_flTime - pa.m_flTime, 0.01f, 1.0f);
	const float u = std::clamp((flTime - pa.m_flTime) / flSpan, 0.0f, 1.0f);
	const float flValue = trackio::CatmullRomValue(point(std::max(a - 1, 0)).m_flValue, pa.m_flValue, pb.m_flValue,
										  point(std::min(b + 1, nLast)).m_flValue, u);
	// A sample that is not a number gives no emphasis.
	if (!(flValue >= 0.0f))
		return 0.0f;
	return std::min(flValue, 1.0f);
}

bool SentenceTrack::ParseText(const char *pText, int size)
{
	// Clears first, so a failed parse loses the old content too; sections read before the failure
	// remain, but m_bValid is set only at the end.
	Clear();
	if (!pText || size <= 0)
		return false;
	// pText is const while the buffer is given writable memory, so it works on a copy that lives
	// until the function returns.
	std::vector<char> copy(pText, pText + size);
	CUtlStreamBuffer buffer(copy.data(), size, true);
	trackio::CSentenceTokenReader tokens(buffer);
	float flVersion = 0.0f;
	if (!tokens.Next() || !tokens.Is("VERSION") || !tokens.NextFloat(flVersion) || flVersion != 1.0f)
		return false;
	while (tokens.Next())
	{
		// Copied because reading the "{" replaces the reader's token. Section names match in any
		// case.
		const std::string section = tokens.Token();
		if (!tokens.Next() || !tokens.Is("{"))
			return false;
		bool bRead;
		if (strcasecmp(section.c_str(), "PLAINTEXT") == 0)
			bRead = trackio::ReadPlainText(tokens, m_Text);
		else if (strcasecmp(section.c_str(), "WORDS") == 0)
			bRead = trackio::ReadTrackWords(tokens, *this);
		else if (strcasecmp(section.c_str(), "EMPHASIS") == 0)
			bRead = trackio::ReadEmphasis(tokens, *this);
		else if (strcasecmp(section.c_str(), "CLOSECAPTION") == 0)
			bRead = trackio::SkipCloseCaptions(tokens);
		else if (strcasecmp(section.c_str(), "OPTIONS") == 0)
			bRead = trackio::ReadOptions(tokens, *this);
		else
			bRead = trackio::SkipSection(tokens);
		if (!bRead)
			return false;
	}
	m_bValid = true;
	return true;
}

// Writes the words form only; runtime phonemes do not appear. Times of words and phonemes are
// rounded to three decimals, so a parsed copy can differ slightly and give another Checksum.
void SentenceTrack::WriteText(CUtlStreamBuffer &buffer) const
{
	buffer.Printf("VERSION 1.0\n");
	buffer.Printf("PLAINTEXT\n{\n");
	// The text may be longer than a formatted line holds.
	buffer.PutString(m_Text.c_str());
	buffer.Printf("\n}\n");
	buffer.Printf("WORDS\n{\n");
	for (const TrackWord &word : m_Words)
	{
		buffer.Printf("WORD %s %.3f %.3f\n", word.m_Text.c_str(), static_cast<double>(word.m_flStart),
					  static_cast<double>(word.m_flEnd));
		buffer.Printf("{\n");
		// The closing 1 fills the fifth place, which ReadTrackPhonemes reads and ignores.
		for (const TrackPhoneme &phoneme : word.m_Phonemes)
			buffer.Printf("%i %s %.3f %.3f 1\n", static_cast<int>(static_cast<unsigned short>(phoneme.m_nCode)),
						  phoneme.m_Text.c_str(), static_cast<double>(phoneme.m_flStart),
						  static_cast<double>(phoneme.m_flEnd));
		buffer.Printf("}\n");
	}
	buffer.Printf("}\n");
	buffer.Printf("EMPHASIS\n{\n");
	for (const EmphasisPoint &point : m_Emphasis)
		buffer.Printf("%f %f\n", static_cast<double>(point.m_flTime), static_cast<double>(point.m_flValue));
	buffer.Printf("}\n");
	buffer.Printf("OPTIONS\n{\n");
	buffer.Printf("voice_duck %d\n", m_bVoiceDuck ? 1 : 0);
	if (m_bChecksumSet)
		buffer.Printf("checksum %d\n", static_cast<int>(m_nChecksum));
	buffer.Printf("}\n");
}

// ReadCache takes the fields in this same order and widths, so both must change together. In
// binary, 3 phonemes and 2 samples take 1 + 2 + 30 + 2 + 12 + 1 = 48 bytes.
void SentenceTrack::WriteCache(CUtlStreamBuffer &buffer) const
{
	trackio::PutCacheUnsigned(buffer, SENTENCE_CACHE_VERSION, 1);
	// The count field has two bytes, so phonemes beyond 65535 are left out rather than letting the
	// count wrap.
	const size_t nPhonemes = std::min<size_t>(m_RuntimePhonemes.size(), UINT16_MAX);
	trackio::PutCacheUnsigned(buffer, static_cast<uint32_t>(nPhonemes), 2);
	for (size_t i = 0; i < nPhonemes; ++i)
	{
		trackio::PutCacheUnsigned(buffer, m_RuntimePhonemes[i].m_nCode, 2);
		trackio::PutCacheFloat(buffer, m_RuntimePhonemes[i].m_flStart);
		trackio::PutCacheFloat(buffer, m_RuntimePhonemes[i].m_flEnd);
	}
	const size_t nSamples = std::min<size_t>(m_Emphasis.size(), UINT16_MAX);
	trackio::PutCacheUnsigned(buffer, static_cast<uint32_t>(nSamples), 2);
	for (size_t i = 0; i < nSamples; ++i)
	{
		trackio::PutCacheFloat(buffer, m_Emphasis[i].m_flTime);
		const int16_t nValue = trackio::CacheEmphasisValue(m_Emphasis[i].m_flValue);
		trackio::PutCacheUnsigned(buffer, static_cast<uint16_t>(nValue), 2);
	}
	trackio::PutCacheUnsigned(buffer, m_bVoiceDuck ? 1 : 0, 1);
}

bool SentenceTrack::ReadCache(CUtlStreamBuffer &buffer)
{
	Clear();
	// Set before the first read, so a failed read leaves the mark in place too.
	m_bRuntimeOnly = true;
	trackio::CSentenceTokenReader tokens(buffer);
	uint32_t nVersion = 0;
	uint32_t nPhonemes = 0;
	// The version comes first, so another layout is refused before its bytes are taken for counts.
	if (!trackio::GetCacheUnsigned(buffer, tokens, 1, nVersion) || nVersion != SENTENCE_CACHE_VERSION ||
		!trackio::GetCacheUnsigned(buffer, tokens, 2, nPhonemes))
		return false;
	for (uint32_t i = 0; i < nPhonemes; ++i)
	{
		RuntimePhoneme phoneme;
		uint32_t nCode = 0;
		if (!trackio::GetCacheUnsigned(buffer, tokens, 2, nCode) ||
			!trackio::GetCacheFloat(buffer, tokens, phoneme.m_flStart) ||
			!trackio::GetCacheFloat(buffer, tokens, phoneme.m_flEnd))
			return false;
		phoneme.m_nCode = static_cast<unsigned short>(nCode);
		m_RuntimePhonemes.push_back(phoneme);
	}
	uint32_t nSamples = 0;
	if (!trackio::GetCacheUnsigned(buffer, tokens, 2, nSamples))
		return false;
	for (uint32_t i = 0; i < nSamples; ++i)
	{
		EmphasisPoint point;
		uint32_t nValue = 0;
		if (!trackio::GetCacheFloat(buffer, tokens, point.m_flTime) ||
			!trackio::GetCacheUnsigned(buffer, tokens, 2, nValue))
			return false;
		// Reverses the scaling of CacheEmphasisValue, less what truncation dropped: a 0.5 stored
		// as 16383 returns as about 0.49998.
		point.m_flValue = static_cast<float>(static_cast<int16_t>(nValue)) / trackio::EMPHASIS_SCALE;
		m_Emphasis.push_back(point);
	}
	uint32_t nVoiceDuck = 0;
	if (!trackio::GetCacheUnsigned(buffer, tokens, 1, nVoiceDuck))
		return false;
	m_bVoiceDuck = nVoiceDuck != 0;
	m_bValid = true;
	return true;
}

void SentenceTrack::BuildRuntimePhonemes()
{
	m_Text.clear();
	m_bRuntimeOnly = true;
	// Flattens the phonemes in word order, keeping times and code but not their text. They are
	// appended to the runtime list; a second call adds nothing, since the words are gone by then.
	for (const TrackWord &word : m_Words)
		for (const TrackPhoneme &phoneme : word.m_Phonemes)
			m_RuntimePhonemes.push_back(
				{phoneme.m_flStart, phoneme.m_flEnd, static_cast<unsigned short>(phoneme.m_nCode)});
	m_Words.clear();
	m_bValid = true;
}

// Covers text, words and emphasis in that order, not the runtime phonemes or the voice duck flag.
// After BuildRuntimePhonemes only the emphasis is left to count, so take the sum before that.
uint32_t SentenceTrack::Checksum() const
{
	CRC32_t crc;
	Crc32Begin(&crc);
	trackio::CrcBytes(crc, m_Text.data(), m_Text.size());
	for (const TrackWord &word : m_Words)
		trackio::CrcValue(crc, trackio::WordChecksum(word));
	for (const EmphasisPoint &point : m_Emphasis)
	{
		trackio::CrcValue(crc, point.m_flTime);
		trackio::CrcValue(crc, point.m_flValue);
	}
	Crc32End(&crc);
	return crc;
}

void SentenceTrack::CopyFrom(const SentenceTrack &other)
{
	if (&other == this)
		return;
	*this = other;
}

void SentenceTrack::AppendTrack(const SentenceTrack &other, float flTimeOffset)
{
	// Copied first: the other may be this track.
	const SentenceTrack appended = other;
	// Each word is a copy that can be shifted and then moved in: with an offset of 2, a word at
	// 0.5 to 0.9 lands at 2.5 to 2.9, its phonemes with it.
	for (TrackWord word : appended.m_Words)
	{
		word.m_flStart += flTimeOffset;
		word.m_flEnd += flTimeOffset;
		for (TrackPhoneme &phoneme : word.m_Phonemes)
		{
			phoneme.m_flStart += flTimeOffset;
			phoneme.m_flEnd += flTimeOffset;
		}
		m_Words.push_back(std::move(word));
	}
	if (!appended.m_Text.empty())
	{
		std::string text = m_Text.empty() ? appended.m_Text : m_Text + " " + appended.m_Text;
		SetText(text);
	}
	// Samples go to the end unsorted. If shifted ones fall before existing ones, SortEmphasis has
	// to restore the order that EmphasisAt needs.
	for (EmphasisPoint point : appended.m_Emphasis)
	{
		point.m_flTime += flTimeOffset;
		m_Emphasis.push_back(point);
	}
	m_bVoiceDuck = m_bVoiceDuck || appended.m_bVoiceDuck;
}

// Counts phonemes held by words, so it is 0 once BuildRuntimePhonemes has emptied them.
int SentenceTrack::TotalPhonemeCount() const
{
	size_t nCount = 0;
	for (const TrackWord &word : m_Words)
		nCount += word.m_Phonemes.size();
	return static_cast<int>(nCount);
}

// Compares addresses, not contents: the pointer must lead into this track's own words, and an
// equal phoneme from a copy is not found.
const TrackWord *SentenceTrack::FindWordOfPhoneme(const TrackPhoneme *pPhoneme) const
{
	for (const TrackWord &word : m_Words)
		for (const TrackPhoneme &phoneme : word.m_Phonemes)
			if (&phoneme == pPhoneme)
				return &word;
	return nullptr;
}

// Both ends belong to a word. Where one ends and the next starts at 0.5, time 0.5 gives the
// earlier in the list; a gap gives null.
const TrackWord *SentenceTrack::FindWordAtTime(float flTime) const
{
	for (const TrackWord &word : m_Words)
		if (word.m_flStart <= flTime && flTime <= word.m_flEnd)
			return &word;
	return nullptr;
}

// The pointer leads into the vector and may dangle once samples are added or sorted.
const EmphasisPoint *SentenceTrack::EmphasisSample(int index) const
{
	if (index < 0 || index >= EmphasisCount())
		return nullptr;
	return &m_Emphasis[static_cast<size_t>(index)];
}

// Unlike EmphasisSample, always yields a point: a neutral one at time 0 below the range and at
// flDuration above it. EmphasisAt builds its virtual ends from these.
EmphasisPoint SentenceTrack::EmphasisSampleOrEnd(int index, float flDuration) const
{
	if (index < 0)
		return {0.0f, trackio::EMPHASIS_NEUTRAL, false};
	if (index >= EmphasisCount())
		return {flDuration, trackio::EMPHASIS_NEUTRAL, false};
	return m_Emphasis[static_cast<size_t>(index)];
}

void SentenceTrack::SortEmphasis()
{
	// Stable, so samples with equal times keep the order in which they were added.
	std::stable_sort(m_Emphasis.begin(), m_Emphasis.end(),
					 [](const EmphasisPoint &a, const EmphasisPoint &b) { return a.m_flTime < b.m_flTime; });
}

float SentenceTrack::EarliestWordStart() const
{
	if (m_Words.empty())
		return 0.0f;
	// Looks at all words, since the list need not be in time order, for example after AppendTrack
	// with a small offset.
	float flStart = m_Words.front().m_flStart;
	for (const TrackWord &word : m_Words)
		flStart = std::min(flStart, word.m_flStart);
	return flStart;
}

float SentenceTrack::LatestWordEnd() const
{
	if (m_Words.empty())
		return 0.0f;
	float flEnd = m_Words.front().m_flEnd;
	for (const TrackWord &word : m_Words)
		flEnd = std::max(flEnd, word.m_flEnd);
	return flEnd;
}

// Each word is followed by a blank, the last one too, and the result is cut at 1023 characters,
// possibly inside a word.
std::string SentenceTrack::TextFromWords() const
{
	std::string text;
	for (const TrackWord &word : m_Words)
		trackio::AppendLimited(text, word.m_Text + " ", trackio::WORD_TEXT_LIMIT);
	return text;
}
