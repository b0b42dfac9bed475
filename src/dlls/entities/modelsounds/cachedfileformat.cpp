/*
 * Splits a repository's bytes into records and writes the same layout back. Reading checks the
 * three header values in order and stops at the first mismatch, then bounds the count and walks
 * the length-prefixed records. Writing runs header, records, count: lengths and the count start as
 * zero and are patched once known.
 */
#include "dlls/entities/modelsounds/cachedfileformat.h"

namespace
{
// Where the record count lies in the header.
constexpr size_t COUNT_POSITION = 12;
// A record's least size: its length, an empty name's terminator and the file information.
constexpr size_t MIN_RECORD_SIZE = 4 + 1 + 4;

bool ReadRecord(CCacheReader &reader, CachedFileRecord_t &record)
{
	int32_t length = 0;
	std::span<const uint8_t> body;
	// A negative length must be refused before the cast, which would turn it into a huge size.
	if (!reader.ReadInt32(length) || length < 0 || !reader.ReadBytes(static_cast<size_t>(length), body))
		return false;
	// A second reader confined to the body keeps a name without a terminator from running into the
	// next record.
	CCacheReader bodyReader(body);
	if (!bodyReader.ReadString(record.m_FileName) || !bodyReader.ReadInt32(record.m_nFileInfo))
		return false;
	// Whatever follows the name and file information is the element's data, possibly none.
	return bodyReader.ReadBytes(bodyReader.Remaining(), record.m_ElementData);
}
} // namespace

CachedFileStatus ParseCachedFile(std::span<const uint8_t> bytes, int32_t version, int32_t metaChecksum,
								 std::vector<CachedFileRecord_t> &records)
{
	records.clear();
	CCacheReader reader(bytes);
	int32_t value = 0;
	if (!reader.ReadInt32(value))
		return CachedFileStatus::Corrupt;
	if (value != CACHE_SYSTEM_VERSION)
		return CachedFileStatus::SystemVersionChanged;
	if (!reader.ReadInt32(value))
		return CachedFileStatus::Corrupt;
	if (value != version)
		return CachedFileStatus::VersionChanged;
	if (!reader.ReadInt32(value))
		return CachedFileStatus::Corrupt;
	if (value != metaChecksum)
		return CachedFileStatus::MetaChecksumChanged;

	int32_t count = 0;
	// The count is bounded before it sizes the vector, so a corrupt one cannot ask for a huge
	// allocation. With 90 bytes left, at most 10 records of 9 bytes fit.
	if (!reader.ReadInt32(count) || count < 0 || static_cast<size_t>(count) > reader.Remaining() / MIN_RECORD_SIZE)
		return CachedFileStatus::Corrupt;
	records.resize(static_cast<size_t>(count));
	for (CachedFileRecord_t &record : records)
	{
		if (!ReadRecord(reader, record))
			return CachedFileStatus::Corrupt;
	}
	return reader.Remaining() == 0 ? CachedFileStatus::Loaded : CachedFileStatus::Corrupt;
}

void WriteCachedFileHeader(CCacheWriter &writer, int32_t version, int32_t metaChecksum)
{
	writer.WriteInt32(CACHE_SYSTEM_VERSION);
	writer.WriteInt32(version);
	writer.WriteInt32(metaChecksum);
	// The placeholder count lands at byte 12, after three four-byte values, where COUNT_POSITION
	// expects it.
	writer.WriteInt32(0);
}

void WriteCachedFileCount(CCacheWriter &writer, int32_t count)
{
	writer.PatchInt32(COUNT_POSITION, count);
}

void WriteCachedFileRecord(CCacheWriter &writer, std::string_view fileName, int32_t fileInfo,
						   std::span<const uint8_t> elementData)
{
	const size_t lengthPosition = writer.Size();
	writer.WriteInt32(0);
	writer.WriteString(fileName);
	writer.WriteInt32(fileInfo);
	writer.WriteBytes(elementData);
	// The length leaves out its own four bytes. Name "a" (2 bytes), file information (4) and 10
	// bytes of data store 16.
	writer.PatchInt32(lengthPosition, static_cast<int32_t>(writer.Size() - lengthPosition - 4));
}
