/*
 * Moves bit fields in and out of a byte buffer where the header's fast path has no room, and
 * builds angles, coordinates, normals, variable-length integers, text and raw bytes from such
 * fields. Writer and reader each advance a cursor and keep an overflow flag that later fields do
 * not clear, so a run of fields can be tested once at its end. The order and width of the fields
 * are the format: a Write method and its Read partner must change together.
 */
#include "ostrum1/network/bitbuf.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// One handler shared by all bit buffers; null means none is installed.
BitBufferErrorHandler_t g_BitBufferErrorHandler = nullptr;

// The masks of the careful field stores: for a start bit s and a bit count n,
// the bits of a 32-bit word outside the field [s, s+n).
struct CMaskTables
{
	// Indexed by start bit, then by width; 33 columns because widths 0 and 32 both count.
	uint32_t m_WriteMasks[32][33];
};

constexpr CMaskTables BuildMaskTables()
{
	CMaskTables tables{};
	for (int s = 0; s < 32; ++s)
	{
		for (int n = 0; n <= 32; ++n)
		{
			// For s = 8 and n = 8, below is 0x000000FF and above is 0xFFFF0000, so the mask
			// 0xFFFF00FF clears just the second byte.
			uint32_t below = static_cast<uint32_t>(bitbuf::LowMask(s));
			uint32_t above = s + n < 32 ? ~static_cast<uint32_t>(bitbuf::LowMask(s + n)) : 0u;
			tables.m_WriteMasks[s][n] = below | above;
		}
	}
	return tables;
}

constexpr CMaskTables g_MaskTables = BuildMaskTables();

// The little-endian 32-bit word iWord of a buffer of nBytes bytes. A word that
// runs past the end is read from the bytes that exist, the rest as zeros, so a
// buffer whose size is not a multiple of 4 is never read outside.
uint32_t LoadWord(const uint8_t *pData, int nBytes, int iWord)
{
	int iByte = iWord << 2;
	uint32_t word = 0;
	if (iByte + 4 <= nBytes)
	{
		// Copied with memcpy because pData need not be aligned for a 32-bit access.
		memcpy(&word, pData + iByte, 4);
		if constexpr (std::endian::native == std::endian::big)
			word = __builtin_bswap32(word);
		return word;
	}
	// A word that starts at or past the end runs no round of this loop and gives 0.
	for (int i = 0; iByte + i < nBytes; ++i)
		word |= static_cast<uint32_t>(pData[iByte + i]) << (i * 8);
	return word;
}

// Stores a word where LoadWord read it, writing only the bytes that exist.
void StoreWord(uint8_t *pData, int nBytes, int iWord, uint32_t word)
{
	int iByte = iWord << 2;
	if (iByte + 4 <= nBytes)
	{
		if constexpr (std::endian::native == std::endian::big)
			word = __builtin_bswap32(word);
		memcpy(pData + iByte, &word, 4);
		return;
	}
	for (int i = 0; iByte + i < nBytes; ++i)
		pData[iByte + i] = static_cast<uint8_t>(word >> (i * 8));
}

} // namespace

std::optional<int> bitbuf::StoreBitsNearEnd(uint8_t *pData, int nBytes, int nSize, int iBit, uint32_t value, int nBits)
{
	if (RangeOverflows(iBit, nBits, nSize))
		return std::nullopt;

	// Only the bytes that exist are touched: the last word may be cut short.
	uint32_t field = value & static_cast<uint32_t>(LowMask(nBits));
	// A 5-bit field at bit 30 starts at bit 30 of word 0: two bits go there, and nSpill = 3 go to
	// the bottom of word 1 as field >> 2.
	int iStart = iBit & 31;
	int iWord = iBit >> 5;
	uint32_t word = LoadWord(pData, nBytes, iWord);
	StoreWord(pData, nBytes, iWord, (word & g_MaskTables.m_WriteMasks[iStart][nBits]) | (field << iStart));
	int nSpill = iStart + nBits - 32;
	if (nSpill > 0)
	{
		// A spill needs iStart above 0, as nBits is at most 32, so the shift by 32 - iStart stays
		// below the word's width.
		uint32_t next = LoadWord(pData, nBytes, iWord + 1);
		StoreWord(pData, nBytes, iWord + 1, (next & g_MaskTables.m_WriteMasks[0][nSpill]) | (field >> (32 - iStart)));
	}
	return iBit + nBits;
}

std::optional<uint32_t> bitbuf::LoadBitsNearEnd(const uint8_t *pData, int nBytes, int nSize, int iBit, int nBits)
{
	if (RangeOverflows(iBit, nBits, nSize))
		return std::nullopt;

	// Only the bytes that exist are read: the last word may be cut short.
	int iStart = iBit & 31;
	int iWord = iBit >> 5;
	uint32_t value = LoadWord(pData, nBytes, iWord) >> iStart;
	if (iStart + nBits > 32)
		value |= LoadWord(pData, nBytes, iWord + 1) << (32 - iStart);
	return value & static_cast<uint32_t>(LowMask(nBits));
}

void SetBitBufferErrorHandler(BitBufferErrorHandler_t handler)
{
	g_BitBufferErrorHandler = handler;
}

void CallBitBufferErrorHandler()
{
	if (g_BitBufferErrorHandler)
		g_BitBufferErrorHandler();
}

// An overflow from before also makes this return true, even when nBits would fit.
bool CBitWriter::CheckForOverflow(int nBits)
{
	if (bitbuf::RangeOverflows(m_iCurBit, nBits, m_nDataBits))
		m_bOverflow = true;
	return m_bOverflow;
}

bool CBitWriter::WriteInteger(int value, int nBits, bool bSigned)
{
	return bSigned ? WriteSignedBits(value, nBits) : WriteUnsignedBits(static_cast<unsigned int>(value), nBits);
}

bool CBitWriter::WriteAngle(float flAngle, int nBits)
{
	// A full turn maps to 2^nBits steps and the field keeps the low bits, which wraps the angle.
	// In 8 bits, 90 becomes 64, and -90 becomes -64, sent as 192 and read back as 270.
	double scaled = static_cast<double>(flAngle) * (1.0 / 360.0) * static_cast<double>(1ull << nBits);
	return WriteUnsignedBits(static_cast<uint32_t>(bitbuf::TruncateToInt64(scaled)), nBits);
}

bool CBitWriter::WriteVectorCoord(const Vector &vec)
{
	bool bPresent[3];
	for (int i = 0; i < 3; ++i)
	{
		// The three presence bits go out before any coordinate, the order ReadVectorCoord expects.
		// A component smaller than 1/32 is left out and reads back as 0.
		bPresent[i] = std::fabs(vec[i]) >= COORD_RESOLUTION;
		WriteBit(bPresent[i]);
	}
	for (int i = 0; i < 3; ++i)
	{
		if (bPresent[i])
			WriteCoord(vec[i]);
	}
	return !m_bOverflow;
}

bool CBitWriter::WriteAngles(const QAngle &angles)
{
	return WriteVectorCoord(Vector(angles.x, angles.y, angles.z));
}

bool CBitWriter::WriteNormal(float flValue)
{
	// Values between -1/2047 and 0 truncate to magnitude 0, so they are sent without a minus sign.
	// For 0.5 the magnitude is 1023, from 1023.5.
	WriteBit(flValue <= -NORMAL_RESOLUTION);
	int64_t magnitude = bitbuf::Magnitude(bitbuf::TruncateToInt64(flValue * static_cast<float>(NORMAL_DENOMINATOR)));
	// Without this limit a value beyond 1 would wrap in the 11-bit field.
	magnitude = std::min<int64_t>(magnitude, NORMAL_DENOMINATOR);
	return WriteUnsignedBits(static_cast<uint32_t>(magnitude), NORMAL_FRACTIONAL_BITS);
}

// Of z only the sign is sent. The reader rebuilds its size from x and y, so vec must have unit
// length.
bool CBitWriter::WriteVectorNormal(const Vector &vec)
{
	bool bHasX = std::fabs(vec.x) >= NORMAL_RESOLUTION;
	bool bHasY = std::fabs(vec.y) >= NORMAL_RESOLUTION;
	WriteBit(bHasX);
	WriteBit(bHasY);
	if (bHasX)
		WriteNormal(vec.x);
	if (bHasY)
		WriteNormal(vec.y);
	WriteBit(vec.z <= -NORMAL_RESOLUTION);
	return !m_bOverflow;
}

bool CBitWriter::WriteVariableLength(unsigned int value)
{
	if (value == 0)
	{
		WriteBit(1);
		return !m_bOverflow;
	}

	// c zero bits, a one bit, then value - (2^c - 1) in c bits, for the smallest
	// c with 2 * (2^c - 1) >= value.
	int nBits = 1;
	// For 5, c = 1 reaches only 2 and c = 2 reaches 6, so two zeros, a one and 5 - 3 = 2 in two
	// bits are sent. The 64-bit arithmetic matters at the top: 4294967295 needs c = 32.
	while (2 * ((1ull << nBits) - 1) < value)
		++nBits;
	for (int i = 0; i < nBits; ++i)
		WriteBit(0);
	WriteBit(1);
	return WriteUnsignedBits(static_cast<uint32_t>(value - ((1ull << nBits) - 1)), nBits);
}

bool CBitWriter::WriteString(const char *pszText)
{
	if (!pszText)
		pszText = "";
	// The terminating zero is counted and sent, as ReadString finds the end of the text by it.
	size_t nLength = strlen(pszText) + 1;
	if (nLength > static_cast<size_t>(INT_MAX / 8))
		return Overflow();
	return WriteRawBits(pszText, static_cast<int>(nLength) * 8);
}

bool CBitWriter::WriteRawBits(const void *pIn, int nBits)
{
	if (nBits <= 0)
		return !m_bOverflow;
	// Checked once for the whole block, so a block that does not fit leaves the buffer unchanged
	// instead of partly written.
	if (bitbuf::RangeOverflows(m_iCurBit, nBits, m_nDataBits))
		return Overflow();

	const uint8_t *pBytes = static_cast<const uint8_t *>(pIn);
	// On a byte boundary whole bytes are copied at once and fewer than 8 bits remain for the loops
	// below. Elsewhere the loops shift the data into place.
	if ((m_iCurBit & 7) == 0)
	{
		int nBytes = nBits >> 3;
		if (nBytes)
			memcpy(m_pData + (m_iCurBit >> 3), pBytes, static_cast<size_t>(nBytes));
		// The copy may have filled the word the writer keeps: read it again.
		SeekToBit(m_iCurBit + nBytes * 8);
		pBytes += nBytes;
		nBits &= 7;
	}
	for (; nBits >= 32; nBits -= 32, pBytes += 4)
		WriteUnsignedBits(LoadWord(pBytes, 4, 0), 32);
	for (; nBits >= 8; nBits -= 8)
		WriteUnsignedBits(*pBytes++, 8);
	// The remaining bits are the low ones of the last input byte.
	if (nBits)
		WriteUnsignedBits(*pBytes, nBits);
	return !m_bOverflow;
}

bool CBitWriter::WriteBytes(const void *pIn, int nBytes)
{
	// More bytes than an int counts in bits never fit.
	if (nBytes > INT_MAX / 8)
		return Overflow();
	return WriteRawBits(pIn, nBytes * 8);
}

// A reader that runs out supplies zeros, which are still written; the result is what tells the
// caller. An overflow either side had before the call also makes it false.
bool CBitWriter::CopyBitsFrom(CBitReader &reader, int nBits)
{
	for (; nBits > 32; nBits -= 32)
		WriteUnsignedBits(reader.ReadUnsignedBits(32), 32);
	if (nBits > 0)
		WriteUnsignedBits(reader.ReadUnsignedBits(nBits), nBits);
	return !m_bOverflow && !reader.IsOverflowed();
}

bool CBitReader::CheckForOverflow(int nBits)
{
	if (bitbuf::RangeOverflows(m_iCurBit, nBits, m_nDataBits))
		m_bOverflow = true;
	return m_bOverflow;
}

bool CBitReader::Seek(int iBit)
{
	// The position just past the last bit is allowed, as it is where a fully read stream stands.
	if (iBit < 0 || iBit > m_nDataBits)
	{
		Overflow();
		return false;
	}
	m_iCurBit = iBit;
	return true;
}

int CBitReader::ReadInteger(int nBits, bool bSigned)
{
	// A 32-bit unsigned field above INT_MAX comes back as a negative int.
	return bSigned ? ReadSignedBits(nBits) : static_cast<int>(ReadUnsignedBits(nBits));
}

unsigned int CBitReader::PeekBits(int nBits)
{
	int iSavedBit = m_iCurBit;
	bool bSavedOverflow = m_bOverflow;
	unsigned int value = 0;
	// Read bit by bit because a wider read that crosses the end would fail as a whole, losing the
	// bits that are there.
	for (int i = 0; i < nBits; ++i)
		value |= static_cast<unsigned int>(ReadBit()) << i;
	m_iCurBit = iSavedBit;
	m_bOverflow = bSavedOverflow;
	return value;
}

float CBitReader::ReadAngle(int nBits)
{
	double value = ReadUnsignedBits(nBits);
	return static_cast<float>(value * 360.0 / static_cast<double>(1ull << nBits));
}

float CBitReader::ReadCoord()
{
	int bHasInt = ReadBit();
	int bHasFract = ReadBit();
	// Zero takes only these two bits; no sign follows it.
	if (!bHasInt && !bHasFract)
		return 0.0f;

	int bNegative = ReadBit();
	// Adding 1 undoes the writer's subtraction, which is possible because the flag already tells a
	// zero integer part. For -3.25 the stream holds both flags, the sign, 2 and 8, giving 3 + 8/32
	// before the sign is applied.
	int intPart = bHasInt ? static_cast<int>(ReadUnsignedBits(COORD_INTEGER_BITS)) + 1 : 0;
	int fractPart = bHasFract ? static_cast<int>(ReadUnsignedBits(COORD_FRACTIONAL_BITS)) : 0;
	float value = static_cast<float>(intPart) + static_cast<float>(fractPart) * COORD_RESOLUTION;
	return bNegative ? -value : value;
}

void CBitReader::ReadVectorCoord(Vector &vec)
{
	int bPresent[3];
	for (int i = 0; i < 3; ++i)
		bPresent[i] = ReadBit();
	for (int i = 0; i < 3; ++i)
		vec[i] = bPresent[i] ? ReadCoord() : 0.0f;
}

void CBitReader::ReadAngles(QAngle &angles)
{
	Vector vec;
	ReadVectorCoord(vec);
	angles.Init(vec.x, vec.y, vec.z);
}

float CBitReader::ReadNormal()
{
	int bNegative = ReadBit();
	float value = static_cast<float>(ReadUnsignedBits(NORMAL_FRACTIONAL_BITS)) * NORMAL_RESOLUTION;
	return bNegative ? -value : value;
}

void CBitReader::ReadVectorNormal(Vector &vec)
{
	int bHasX = ReadBit();
	int bHasY = ReadBit();
	vec.x = bHasX ? ReadNormal() : 0.0f;
	vec.y = bHasY ? ReadNormal() : 0.0f;
	int bNegativeZ = ReadBit();

	float flXYSqr = vec.x * vec.x + vec.y * vec.y;
	// Solves x² + y² + z² = 1, so x = 0.6 and y = 0 give about 0.8. The test keeps the root's
	// argument positive when x and y alone reach length 1 or more.
	vec.z = flXYSqr < 1.0f ? std::sqrt(1.0f - flXYSqr) : 0.0f;
	if (bNegativeZ)
		vec.z = -vec.z;
}

unsigned int CBitReader::ReadVariableLength()
{
	// A writer never sends more than 32 leading zeros; more means a bad stream.
	int nBits = 0;
	while (!ReadBit())
	{
		// Past the end ReadBit keeps returning 0, so the flag must be tested here as well.
		if (m_bOverflow)
			return 0;
		if (++nBits > 32)
		{
			Overflow();
			return 0;
		}
	}
	if (nBits == 0)
		return 0;
	// Two leading zeros and a payload of 2 give 3 + 2 = 5, the inverse of WriteVariableLength.
	return static_cast<unsigned int>((1ull << nBits) - 1 + ReadUnsignedBits(nBits));
}

bool CBitReader::ReadString(char *pszOut, int maxLen, bool bStopAtLineFeed)
{
	bool bCut = false;
	int nStored = 0;
	for (;;)
	{
		char c = static_cast<char>(ReadUnsignedBits(8));
		// An overflowed read gives 0, so a text without a terminator also ends the loop at the end
		// of the data.
		if (c == 0 || (bStopAtLineFeed && c == '\n'))
			break;
		// Characters that do not fit are still consumed, so the cursor ends after the terminator
		// and the next field is read from its right place.
		if (nStored < maxLen - 1)
			pszOut[nStored++] = c;
		else
			bCut = true;
	}
	if (maxLen > 0)
		pszOut[nStored] = 0;
	return !m_bOverflow && !bCut;
}

char *CBitReader::ReadStringCopy(bool *pbFailed)
{
	// Holds 2047 characters and the terminator; longer text is cut and reported through pbFailed,
	// yet a copy is returned all the same.
	char buffer[2048];
	bool bRead = ReadString(buffer, sizeof(buffer));
	if (pbFailed)
		*pbFailed = !bRead;
	size_t nSize = strlen(buffer) + 1;
	char *pszCopy = new char[nSize];
	memcpy(pszCopy, buffer, nSize);
	return pszCopy;
}

bool CBitReader::ReadRawBits(void *pOut, int nBits)
{
	if (nBits <= 0)
		return !m_bOverflow;
	// A block that does not fit leaves pOut untouched and moves the cursor to the end.
	if (bitbuf::RangeOverflows(m_iCurBit, nBits, m_nDataBits))
	{
		Overflow();
		return false;
	}

	uint8_t *pBytes = static_cast<uint8_t *>(pOut);
	if ((m_iCurBit & 7) == 0)
	{
		int nBytes = nBits >> 3;
		if (nBytes)
			memcpy(pBytes, m_pData + (m_iCurBit >> 3), static_cast<size_t>(nBytes));
		m_iCurBit += nBytes * 8;
		pBytes += nBytes;
		nBits &= 7;
	}
	for (; nBits >= 32; nBits -= 32, pBytes += 4)
		StoreWord(pBytes, 4, 0, ReadUnsignedBits(32));
	for (; nBits >= 8; nBits -= 8)
		*pBytes++ = static_cast<uint8_t>(ReadUnsignedBits(8));
	// The unused high bits of the last output byte become zero.
	if (nBits)
		*pBytes = static_cast<uint8_t>(ReadUnsignedBits(nBits));
	return !m_bOverflow;
}

bool CBitReader::ReadBytes(void *pOut, int nBytes)
{
	// More bytes than an int counts in bits are never there.
	if (nBytes > INT_MAX / 8)
	{
		Overflow();
		return false;
	}
	return ReadRawBits(pOut, nBytes * 8);
}

void CBitReader::RemoveBits(int iStartBit, int nBits)
{
	// Comparing nBits with the bits left avoids the sum iStartBit + nBits, which could exceed an
	// int.
	if (iStartBit < 0 || iStartBit > m_nDataBits || nBits < 0 || nBits > m_nDataBits - iStartBit)
	{
		Overflow();
		return;
	}

	// Writer and reader share the same bytes. The writer starts nBits behind the reader, so each
	// chunk is read before it is overwritten.
	CBitWriter writer(const_cast<uint8_t *>(m_pData), m_nDataBytes, m_nDataBits);
	writer.SeekToBit(iStartBit);
	m_iCurBit = iStartBit + nBits;
	writer.CopyBitsFrom(*this, m_nDataBits - m_iCurBit);

	// The byte size rounds up so the last partial byte of the shorter stream stays readable.
	m_nDataBits -= nBits;
	// Cutting 8 bits at bit 16 from a 40-bit stream moves bits 24 to 39 down to 16 and leaves 32
	// bits in 4 bytes.
	m_nDataBytes = (m_nDataBits + 7) >> 3;
	m_iCurBit = iStartBit;
}
