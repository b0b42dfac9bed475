// CBitWriter and CBitReader: a stream of bits over a byte buffer the caller owns,
// in the wire format the server and client share (least significant bit first).
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace bitbuf
{
// True when n bits from bit iCur do not fit in nSize bits (or iCur is before the start).
inline bool RangeOverflows(int iCur, int nBits, int nSize)
{
	return iCur < 0 || nBits > nSize - iCur;
}

// Eight bytes as a little-endian 64-bit word, and back.
inline uint64_t LoadWord64(const uint8_t *pBytes)
{
	uint64_t word;
	memcpy(&word, pBytes, 8);
	if constexpr (std::endian::native == std::endian::big)
		word = __builtin_bswap64(word);
	return word;
}

inline void StoreWord64(uint8_t *pBytes, uint64_t word)
{
	if constexpr (std::endian::native == std::endian::big)
		word = __builtin_bswap64(word);
	memcpy(pBytes, &word, 8);
}

// The n low bits of a 64-bit word (n 0..32).
constexpr uint64_t LowMask(int nBits)
{
	return (uint64_t{1} << nBits) - 1u;
}

// True when bit iCur is inside a buffer of nSize bits with at least nRoom bits
// from it to the end: one comparison, as a position before the start becomes a
// number larger than any size.
inline bool HasRoom(int iCur, int nSize, int nRoom)
{
	return int64_t{static_cast<uint32_t>(iCur)} + nRoom <= nSize;
}

// Stores the n low bits of a value (n 0..32) at bit iBit, changing no other bit,
// when the two aligned 64-bit words from the one holding iBit are in the buffer:
// it reads, masks and writes that word, and the next one when the field crosses
// into it. As every field uses the same aligned words, the processor hands each
// stored word straight to the next field's read, which it cannot do for
// overlapping words at other offsets.
inline void StoreBits(uint8_t *pData, int iBit, uint32_t value, int nBits)
{
	uint32_t uBit = static_cast<uint32_t>(iBit);
	uint64_t lowMask = LowMask(nBits);
	uint64_t field = value & lowMask;
	uint8_t *pWord = pData + ((uBit >> 6) << 3);
	uint32_t iStart = uBit & 63;
	uint64_t word = LoadWord64(pWord);
	StoreWord64(pWord, (word & ~(lowMask << iStart)) | (field << iStart));
	if (iStart > 64u - static_cast<uint32_t>(nBits))
	{
		uint64_t next = LoadWord64(pWord + 8);
		StoreWord64(pWord + 8, (next & ~LowMask(static_cast<int>(iStart) + nBits - 64)) | (field >> (64 - iStart)));
	}
}

// The n bits (n 0..32) at bit iBit when the eight bytes from the one holding it
// are in the buffer: one 64-bit read.
inline uint32_t LoadBits(const uint8_t *pData, int iBit, int nBits)
{
	uint32_t uBit = static_cast<uint32_t>(iBit);
	return static_cast<uint32_t>((LoadWord64(pData + (uBit >> 3)) >> (uBit & 7)) & LowMask(nBits));
}

// 128 bits left from a field's first bit cover the two aligned 64-bit words
// StoreBits may touch; 64 bits cover the eight bytes LoadBits reads.
inline constexpr int STORE_ROOM_BITS = 128;
inline constexpr int LOAD_ROOM_BITS = 64;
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
	// The checked and careful form of WriteUnsignedBits for the end of the buffer.
	bool WriteUnsignedBitsNearEnd(unsigned int value, int nBits);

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
	// The checked and careful form of ReadUnsignedBits for the end of the buffer.
	unsigned int ReadUnsignedBitsNearEnd(int nBits);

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
	if (!bitbuf::HasRoom(iCurBit, m_nDataBits, bitbuf::STORE_ROOM_BITS)) [[unlikely]]
		return WriteUnsignedBitsNearEnd(value, nBits);

	bool bOverflow = m_bOverflow;
	bitbuf::StoreBits(m_pData, iCurBit, value, nBits);
	// Stored after the bytes: a store through the byte pointer could otherwise
	// make the compiler read the position again for the next field.
	m_iCurBit = iCurBit + nBits;
	return !bOverflow;
}

inline bool CBitWriter::WriteSignedBits(int value, int nBits)
{
	uint32_t field = static_cast<uint32_t>(value) & static_cast<uint32_t>(bitbuf::LowMask(nBits - 1));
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
	int iCurBit = m_iCurBit;
	if (bitbuf::HasRoom(iCurBit, m_nDataBits, bitbuf::STORE_ROOM_BITS)) [[likely]]
	{
		bitbuf::StoreBits(m_pData, iCurBit, bit ? 1u : 0u, 1);
		m_iCurBit = iCurBit + 1;
		return;
	}
	if (bitbuf::RangeOverflows(iCurBit, 1, m_nDataBits))
	{
		m_bOverflow = true;
		return;
	}
	uint8_t &byte = m_pData[iCurBit >> 3];
	uint8_t mask = static_cast<uint8_t>(1u << (iCurBit & 7));
	byte = static_cast<uint8_t>(bit ? (byte | mask) : (byte & ~mask));
	m_iCurBit = iCurBit + 1;
}

inline void CBitReader::Overflow()
{
	m_bOverflow = true;
	m_iCurBit = m_nDataBits;
}

inline unsigned int CBitReader::ReadUnsignedBits(int nBits)
{
	int iCurBit = m_iCurBit;
	if (!bitbuf::HasRoom(iCurBit, m_nDataBits, bitbuf::LOAD_ROOM_BITS)) [[unlikely]]
		return ReadUnsignedBitsNearEnd(nBits);
	m_iCurBit = iCurBit + nBits;
	return bitbuf::LoadBits(m_pData, iCurBit, nBits);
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
