// The byte forms of the disk caches: CCacheReader reads little-endian values and
// zero-terminated texts from a span it never reads past, answering false when
// the data runs out; CCacheWriter appends the same forms to a byte vector.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CCacheReader
{
public:
	explicit CCacheReader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

	bool ReadInt32(int32_t &value);
	bool ReadUInt16(uint16_t &value);
	// An IEEE single-precision float, little-endian.
	bool ReadFloat(float &value);
	// A text up to its terminator, which must lie inside the data.
	bool ReadString(std::string_view &text);
	// The next size bytes.
	bool ReadBytes(size_t size, std::span<const uint8_t> &bytes);
	size_t Remaining() const { return m_Bytes.size() - m_nPosition; }

private:
	std::span<const uint8_t> m_Bytes;
	size_t m_nPosition = 0;
};

class CCacheWriter
{
public:
	void WriteInt32(int32_t value);
	void WriteUInt16(uint16_t value);
	void WriteFloat(float value);
	// The text with its terminator.
	void WriteString(std::string_view text);
	void WriteBytes(std::span<const uint8_t> bytes);
	// Overwrites four bytes written before.
	void PatchInt32(size_t position, int32_t value);

	size_t Size() const { return m_Bytes.size(); }
	const std::vector<uint8_t> &Bytes() const { return m_Bytes; }

private:
	std::vector<uint8_t> m_Bytes;
};
