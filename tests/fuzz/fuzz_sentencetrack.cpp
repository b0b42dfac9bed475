// Sentence tracks over any bytes, read as the text format, as a binary cache
// record and as a text-mode cache record: reading ends, an accepted track is
// written and read back to the same record, its emphasis stays within 0..1, and
// copying and appending it keep every word.
#include "game_shared/sound/sentencetrack/sentencetrack.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzsentencetrack
{
std::string TextOfTrack(const SentenceTrack &track)
{
	CUtlStreamBuffer buffer(0, 0, true);
	track.WriteText(buffer);
	return std::string(reinterpret_cast<const char *>(buffer.Base()), static_cast<size_t>(buffer.TellWrite()));
}

std::string CacheOfTrack(const SentenceTrack &track, bool bText)
{
	CUtlStreamBuffer buffer(0, 0, bText);
	track.WriteCache(buffer);
	return std::string(reinterpret_cast<const char *>(buffer.Base()), static_cast<size_t>(buffer.TellWrite()));
}

bool ReadCacheFrom(std::string bytes, bool bText, SentenceTrack &track)
{
	CUtlStreamBuffer buffer(bytes.data(), static_cast<int>(bytes.size()), bText);
	return track.ReadCache(buffer);
}

void CheckEmphasis(const SentenceTrack &track)
{
	for (float t = -0.5f; t < 3.0f; t += 0.25f)
	{
		const float flValue = track.EmphasisAt(t, 2.0f);
		if (!(flValue >= 0.0f && flValue <= 1.0f))
			std::abort();
	}
}

// An accepted cache record is written, read back and written again alike.
void CheckCacheTrack(const SentenceTrack &track, bool bText)
{
	if (!track.IsValid())
		return;
	const std::string written = CacheOfTrack(track, bText);
	SentenceTrack read;
	// A record counts at most 65535 phonemes.
	if (!ReadCacheFrom(written, bText, read) || CacheOfTrack(read, bText) != written ||
		read.RuntimePhonemeCount() != std::min(track.RuntimePhonemeCount(), 65535))
		std::abort();
	CheckEmphasis(read);
}

void CheckTextTrack(const SentenceTrack &track)
{
	if (!track.IsValid())
		return;
	const std::string written = TextOfTrack(track);
	SentenceTrack read;
	if (!read.ParseText(written.data(), static_cast<int>(written.size())) || read.WordCount() != track.WordCount() ||
		read.EmphasisCount() != track.EmphasisCount() || read.TotalPhonemeCount() != track.TotalPhonemeCount() ||
		TextOfTrack(read) != written)
		std::abort();
	CheckEmphasis(read);
	SentenceTrack doubled;
	doubled.CopyFrom(read);
	doubled.AppendTrack(doubled, 1.0f);
	if (doubled.WordCount() != 2 * read.WordCount())
		std::abort();
	SentenceTrack copy;
	copy.CopyFrom(read);
	if (copy.Checksum() != read.Checksum())
		std::abort();
	read.BuildRuntimePhonemes();
	if (read.RuntimePhonemeCount() != track.TotalPhonemeCount())
		std::abort();
	CheckCacheTrack(read, false);
}
} // namespace fuzzsentencetrack

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	using namespace fuzzsentencetrack;
	if (size > (1u << 20))
		return 0;
	const std::string bytes(reinterpret_cast<const char *>(pData), size);
	SentenceTrack text;
	text.ParseText(bytes.data(), static_cast<int>(bytes.size()));
	CheckTextTrack(text);
	for (bool bText : {false, true})
	{
		SentenceTrack cache;
		ReadCacheFrom(bytes, bText, cache);
		CheckCacheTrack(cache, bText);
	}
	return 0;
}
