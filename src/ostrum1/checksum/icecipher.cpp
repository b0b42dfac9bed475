#include "ostrum1/checksum/icecipher.h"

#include <cstring>

namespace
{
// The moduli and XOR values that generate the four S-boxes, one row per box.
constexpr int SBOX_MODULI[4][4] = {{333, 313, 505, 369}, {379, 375, 319, 391}, {361, 445, 451, 397}, {397, 425, 395, 505}};
constexpr int SBOX_XORS[4][4] = {{0x83, 0x85, 0x9b, 0xcd}, {0xcc, 0xa7, 0xad, 0x41}, {0x4b, 0x2e, 0xd4, 0x33}, {0xea, 0xcb, 0x2e, 0x04}};

// Where each input bit of the 32-bit permutation goes.
constexpr uint32_t PBOX[32] = {
	0x00000001, 0x00000080, 0x00000400, 0x00002000, 0x00080000, 0x00200000, 0x01000000, 0x40000000,
	0x00000008, 0x00000020, 0x00000100, 0x00004000, 0x00010000, 0x00800000, 0x04000000, 0x20000000,
	0x00000004, 0x00000010, 0x00000200, 0x00008000, 0x00020000, 0x00400000, 0x08000000, 0x10000000,
	0x00000002, 0x00000040, 0x00000800, 0x00001000, 0x00040000, 0x00100000, 0x02000000, 0x80000000};

// The key rotations: the first eight for the forward half of the schedule, the
// last eight for the mirrored half.
constexpr int KEY_ROTATION[16] = {0, 1, 2, 3, 2, 1, 3, 0, 1, 3, 2, 0, 3, 1, 0, 2};

// Multiplication in GF(2^8) modulo the polynomial m.
unsigned int GaloisMultiply(unsigned int a, unsigned int b, unsigned int m)
{
	unsigned int result = 0;
	while (b)
	{
		if (b & 1)
			result ^= a;
		a <<= 1;
		b >>= 1;
		if (a >= 256)
			a ^= m;
	}
	return result;
}

// b to the seventh power in GF(2^8) modulo m.
uint32_t GaloisPower7(unsigned int b, unsigned int m)
{
	if (b == 0)
		return 0;
	unsigned int x = GaloisMultiply(b, b, m);
	x = GaloisMultiply(b, x, m);
	x = GaloisMultiply(x, x, m);
	return GaloisMultiply(b, x, m);
}

uint32_t Permute32(uint32_t x)
{
	uint32_t result = 0;
	for (const uint32_t *pBit = PBOX; x; x >>= 1, ++pBit)
	{
		if (x & 1)
			result |= *pBit;
	}
	return result;
}

struct CIceSBoxes
{
	uint32_t m_Boxes[4][1024];

	CIceSBoxes()
	{
		for (int i = 0; i < 1024; ++i)
		{
			int column = (i >> 1) & 0xFF;
			int row = (i & 0x1) | ((i & 0x200) >> 8);
			for (int box = 0; box < 4; ++box)
			{
				uint32_t x = GaloisPower7(column ^ SBOX_XORS[box][row], SBOX_MODULI[box][row]);
				m_Boxes[box][i] = Permute32(x << (24 - 8 * box));
			}
		}
	}
};

// Built the first time a cipher is constructed, shared by all.
const CIceSBoxes &SBoxes()
{
	static const CIceSBoxes s_Boxes;
	return s_Boxes;
}

uint32_t LoadBigEndian(const uint8_t *p)
{
	return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
		   p[3];
}

void StoreBigEndian(uint8_t *p, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The round function: expand the half to two 20-bit values, swap bits between
// them under the salt, XOR with the subkey, and look up the S-boxes.
uint32_t RoundFunction(uint32_t half, const uint32_t subkey[3])
{
	uint32_t left = ((half >> 16) & 0x3FF) | (((half >> 14) | (half << 18)) & 0xFFC00);
	uint32_t right = (half & 0x3FF) | ((half << 2) & 0xFFC00);

	uint32_t swapped = subkey[2] & (left ^ right);
	uint32_t saltedLeft = swapped ^ left ^ subkey[0];
	uint32_t saltedRight = swapped ^ right ^ subkey[1];

	const CIceSBoxes &sboxes = SBoxes();
	return sboxes.m_Boxes[0][saltedLeft >> 10] | sboxes.m_Boxes[1][saltedLeft & 0x3FF] |
		   sboxes.m_Boxes[2][saltedRight >> 10] | sboxes.m_Boxes[3][saltedRight & 0x3FF];
}
} // namespace

IceCipher::IceCipher(int nLevel)
{
	SBoxes();
	if (nLevel < 1)
	{
		m_nSize = 1;
		m_nRounds = 8;
	}
	else
	{
		m_nSize = nLevel;
		m_nRounds = nLevel * 16;
	}
	m_Schedule.assign(static_cast<size_t>(m_nRounds), IceSubkey{});
}

IceCipher::~IceCipher()
{
	explicit_bzero(m_Schedule.data(), m_Schedule.size() * sizeof(IceSubkey));
	m_nSize = 0;
	m_nRounds = 0;
}

// Fills rounds iFirstRound..iFirstRound+7 from the four 16-bit key words,
// rotating the words as it takes their bits.
void IceCipher::ScheduleEightRounds(uint16_t keyBits[4], int iFirstRound, const int *pRotation)
{
	for (int i = 0; i < 8; ++i)
	{
		int rotation = pRotation[i];
		uint32_t *pSubkey = m_Schedule[static_cast<size_t>(iFirstRound + i)].m_Words;
		pSubkey[0] = pSubkey[1] = pSubkey[2] = 0;

		for (int j = 0; j < 15; ++j)
		{
			uint32_t &word = pSubkey[j % 3];
			for (int k = 0; k < 4; ++k)
			{
				uint16_t &keyWord = keyBits[(rotation + k) & 3];
				unsigned int bit = keyWord & 1u;
				word = (word << 1) | bit;
				keyWord = static_cast<uint16_t>((keyWord >> 1) | ((bit ^ 1u) << 15));
			}
		}
	}
}

void IceCipher::SetKey(const uint8_t *pKey)
{
	uint16_t keyBits[4];
	if (m_nRounds == 8)
	{
		for (int i = 0; i < 4; ++i)
			keyBits[3 - i] = static_cast<uint16_t>((pKey[i * 2] << 8) | pKey[i * 2 + 1]);
		ScheduleEightRounds(keyBits, 0, KEY_ROTATION);
		return;
	}

	for (int unit = 0; unit < m_nSize; ++unit)
	{
		const uint8_t *pUnit = pKey + unit * 8;
		for (int i = 0; i < 4; ++i)
			keyBits[3 - i] = static_cast<uint16_t>((pUnit[i * 2] << 8) | pUnit[i * 2 + 1]);
		ScheduleEightRounds(keyBits, unit * 8, KEY_ROTATION);
		ScheduleEightRounds(keyBits, m_nRounds - 8 - unit * 8, KEY_ROTATION + 8);
	}
}

void IceCipher::Encrypt(const uint8_t pPlain[8], uint8_t pCipher[8]) const
{
	uint32_t left = LoadBigEndian(pPlain);
	uint32_t right = LoadBigEndian(pPlain + 4);
	for (int i = 0; i < m_nRounds; i += 2)
	{
		left ^= RoundFunction(right, m_Schedule[static_cast<size_t>(i)].m_Words);
		right ^= RoundFunction(left, m_Schedule[static_cast<size_t>(i + 1)].m_Words);
	}
	StoreBigEndian(pCipher, right);
	StoreBigEndian(pCipher + 4, left);
}

void IceCipher::Decrypt(const uint8_t pCipher[8], uint8_t pPlain[8]) const
{
	uint32_t left = LoadBigEndian(pCipher);
	uint32_t right = LoadBigEndian(pCipher + 4);
	for (int i = m_nRounds - 1; i > 0; i -= 2)
	{
		left ^= RoundFunction(right, m_Schedule[static_cast<size_t>(i)].m_Words);
		right ^= RoundFunction(left, m_Schedule[static_cast<size_t>(i - 1)].m_Words);
	}
	StoreBigEndian(pPlain, right);
	StoreBigEndian(pPlain + 4, left);
}
