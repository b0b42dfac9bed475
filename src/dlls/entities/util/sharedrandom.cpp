/*
 * Hashes the seeds and the name into one CRC, reseeds the random stream with it and draws once.
 * The order of the hashed parts affects the result, so server and client must use the same one.
 */
#include "dlls/entities/util/sharedrandom.h"

#include "dlls/entities/base/baseentity.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "qstdlib/random.h"

#include <cstdint>
#include <cstring>

namespace
{
void AddLittleEndian(CRC32_t &crc, int value)
{
	// Shifting the bytes out makes the hash independent of the machine's byte order.
	uint32_t bits = static_cast<uint32_t>(value);
	const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
									static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
	Crc32Update(&crc, bytes, sizeof(bytes));
}
} // namespace

int UTIL_SharedRandomInt(const char *pszName, int seed1, int minValue, int maxValue, int seed2)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	AddLittleEndian(crc, CBaseEntity::GetSharedRandomSeed());
	AddLittleEndian(crc, seed2);
	if (pszName)
		Crc32Update(&crc, pszName, static_cast<int>(strlen(pszName)));
	AddLittleEndian(crc, seed1);
	Crc32End(&crc);
	RandomSeed(static_cast<int>(crc));
	return RandomInt(minValue, maxValue);
}
