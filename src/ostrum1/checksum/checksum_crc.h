// CRC-32 as in IEEE 802.3 (reflected polynomial 0xEDB88320): seeds and
// identifiers derived from names. Begin, any number of updates, then End.
#pragma once

#include <cstdint>

using CRC32_t = uint32_t;

void Crc32Begin(CRC32_t *pCrc);
// Chained updates give the same result as one update over the joined bytes.
void Crc32Update(CRC32_t *pCrc, const void *pData, int nLength);
// Complements the running value, which is then the checksum.
void Crc32End(CRC32_t *pCrc);
// The table entry for the low 8 bits of the index.
CRC32_t Crc32TableEntry(unsigned int index);
