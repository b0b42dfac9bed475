// The repository file of a per-file disk cache (such as "modelsounds.cache"),
// little-endian: the cache system version, the repository's version, the
// checksum of what the elements depend on and the record count, then per
// record its body length and the body: the cached file's name (zero-terminated),
// the file's time stamp or size when the element was built, and the element's
// own data. The file comes from disk: every length and count is checked against
// the bytes there are, and anything that does not fit makes the file corrupt.
#pragma once

#include "dlls/entities/modelsounds/cachebytes.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

constexpr int32_t CACHE_SYSTEM_VERSION = 2;

struct CachedFileRecord_t
{
	std::string_view m_FileName;
	int32_t m_nFileInfo;
	std::span<const uint8_t> m_ElementData;
};

enum class CachedFileStatus
{
	Loaded,
	SystemVersionChanged,
	VersionChanged,
	MetaChecksumChanged,
	Corrupt,
};

// Splits a repository's bytes into records (views into the bytes); only with
// Loaded are the records complete.
CachedFileStatus ParseCachedFile(std::span<const uint8_t> bytes, int32_t version, int32_t metaChecksum,
								 std::vector<CachedFileRecord_t> &records);

// The header; the record count is patched in by WriteCachedFileCount.
void WriteCachedFileHeader(CCacheWriter &writer, int32_t version, int32_t metaChecksum);
void WriteCachedFileCount(CCacheWriter &writer, int32_t count);
void WriteCachedFileRecord(CCacheWriter &writer, std::string_view fileName, int32_t fileInfo,
						   std::span<const uint8_t> elementData);
