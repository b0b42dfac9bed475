// Reading the records of a model image in place: every array is a count and an
// offset from the record that holds them, and every name an offset to a
// zero-terminated text. A number outside an array reads the neutral record, an
// all-zero record whose counts are 0 and whose names read as "" (a name offset
// of 0 leads to the record's own first byte, which is 0), so no question about a
// model reads past it.
#pragma once

#include <cstddef>

// The size of the neutral record: room for the largest record, the model header.
constexpr std::size_t STUDIO_NEUTRAL_RECORD_SIZE = 512;

// All zero, and never written.
alignas(16) extern const unsigned char g_StudioNeutralRecord[STUDIO_NEUTRAL_RECORD_SIZE];

template <class T> const T &StudioNeutralRecord()
{
	static_assert(sizeof(T) <= STUDIO_NEUTRAL_RECORD_SIZE);
	return *reinterpret_cast<const T *>(g_StudioNeutralRecord);
}

template <class T> bool IsStudioNeutralRecord(const T &record)
{
	return reinterpret_cast<const void *>(&record) == g_StudioNeutralRecord;
}

// The address nOffset bytes from the record.
template <class T> const T *StudioOffset(const void *pRecord, int nOffset)
{
	return reinterpret_cast<const T *>(static_cast<const unsigned char *>(pRecord) + nOffset);
}

// Record i of the array; the neutral record for a number outside it.
template <class T> const T &StudioArrayRecord(const void *pOwner, int nOffset, int nCount, int i)
{
	if (i < 0 || i >= nCount)
		return StudioNeutralRecord<T>();
	return StudioOffset<T>(pOwner, nOffset)[i];
}

// Record i of the array, a number outside it reading record 0; the neutral
// record for an empty array.
template <class T> const T &StudioClampedRecord(const void *pOwner, int nOffset, int nCount, int i)
{
	return StudioArrayRecord<T>(pOwner, nOffset, nCount, (i < 0 || i >= nCount) ? 0 : i);
}

// The text at a name offset from the record.
inline const char *StudioText(const void *pRecord, int nNameOffset)
{
	return StudioOffset<char>(pRecord, nNameOffset);
}
