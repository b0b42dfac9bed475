// The scene cache repository: any bytes given as "scene.cache" must be split
// into entries, and each entry's duration and sound list read, without reading
// outside the file, crashing or hanging; a file taken as complete must be
// written back byte for byte, and an entry whose sounds are all known must
// write itself back as it was read.
// Input: the bytes of a "scene.cache" (its sound-scripts checksum 0).
#include "dlls/animation/scenes/scenecache.h"
#include "dlls/entities/modelsounds/cachebytes.h"
#include "dlls/entities/modelsounds/cachedfileformat.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "interfaces/iqsoundemitter.h"
#include "support/namedsoundemitter.h"
#include "ostrum0/dbg.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace
{
SpewRetval_t SceneFuzzQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// The sound count an entry's data gives after its duration.
int SceneFuzzSoundCount(std::span<const uint8_t> data)
{
	CCacheReader reader(data);
	float duration = 0.0f;
	uint16_t count = 0;
	return reader.ReadFloat(duration) && reader.ReadUInt16(count) ? count : -1;
}

// Knows a few sound names, so that read lists hold entries.
testsupport::CNamedSoundEmitter g_SceneFuzzSoundEmitter({"Ana.Hello", "Ana.Bye", "Bo.Shout"}, 0);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(SceneFuzzQuietSpew);
	g_pSoundEmitter = &g_SceneFuzzSoundEmitter;

	// A copy of exactly the input's size, so that a read past it is caught.
	const std::vector<uint8_t> bytes(pData, pData + size);
	std::vector<CachedFileRecord_t> records;
	if (ParseCachedFile(bytes, SCENE_CACHE_VERSION, 0, records) != CachedFileStatus::Loaded)
		return 0;

	CCacheWriter rewritten;
	WriteCachedFileHeader(rewritten, SCENE_CACHE_VERSION, 0);
	for (const CachedFileRecord_t &record : records)
	{
		CSceneCache entry;
		CCacheReader reader(record.m_ElementData);
		if (entry.ReadFrom(reader) && entry.Sounds().Count() == SceneFuzzSoundCount(record.m_ElementData))
		{
			CCacheWriter written;
			entry.WriteTo(written);
			if (!std::equal(written.Bytes().begin(), written.Bytes().end(), record.m_ElementData.begin(),
							record.m_ElementData.end()))
				abort();
		}
		WriteCachedFileRecord(rewritten, record.m_FileName, record.m_nFileInfo, record.m_ElementData);
	}
	WriteCachedFileCount(rewritten, static_cast<int32_t>(records.size()));
	if (rewritten.Bytes() != bytes)
		abort();
	return 0;
}
