/*
 * Walks the chunk list of a wave file held in memory, noting the byte rate and the data length,
 * then divides one by the other.
 */
#include "engine/services/waveduration.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr size_t WAVE_RIFF_HEADER_BYTES = 12;
constexpr size_t WAVE_CHUNK_HEADER_BYTES = 8;
constexpr size_t WAVE_BYTE_RATE_OFFSET = 8;

uint32_t ReadWaveUInt32(const std::string &bytes, size_t offset)
{
	// The number is little-endian, so the last byte is folded in first: 44 AC 00 00 gives 0xAC44,
	// 44100. The caller must know that four bytes exist at the offset.
	uint32_t value = 0;
	for (int i = 3; i >= 0; --i)
		value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
	return value;
}
} // namespace

float WaveDuration(const std::string &bytes)
{
	if (bytes.size() < WAVE_RIFF_HEADER_BYTES || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
		return 0.0f;
	uint32_t byteRate = 0;
	uint32_t dataBytes = 0;
	bool bHasData = false;
	size_t offset = WAVE_RIFF_HEADER_BYTES;
	while (offset + WAVE_CHUNK_HEADER_BYTES <= bytes.size())
	{
		const uint32_t size = ReadWaveUInt32(bytes, offset + 4);
		const size_t body = offset + WAVE_CHUNK_HEADER_BYTES;
		if (bytes.compare(offset, 4, "fmt ") == 0 && body + WAVE_BYTE_RATE_OFFSET + 4 <= bytes.size())
			byteRate = ReadWaveUInt32(bytes, body + WAVE_BYTE_RATE_OFFSET);
		else if (bytes.compare(offset, 4, "data") == 0)
		{
			dataBytes = size;
			bHasData = true;
		}
		// Chunks are padded to an even length.
		const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1u);
		// The walk ends here, but a data chunk cut short has already been counted at its declared
		// size.
		if (next > bytes.size())
			break;
		offset = static_cast<size_t>(next);
	}
	if (!bHasData || byteRate == 0)
		return 0.0f;
	// 88200 data bytes at 44100 bytes per second give 2.0.
	return static_cast<float>(static_cast<double>(dataBytes) / static_cast<double>(byteRate));
}
