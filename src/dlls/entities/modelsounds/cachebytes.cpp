/*
 * Turns numbers and texts into little-endian bytes and back by shifting, so the stored form does
 * not depend on the machine's byte order. Fixed-size reads all pass through ReadBytes, which
 * checks the size and advances the position; floats travel as the 32-bit integer with the same
 * bits. A failed read leaves both the position and the caller's value as they were.
 */
#include "dlls/entities/modelsounds/cachebytes.h"

#include <cstring>

bool CCacheReader::ReadInt32(int32_t &value)
{
	std::span<const uint8_t> bytes;
	if (!ReadBytes(4, bytes))
		return false;
	// Each byte is widened to unsigned first, so a high byte of 0x80 or more never shifts into a
	// sign bit. Bytes 78 56 34 12 give 0x12345678.
	const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
						  static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
	value = static_cast<int32_t>(bits);
	return true;
}

bool CCacheReader::ReadUInt16(uint16_t &value)
{
	std::span<const uint8_t> bytes;
	if (!ReadBytes(2, bytes))
		return false;
	value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
	return true;
}

bool CCacheReader::ReadFloat(float &value)
{
	int32_t bits = 0;
	if (!ReadInt32(bits))
		return false;
	memcpy(&value, &bits, sizeof(value));
	return true;
}

bool CCacheReader::ReadString(std::string_view &text)
{
	if (Remaining() == 0)
		return false;
	const uint8_t *pStart = m_Bytes.data() + m_nPosition;
	const void *pZero = memchr(pStart, 0, Remaining());
	if (!pZero)
		return false;
	const size_t length = static_cast<size_t>(static_cast<const uint8_t *>(pZero) - pStart);
	// The text is a view into the reader's bytes, so it lasts only as long as they do.
	text = std::string_view(reinterpret_cast<const char *>(pStart), length);
	// The extra one steps over the terminator.
	m_nPosition += length + 1;
	return true;
}

bool CCacheReader::ReadBytes(size_t size, std::span<const uint8_t> &bytes)
{
	// Comparing with what remains avoids adding size to the position, a sum that could wrap
	// around.
	if (size > Remaining())
		return false;
	bytes = m_Bytes.subspan(m_nPosition, size);
	m_nPosition += size;
	return true;
}

void CCacheWriter::WriteInt32(int32_t value)
{
	const auto bits = static_cast<uint32_t>(value);
	for (int shift = 0; shift < 32; shift += 8)
		m_Bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

void CCacheWriter::WriteUInt16(uint16_t value)
{
	m_Bytes.push_back(static_cast<uint8_t>(value));
	m_Bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void CCacheWriter::WriteFloat(float value)
{
	int32_t bits = 0;
	memcpy(&bits, &value, sizeof(bits));
	WriteInt32(bits);
}

void CCacheWriter::WriteString(std::string_view text)
{
	// A zero inside the text would end it early when read back, leaving the rest to be misread as
	// the next value.
	m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
	m_Bytes.push_back(0);
}

void CCacheWriter::WriteBytes(std::span<const uint8_t> bytes)
{
	m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
}

// All four bytes from position on must already be written, since the vector does not grow here.
void CCacheWriter::PatchInt32(size_t position, int32_t value)
{
	const auto bits = static_cast<uint32_t>(value);
	for (size_t i = 0; i < 4; ++i)
		m_Bytes[position + i] = static_cast<uint8_t>(bits >> (8 * i));
}
