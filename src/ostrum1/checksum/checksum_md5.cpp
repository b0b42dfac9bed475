/*
 * Hashes a byte stream in 64-byte blocks: Md5Update runs whole blocks through Md5Transform and
 * keeps the remainder in the context's buffer, and Md5Final feeds its padding through Md5Update
 * before writing out the state. The context carries everything between calls, so Md5Init has to
 * run before the first update and again before a context is reused after Md5Final. Md5PseudoRandom
 * runs that whole sequence on a local context.
 */
#include "ostrum1/checksum/checksum_md5.h"

#include "qstdlib/strtools.h"

#include <bit>
#include <cstring>

namespace
{
// floor(|sin(i + 1)| * 2^32) for the 64 steps.
constexpr uint32_t STEP_CONSTANTS[64] = {
	0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
	0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
	0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
	0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
	0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
	0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
	0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
	0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left rotations of the four rounds, four per round.
constexpr int ROTATIONS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t LoadLittleEndian(const uint8_t *p)
{
	return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
		   (static_cast<uint32_t>(p[3]) << 24);
}

void StoreLittleEndian(uint8_t *p, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// One 64-byte block into the state.
void Md5Transform(uint32_t state[4], const uint8_t block[64])
{
	uint32_t words[16];
	for (int i = 0; i < 16; ++i)
		words[i] = LoadLittleEndian(block + 4 * i);

	uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
	for (int step = 0; step < 64; ++step)
	{
		int round = step / 16;
		uint32_t mix;
		int iWord;
		switch (round)
		{
		case 0:
			mix = (b & c) | (~b & d);
			iWord = step;
			break;
		case 1:
			mix = (d & b) | (~d & c);
			// Step 16 reads word 81 % 16 = 1 and step 17 word 6. The factors 5, 3 and 7 are odd,
			// so each round still uses all sixteen words once.
			iWord = (5 * step + 1) % 16;
			break;
		case 2:
			mix = b ^ c ^ d;
			iWord = (3 * step + 5) % 16;
			break;
		default:
			mix = c ^ (b | ~d);
			iWord = (7 * step) % 16;
			break;
		}
		uint32_t sum = a + mix + STEP_CONSTANTS[step] + words[iWord];
		a = d;
		d = c;
		c = b;
		b += std::rotl(sum, ROTATIONS[round][step % 4]);
	}
	state[0] += a;
	state[1] += b;
	state[2] += c;
	state[3] += d;
}
} // namespace

void Md5Init(Md5Context *pContext)
{
	pContext->m_State[0] = 0x67452301;
	pContext->m_State[1] = 0xefcdab89;
	pContext->m_State[2] = 0x98badcfe;
	pContext->m_State[3] = 0x10325476;
	pContext->m_Bits[0] = 0;
	pContext->m_Bits[1] = 0;
}

void Md5Update(Md5Context *pContext, const void *pData, unsigned int nLength)
{
	if (nLength == 0)
		return;
	const uint8_t *pBytes = static_cast<const uint8_t *>(pData);
	// The bit count doubles as the buffer position: after 70 bytes (560 bits) this gives 70 & 63 =
	// 6.
	unsigned int nBuffered = (pContext->m_Bits[0] >> 3) & 63;

	// The shift drops the top three bits of nLength, which are added to the high word below. A sum
	// smaller than the old low word means it wrapped, so one is carried.
	uint32_t nLowBits = pContext->m_Bits[0] + (nLength << 3);
	if (nLowBits < pContext->m_Bits[0])
		++pContext->m_Bits[1];
	pContext->m_Bits[0] = nLowBits;
	pContext->m_Bits[1] += nLength >> 29;

	if (nBuffered)
	{
		unsigned int nRoom = 64 - nBuffered;
		if (nLength < nRoom)
		{
			memcpy(pContext->m_Buffer + nBuffered, pBytes, nLength);
			return;
		}
		memcpy(pContext->m_Buffer + nBuffered, pBytes, nRoom);
		Md5Transform(pContext->m_State, pContext->m_Buffer);
		pBytes += nRoom;
		nLength -= nRoom;
	}
	// Whole blocks are hashed straight from the caller's memory; its alignment does not matter
	// because the words are assembled from single bytes.
	for (; nLength >= 64; nLength -= 64, pBytes += 64)
		Md5Transform(pContext->m_State, pBytes);
	if (nLength)
		memcpy(pContext->m_Buffer, pBytes, nLength);
}

void Md5Final(uint8_t digest[MD5_DIGEST_LENGTH], Md5Context *pContext)
{
	// The length is saved before padding, because the padding updates advance m_Bits too.
	uint8_t length[8];
	StoreLittleEndian(length, pContext->m_Bits[0]);
	StoreLittleEndian(length + 4, pContext->m_Bits[1]);

	// A 0x80 byte, zeros up to 56 bytes into the last block, then the length.
	static const uint8_t s_Padding[64] = {0x80};
	unsigned int nBuffered = (pContext->m_Bits[0] >> 3) & 63;
	// Leaves exactly 8 bytes for the length: 3 buffered bytes get 53 of padding, while 60 get 60
	// and spill into another block. The result is 1 to 64, so the 0x80 byte is always written.
	unsigned int nPad = nBuffered < 56 ? 56 - nBuffered : 120 - nBuffered;
	Md5Update(pContext, s_Padding, nPad);
	Md5Update(pContext, length, sizeof(length));

	for (int i = 0; i < 4; ++i)
		StoreLittleEndian(digest + 4 * i, pContext->m_State[i]);
	memset(pContext, 0, sizeof(*pContext));
}

const char *Md5ToHex(const uint8_t *pDigest, int nLength)
{
	static char s_szHex[64];
	Q_binarytohex(pDigest, nLength, s_szHex, sizeof(s_szHex));
	return s_szHex;
}

unsigned int Md5PseudoRandom(unsigned int nSeed)
{
	uint8_t seedBytes[4];
	StoreLittleEndian(seedBytes, nSeed);

	Md5Context context;
	Md5Init(&context);
	Md5Update(&context, seedBytes, sizeof(seedBytes));
	uint8_t digest[MD5_DIGEST_LENGTH];
	Md5Final(digest, &context);
	// These bytes straddle two state words: the upper half of the second becomes the low 16 bits,
	// the lower half of the third the high 16.
	return LoadLittleEndian(digest + 6);
}
