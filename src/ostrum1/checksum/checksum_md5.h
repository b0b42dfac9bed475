// The MD5 digest (RFC 1321) and a pseudo-random value derived from a 32-bit seed
// through it, which gives each player command its random seed.
#pragma once

#include <cstdint>

inline constexpr int MD5_DIGEST_LENGTH = 16;

struct Md5Context
{
	uint32_t m_State[4];
	uint32_t m_Bits[2]; // message length in bits, low word first
	uint8_t m_Buffer[64];
};

void Md5Init(Md5Context *pContext);
void Md5Update(Md5Context *pContext, const void *pData, unsigned int nLength);
// Pads, writes the 16 digest bytes and clears the context.
void Md5Final(uint8_t digest[MD5_DIGEST_LENGTH], Md5Context *pContext);
// The digest as hexadecimal text in one static buffer, valid until the next call.
const char *Md5ToHex(const uint8_t *pDigest, int nLength);
// Digest bytes 6-9, little-endian, of the MD5 of the seed's four little-endian bytes.
unsigned int Md5PseudoRandom(unsigned int nSeed);
