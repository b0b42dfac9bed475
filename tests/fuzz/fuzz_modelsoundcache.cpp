// The model sound cache file: any bytes must be split into records, and each
// record's sound list read, without reading outside the file, crashing or
// hanging; a file taken as complete must be written back byte for byte.
// Input: the bytes of a "modelsounds.cache" (its sound-scripts checksum 0).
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
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// Knows a few sound names, so that restored lists hold entries.
testsupport::CNamedSoundEmitter g_SoundEmitter({"Door.Open", "Door.Close", "NPC_LegionS.FootstepLeft"}, 0);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pSoundEmitter = &g_SoundEmitter;

	// A copy of exactly the input's size, so that a read past it is caught.
	const std::vector<uint8_t> bytes(pData, pData + size);
	std::vector<CachedFileRecord_t> records;
	if (ParseCachedFile(bytes, MODEL_SOUNDS_CACHE_VERSION, 0, records) != CachedFileStatus::Loaded)
		return 0;

	CCacheWriter rewritten;
	WriteCachedFileHeader(rewritten, MODEL_SOUNDS_CACHE_VERSION, 0);
	for (const CachedFileRecord_t &record : records)
	{
		CModelSoundCache element;
		CCacheReader reader(record.m_ElementData);
		element.Restore(reader);
		WriteCachedFileRecord(rewritten, record.m_FileName, record.m_nFileInfo, record.m_ElementData);
	}
	WriteCachedFileCount(rewritten, static_cast<int32_t>(records.size()));
	if (rewritten.Bytes() != bytes)
		abort();
	return 0;
}
