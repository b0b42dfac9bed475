/*
 * Computes the checksum a byte at a time from a 256-entry table built at compile time, while the
 * caller holds the running value between calls.
 */
#include "ostrum1/checksum/checksum_crc.h"

#include <array>

namespace
{
constexpr std::array<CRC32_t, 256> BuildCrcTable()
{
	std::array<CRC32_t, 256> table{};
	for (uint32_t i = 0; i < 256; ++i)
	{
		uint32_t crc = i;
		for (int bit = 0; bit < 8; ++bit)
			crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
		table[i] = crc;
	}
	return table;
}

constexpr std::array<CRC32_t, 256> g_CrcTable = BuildCrcTable();
} // namespace

void Crc32Begin(CRC32_t *pCrc)
{
	*pCrc = 0xFFFFFFFFu;
}

void Crc32Update(CRC32_t *pCrc, const void *pData, int nLength)
{
	const uint8_t *pBytes = static_cast<const uint8_t *>(pData);
	CRC32_t crc = *pCrc;
	// The mixed low byte picks an entry that stands for eight single-bit steps; with nLength zero
	// or less the value stays unchanged.
	for (int i = 0; i < nLength; ++i)
		crc = g_CrcTable[(crc ^ pBytes[i]) & 0xFF] ^ (crc >> 8);
	*pCrc = crc;
}

void Crc32End(CRC32_t *pCrc)
{
	*pCrc = ~*pCrc;
}

CRC32_t Crc32TableEntry(unsigned int index)
{
	return g_CrcTable[index & 0xFF];
}
