/*
 * Turns scratch-pad records into bytes and back. The writer's Put methods all end in PutBytes,
 * which appends to m_Bytes, and the reader's Get methods all end in GetBytes, which alone checks
 * lengths and moves the read position. Numbers pass through the load and store helpers, so the
 * layout does not depend on the host's byte order or struct padding. Nothing in the bytes tells
 * which record comes next, so a reader must ask for records in the order they were written.
 */
#include "ostrum1/scratchpad/scratchpadstream.h"

#include <bit>
#include <cstring>

namespace
{
// Byte offsets of the text parameters' fields; the bytes between them are padding.
constexpr size_t TEXT_COLOUR = 0;
constexpr size_t TEXT_ALPHA = 12;
// Flags take one byte each: A and B fill 16 and 17, then 18 and 19 are padding so that the next
// vector starts at a multiple of 4.
constexpr size_t TEXT_FLAG_A = 16;
constexpr size_t TEXT_FLAG_B = 17;
constexpr size_t TEXT_POS = 20;
constexpr size_t TEXT_FLAG_C = 32;
constexpr size_t TEXT_SECOND = 36;
constexpr size_t TEXT_FLAG_D = 48;
// The last field ends at 52 + 4 = 56, which must stay equal to SCRATCHPAD_TEXTPARAMS_BYTES.
constexpr size_t TEXT_LETTER_SIZE = 52;

void StoreUInt32(uint8_t *pOut, uint32_t nValue)
{
	// Lowest byte first: 0x11223344 is stored as 44 33 22 11.
	for (int i = 0; i < 4; ++i)
		pOut[i] = static_cast<uint8_t>(nValue >> (8 * i));
}

uint32_t LoadUInt32(const uint8_t *pIn)
{
	return static_cast<uint32_t>(pIn[0]) | static_cast<uint32_t>(pIn[1]) << 8 | static_cast<uint32_t>(pIn[2]) << 16 |
		   static_cast<uint32_t>(pIn[3]) << 24;
}

void StoreVector(uint8_t *pOut, const Vector &vec)
{
	for (int i = 0; i < 3; ++i)
		StoreUInt32(pOut + 4 * i, std::bit_cast<uint32_t>(vec[i]));
}

Vector LoadVector(const uint8_t *pIn)
{
	return Vector(std::bit_cast<float>(LoadUInt32(pIn)), std::bit_cast<float>(LoadUInt32(pIn + 4)),
				  std::bit_cast<float>(LoadUInt32(pIn + 8)));
}
} // namespace

void CScratchPadWriter::PutUInt32(uint32_t nValue)
{
	uint8_t bytes[4];
	StoreUInt32(bytes, nValue);
	PutBytes(bytes, sizeof(bytes));
}

void CScratchPadWriter::PutFloat(float flValue)
{
	// The bit pattern is stored, not a converted value, so negative zero and NaNs survive.
	PutUInt32(std::bit_cast<uint32_t>(flValue));
}

void CScratchPadWriter::PutVector(const Vector &vec)
{
	for (int i = 0; i < 3; ++i)
		PutFloat(vec[i]);
}

void CScratchPadWriter::PutBytes(const void *pData, size_t nBytes)
{
	const uint8_t *pBytes = static_cast<const uint8_t *>(pData);
	// The source must not lie inside m_Bytes itself, as vector's insert forbids that.
	m_Bytes.insert(m_Bytes.end(), pBytes, pBytes + nBytes);
}

void CScratchPadWriter::PutVertex(const ScratchPadVertex &vertex)
{
	// The order fixes the offsets GetVertex reads: position at 0, colour at 12, alpha at 24, 28
	// bytes in all.
	PutVector(vertex.m_vecPos);
	PutVector(vertex.m_vecColour);
	PutFloat(vertex.m_flAlpha);
}

void CScratchPadWriter::PutTextParams(const ScratchPadTextParams &params)
{
	uint8_t bytes[SCRATCHPAD_TEXTPARAMS_BYTES] = {};
	StoreVector(bytes + TEXT_COLOUR, params.m_vecColour);
	StoreUInt32(bytes + TEXT_ALPHA, std::bit_cast<uint32_t>(params.m_flAlpha));
	bytes[TEXT_FLAG_A] = params.m_bFlagA;
	bytes[TEXT_FLAG_B] = params.m_bFlagB;
	StoreVector(bytes + TEXT_POS, params.m_vecPos);
	bytes[TEXT_FLAG_C] = params.m_bFlagC;
	StoreVector(bytes + TEXT_SECOND, params.m_vecSecond);
	bytes[TEXT_FLAG_D] = params.m_bFlagD;
	StoreUInt32(bytes + TEXT_LETTER_SIZE, std::bit_cast<uint32_t>(params.m_flLetterSize));
	PutBytes(bytes, sizeof(bytes));
}

bool CScratchPadReader::GetBytes(void *pOut, size_t nBytes)
{
	// Checked before anything changes, so a failed read consumes nothing; asking for exactly the
	// remaining bytes succeeds.
	if (nBytes > m_nRemaining)
		return false;
	if (nBytes)
		memcpy(pOut, m_pData, nBytes);
	m_pData += nBytes;
	m_nRemaining -= nBytes;
	return true;
}

bool CScratchPadReader::GetByte(uint8_t &nValue)
{
	return GetBytes(&nValue, 1);
}

bool CScratchPadReader::GetUInt32(uint32_t &nValue)
{
	uint8_t bytes[4];
	if (!GetBytes(bytes, sizeof(bytes)))
		return false;
	nValue = LoadUInt32(bytes);
	return true;
}

bool CScratchPadReader::GetFloat(float &flValue)
{
	uint32_t nBits;
	if (!GetUInt32(nBits))
		return false;
	flValue = std::bit_cast<float>(nBits);
	return true;
}

bool CScratchPadReader::GetVector(Vector &vec)
{
	uint8_t bytes[12];
	if (!GetBytes(bytes, sizeof(bytes)))
		return false;
	vec = LoadVector(bytes);
	return true;
}

bool CScratchPadReader::GetVertex(ScratchPadVertex &vertex)
{
	// The record is fetched as one block, so short input cannot leave a half-filled vertex or a
	// position in its middle.
	uint8_t bytes[SCRATCHPAD_VERTEX_BYTES];
	if (!GetBytes(bytes, sizeof(bytes)))
		return false;
	vertex.m_vecPos = LoadVector(bytes);
	vertex.m_vecColour = LoadVector(bytes + 12);
	vertex.m_flAlpha = std::bit_cast<float>(LoadUInt32(bytes + 24));
	return true;
}

bool CScratchPadReader::GetTextParams(ScratchPadTextParams &params)
{
	uint8_t bytes[SCRATCHPAD_TEXTPARAMS_BYTES];
	if (!GetBytes(bytes, sizeof(bytes)))
		return false;
	params.m_vecColour = LoadVector(bytes + TEXT_COLOUR);
	params.m_flAlpha = std::bit_cast<float>(LoadUInt32(bytes + TEXT_ALPHA));
	// Any non-zero byte counts as true, though the writer stores only 0 or 1.
	params.m_bFlagA = bytes[TEXT_FLAG_A] != 0;
	params.m_bFlagB = bytes[TEXT_FLAG_B] != 0;
	params.m_vecPos = LoadVector(bytes + TEXT_POS);
	params.m_bFlagC = bytes[TEXT_FLAG_C] != 0;
	params.m_vecSecond = LoadVector(bytes + TEXT_SECOND);
	params.m_bFlagD = bytes[TEXT_FLAG_D] != 0;
	params.m_flLetterSize = std::bit_cast<float>(LoadUInt32(bytes + TEXT_LETTER_SIZE));
	return true;
}
