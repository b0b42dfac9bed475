// CBitWriter and CBitReader: a stream of bits over a byte buffer the caller owns,
// in the wire format the server and client share (least significant bit first).
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace bitbuf
{
// The masks the field writes and reads use: for a start bit s and a bit count n,
// the bits of a 32-bit word outside the field [s, s+n); and the n low bits.
struct CMaskTables
{
	uint32_t m_WriteMasks[32][33];
	uint32_t m_LowMasks[33];
};

constexpr CMaskTables BuildMaskTables()
{
	CMaskTables tables{};
	for (int n = 0; n <= 32; ++n)
		tables.m_LowMasks[n] = n == 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
	for (int s = 0; s < 32; ++s)
	{
		for (int n = 0; n <= 32; ++n)
		{
			uint32_t below = tables.m_LowMasks[s];
			uint32_t above = s + n < 32 ? ~tables.m_LowMasks[s + n] : 0u;
			tables.m_WriteMasks[s][n] = below | above;
		}
	}
	return tables;
}

inline constexpr CMaskTables g_MaskTables = BuildMaskTables();

// True when n bits from bit iCur do not fit in nSize bits (or iCur is before the start).
inline bool RangeOverflows(int iCur, int nBits, int nSize)
{
	return iCur < 0 || nBits > nSize - iCur;
}

// The little-endian 32-bit word iWord of a buffer of nBytes bytes. A word that
// runs past the end is read from the bytes that exist, the rest as zeros, so a
// buffer whose size is not a multiple of 4 is never read outside.
inline uint32_t LoadWord(const uint8_t *pData, int nBytes, int iWord)
{
	int iByte = iWord << 2;
	uint32_t word = 0;
	if (iByte + 4 <= nBytes)
	{
		memcpy(&word, pData + iByte, 4);
		if constexpr (std::endian::native == std::endian::big)
			word = __builtin_bswap32(word);
		return word;
	}
	for (int i = 0; iByte + i < nBytes; ++i)
		word |= static_cast<uint32_t>(pData[iByte + i]) << (i * 8);
	return word;
}

// Stores a word where LoadWord read it, writing only the bytes that exist.
inline void StoreWord(uint8_t *pData, int nBytes, int iWord, uint32_t word)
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
} // namespace bitbuf

// Coordinates: a 14-bit integer part (stored minus one) and a 5-bit fraction in
// units of 1/32. Normals: an 11-bit magnitude in units of 1/2047.
inline constexpr int COORD_INTEGER_BITS = 14;
inline constexpr int COORD_FRACTIONAL_BITS = 5;
inline constexpr int COORD_DENOMINATOR = 1 << COORD_FRACTIONAL_BITS;
inline constexpr float COORD_RESOLUTION = 1.0f / COORD_DENOMINATOR;
inline constexpr int NORMAL_FRACTIONAL_BITS = 11;
inline constexpr int NORMAL_DENOMINATOR = (1 << NORMAL_FRACTIONAL_BITS) - 1;
inline constexpr float NORMAL_RESOLUTION = 1.0f / NORMAL_DENOMINATOR;

// A handler the owner of the bit buffers may install; nothing calls it but
// CallBitBufferErrorHandler.
using BitBufferErrorHandler_t = void (*)();
void SetBitBufferErrorHandler(BitBufferErrorHandler_t handler);
void CallBitBufferErrorHandler();

class CBitReader;

// Writes fields into the caller's bytes. Any write that does not fit sets the
// overflowed flag and leaves the bytes as they were; callers test it at the end.
class CBitWriter
{
public:
	CBitWriter();
	// nBits -1 means nBytes * 8; a larger count than the bytes hold is cut to them.
	CBitWriter(void *pData, int nBytes, int nBits = -1);
	CBitWriter(const char *pszDebugName, void *pData, int nBytes, int nBits = -1);

	void StartWriting(void *pData, int nBytes, int iStartBit = 0, int nBits = -1);
	void Reset();

	bool IsOverflowed() const { return m_bOverflow; }
	void SetOverflowed() { m_bOverflow = true; }
	// Sets the overflowed flag when nBits more would not fit; does not move.
	bool CheckForOverflow(int nBits);
	// Moves to a bit without any check; the next write checks the position.
	void SeekToBit(int iBit) { m_iCurBit = iBit; }

	const char *GetDebugName() const { return m_pszDebugName; }
	void SetDebugName(const char *pszName) { m_pszDebugName = pszName; }
	bool GetAssertOnOverflow() const { return m_bAssertOnOverflow; }
	void SetAssertOnOverflow(bool bAssert) { m_bAssertOnOverflow = bAssert; }

	uint8_t *GetData() const { return m_pData; }
	int GetNumBitsWritten() const { return m_iCurBit; }
	int GetNumBytesWritten() const { return (m_iCurBit + 7) >> 3; }
	int GetNumBitsLeft() const { return m_nDataBits - m_iCurBit; }
	int GetMaxNumBits() const { return m_nDataBits; }

	// nBits is 1..32 for the field writes and reads of both classes.
	inline bool WriteUnsignedBits(unsigned int value, int nBits);
	inline bool WriteSignedBits(int value, int nBits);
	bool WriteInteger(int value, int nBits, bool bSigned);
	inline void WriteBit(int bit);
	// Ignores an earlier overflow; a bit past the end sets it and changes nothing.
	inline void WriteBitUnchecked(int bit);

	bool WriteUInt8(unsigned int value) { return WriteUnsignedBits(value, 8); }
	bool WriteUInt16(unsigned int value) { return WriteUnsignedBits(value, 16); }
	bool WriteUInt32(unsigned int value) { return WriteUnsignedBits(value, 32); }
	bool WriteInt8(int value) { return WriteSignedBits(value, 8); }
	bool WriteShort(int value) { return WriteSignedBits(value, 16); }
	bool WriteInt32(int value) { return WriteSignedBits(value, 32); }
	bool WriteFloat(float value) { return WriteUnsignedBits(std::bit_cast<uint32_t>(value), 32); }

	bool WriteAngle(float flAngle, int nBits);
	bool WriteCoord(float flValue);
	bool WriteVectorCoord(const Vector &vec);
	bool WriteAngles(const QAngle &angles);
	bool WriteNormal(float flValue);
	bool WriteVectorNormal(const Vector &vec);
	bool WriteVariableLength(unsigned int value);
	// Null writes an empty text (one zero character).
	bool WriteString(const char *pszText);
	bool WriteRawBits(const void *pIn, int nBits);
	bool WriteBytes(const void *pIn, int nBytes);
	// Moves nBits from the reader; false when either side overflowed.
	bool CopyBitsFrom(CBitReader &reader, int nBits);

private:
	inline bool Overflow();

	uint8_t *m_pData;
	int m_nDataBytes;
	int m_nDataBits;
	int m_iCurBit;
	bool m_bOverflow;
	bool m_bAssertOnOverflow;
	const char *m_pszDebugName;
};

// Reads fields back. A read that does not fit sets the overflowed flag and gives
// 0; the reader never touches memory outside the bytes it was given.
class CBitReader
{
public:
	CBitReader();
	CBitReader(const void *pData, int nBytes, int nBits = -1);
	CBitReader(const char *pszDebugName, const void *pData, int nBytes, int nBits = -1);

	void StartReading(const void *pData, int nBytes, int iStartBit = 0, int nBits = -1);
	void Reset();

	bool IsOverflowed() const { return m_bOverflow; }
	void SetOverflowed() { m_bOverflow = true; }
	bool CheckForOverflow(int nBits);
	// Outside 0..size sets the overflowed flag, moves to the end and returns false.
	bool Seek(int iBit);

	const char *GetDebugName() const { return m_pszDebugName; }
	void SetDebugName(const char *pszName) { m_pszDebugName = pszName; }
	bool GetAssertOnOverflow() const { return m_bAssertOnOverflow; }
	void SetAssertOnOverflow(bool bAssert) { m_bAssertOnOverflow = bAssert; }

	const uint8_t *GetBasePointer() const { return m_pData; }
	int GetNumBitsRead() const { return m_iCurBit; }
	int GetNumBytesRead() const { return (m_iCurBit + 7) >> 3; }
	int GetNumBitsLeft() const { return m_nDataBits - m_iCurBit; }
	int GetNumBytesLeft() const { return GetNumBitsLeft() >> 3; }
	int GetMaxNumBits() const { return m_nDataBits; }

	inline unsigned int ReadUnsignedBits(int nBits);
	inline int ReadSignedBits(int nBits);
	int ReadInteger(int nBits, bool bSigned);
	inline int ReadBit();
	// Ignores an earlier overflow; a bit past the end sets it and reads 0.
	inline int ReadBitUnchecked();
	// The next nBits (bits past the end as 0) without moving or changing the flag.
	unsigned int PeekBits(int nBits);

	unsigned int ReadUInt8() { return ReadUnsignedBits(8); }
	unsigned int ReadUInt16() { return ReadUnsignedBits(16); }
	unsigned int ReadUInt32() { return ReadUnsignedBits(32); }
	int ReadInt8() { return ReadSignedBits(8); }
	int ReadShort() { return ReadSignedBits(16); }
	int ReadInt32() { return ReadSignedBits(32); }
	float ReadFloat() { return std::bit_cast<float>(static_cast<uint32_t>(ReadUnsignedBits(32))); }

	float ReadAngle(int nBits);
	float ReadCoord();
	void ReadVectorCoord(Vector &vec);
	void ReadAngles(QAngle &angles);
	float ReadNormal();
	void ReadVectorNormal(Vector &vec);
	unsigned int ReadVariableLength();
	// Reads up to a zero character (or a line feed when bStopAtLineFeed); stores at
	// most maxLen-1 characters and terminates. False on overflow or a cut text.
	bool ReadString(char *pszOut, int maxLen, bool bStopAtLineFeed = false);
	// The text read as a new[] copy the caller delete[]s; *pbFailed tells whether
	// ReadString failed.
	char *ReadStringCopy(bool *pbFailed = nullptr);
	bool ReadRawBits(void *pOut, int nBits);
	bool ReadBytes(void *pOut, int nBytes);

	// Cuts nBits at iStartBit out of the buffer, moving the rest down, and returns
	// to iStartBit. The reader must be over memory the caller may write.
	void RemoveBits(int iStartBit, int nBits);

private:
	inline void Overflow();

	const uint8_t *m_pData;
	int m_nDataBytes;
	int m_nDataBits;
	int m_iCurBit;
	bool m_bOverflow;
	bool m_bAssertOnOverflow;
	const char *m_pszDebugName;
};

inline bool CBitWriter::Overflow()
{
	m_bOverflow = true;
	m_iCurBit = m_nDataBits;
	return false;
}

inline bool CBitWriter::WriteUnsignedBits(unsigned int value, int nBits)
{
	int iCurBit = m_iCurBit;
	if (bitbuf::RangeOverflows(iCurBit, nBits, m_nDataBits))
		return Overflow();

	// The members are read before the stores: a store through the byte pointer
	// could otherwise make the compiler read them again.
	uint8_t *pData = m_pData;
	int nBytes = m_nDataBytes;
	bool bOverflow = m_bOverflow;
	m_iCurBit = iCurBit + nBits;

	const bitbuf::CMaskTables &masks = bitbuf::g_MaskTables;
	value &= masks.m_LowMasks[nBits];
	int iStart = iCurBit & 31;
	int iWord = iCurBit >> 5;

	uint32_t word = bitbuf::LoadWord(pData, nBytes, iWord);
	word = (word & masks.m_WriteMasks[iStart][nBits]) | (value << iStart);
	bitbuf::StoreWord(pData, nBytes, iWord, word);

	int nSpill = iStart + nBits - 32;
	if (nSpill > 0)
	{
		uint32_t next = bitbuf::LoadWord(pData, nBytes, iWord + 1);
		next = (next & masks.m_WriteMasks[0][nSpill]) | (value >> (32 - iStart));
		bitbuf::StoreWord(pData, nBytes, iWord + 1, next);
	}
	return !bOverflow;
}

inline bool CBitWriter::WriteSignedBits(int value, int nBits)
{
	uint32_t field = static_cast<uint32_t>(value) & bitbuf::g_MaskTables.m_LowMasks[nBits - 1];
	if (value < 0)
		field |= 1u << (nBits - 1);
	return WriteUnsignedBits(field, nBits);
}

inline void CBitWriter::WriteBit(int bit)
{
	if (!m_bOverflow)
		WriteBitUnchecked(bit);
}

inline void CBitWriter::WriteBitUnchecked(int bit)
{
	if (bitbuf::RangeOverflows(m_iCurBit, 1, m_nDataBits))
	{
		m_bOverflow = true;
		return;
	}
	uint8_t &byte = m_pData[m_iCurBit >> 3];
	uint8_t mask = static_cast<uint8_t>(1u << (m_iCurBit & 7));
	byte = static_cast<uint8_t>(bit ? (byte | mask) : (byte & ~mask));
	++m_iCurBit;
}

inline void CBitReader::Overflow()
{
	m_bOverflow = true;
	m_iCurBit = m_nDataBits;
}

inline unsigned int CBitReader::ReadUnsignedBits(int nBits)
{
	if (bitbuf::RangeOverflows(m_iCurBit, nBits, m_nDataBits))
	{
		Overflow();
		return 0;
	}

	int iStart = m_iCurBit & 31;
	int iWord = m_iCurBit >> 5;
	m_iCurBit += nBits;

	int iByte = iWord << 2;
	if (iByte + 8 <= m_nDataBytes)
	{
		uint64_t pair;
		memcpy(&pair, m_pData + iByte, 8);
		return static_cast<uint32_t>(pair >> iStart) & bitbuf::g_MaskTables.m_LowMasks[nBits];
	}
	uint32_t value = bitbuf::LoadWord(m_pData, m_nDataBytes, iWord) >> iStart;
	if (iStart + nBits > 32)
		value |= bitbuf::LoadWord(m_pData, m_nDataBytes, iWord + 1) << (32 - iStart);
	return value & bitbuf::g_MaskTables.m_LowMasks[nBits];
}

inline int CBitReader::ReadSignedBits(int nBits)
{
	// Moving the sign bit to the top of the word makes the arithmetic shift back
	// add -2^(nBits-1) when it is set.
	uint32_t field = ReadUnsignedBits(nBits);
	int nShift = 32 - nBits;
	return static_cast<int32_t>(field << nShift) >> nShift;
}

inline int CBitReader::ReadBit()
{
	return m_bOverflow ? 0 : ReadBitUnchecked();
}

inline int CBitReader::ReadBitUnchecked()
{
	if (bitbuf::RangeOverflows(m_iCurBit, 1, m_nDataBits))
	{
		m_bOverflow = true;
		return 0;
	}
	int bit = (m_pData[m_iCurBit >> 3] >> (m_iCurBit & 7)) & 1;
	++m_iCurBit;
	return bit;
}
