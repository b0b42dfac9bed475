// CBitWriter and CBitReader: a stream of bits over a byte buffer the caller owns,
// in the wire format the server and client share (least significant bit first).
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace bitbuf
{
// True when n bits from bit iCur do not fit in nSize bits (or iCur is before the start).
inline bool RangeOverflows(int iCur, int nBits, int nSize)
{
	return iCur < 0 || nBits > nSize - iCur;
}

// Eight bytes as a little-endian 64-bit word, and back. Bytes around a field may
// never have been set (a fresh buffer on the stack): a writer keeps them as they
// are and a reader masks them off, so reading them is intended.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
inline uint64_t LoadWord64(const uint8_t *pBytes)
{
	uint64_t word;
	memcpy(&word, pBytes, 8);
	if constexpr (std::endian::native == std::endian::big)
		word = __builtin_bswap64(word);
	return word;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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

// The aligned 64-bit word holding bit iBit (iBit not negative).
inline uint8_t *WordHolding(uint8_t *pData, int iBit)
{
	return pData + (static_cast<size_t>(static_cast<uint32_t>(iBit) >> 6) << 3);
}

// Stores the n low bits of a value (n 0..32) at bit iBit into the aligned 64-bit
// word holding it, whose bytes are given as word (the writer keeps them, so the
// field needs no read of memory). Every bit but the field's keeps its value. When
// the field reaches the next word, it goes there too, read from memory. Returns
// the word holding bit iBit + n. The two words must be in the buffer.
inline uint64_t StoreBits(uint8_t *pData, int iBit, uint64_t word, uint32_t value, int nBits)
{
	uint32_t uBit = static_cast<uint32_t>(iBit);
	uint32_t uEnd = uBit + static_cast<uint32_t>(nBits);
	uint64_t lowMask = LowMask(nBits);
	uint64_t field = value & lowMask;
	size_t iWord = uBit >> 6;
	word = (word & ~(lowMask << (uBit & 63))) | (field << (uBit & 63));
	StoreWord64(pData + iWord * 8, word);
	if ((uBit ^ uEnd) < 64)
		return word;
	// The part past this word (none when the field ends on its last bit): the
	// field shifted right by 64 less its start in the word.
	uint64_t next = LoadWord64(pData + iWord * 8 + 8);
	next = (next & ~LowMask(static_cast<int>(uEnd & 63))) | (field >> ((0u - uBit) & 63));
	StoreWord64(pData + iWord * 8 + 8, next);
	return next;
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

// The usable size of a buffer: never more bits than its bytes hold.
inline void ClampSizes(int nBytes, int nBits, int &nDataBytes, int &nDataBits)
{
	nDataBytes = nBytes < 0 ? 0 : (nBytes > INT_MAX / 8 ? INT_MAX / 8 : nBytes);
	int nMaxBits = nDataBytes * 8;
	nDataBits = (nBits < 0 || nBits > nMaxBits) ? nMaxBits : nBits;
}

// Truncation toward zero that stays defined for values no field can hold (huge,
// infinite or not a number); such values are not encoded correctly anyway.
inline int64_t TruncateToInt64(double value)
{
	constexpr double LIMIT = 4611686018427387904.0; // 2^62
	if (!(value > -LIMIT && value < LIMIT))
		return 0;
	return static_cast<int64_t>(value);
}

inline int64_t Magnitude(int64_t value)
{
	return value < 0 ? -value : value;
}

// The careful forms of the field store and load for the end of a buffer of
// nBytes bytes and nSize bits: they touch only bytes that exist. The store
// returns the bit after the field, the load the field; both give nothing when
// the field does not fit.
std::optional<int> StoreBitsNearEnd(uint8_t *pData, int nBytes, int nSize, int iBit, uint32_t value, int nBits);
std::optional<uint32_t> LoadBitsNearEnd(const uint8_t *pData, int nBytes, int nSize, int iBit, int nBits);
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

namespace bitbuf
{
// A signed integer as the n bits (n 1..32) it is sent in: its low n - 1 bits and the sign on top.
inline uint32_t SignedField(int value, int nBits)
{
	uint32_t field = static_cast<uint32_t>(value) & static_cast<uint32_t>(LowMask(nBits - 1));
	if (value < 0)
		field |= 1u << (nBits - 1);
	return field;
}

// A coordinate as the one field it is sent in (nBits set to 2 .. 22): a bit
// each for an integer and a fraction present, then, when either is, the sign,
// the integer part less one and the fraction.
inline uint32_t CoordField(float flValue, int &nBits)
{
	int64_t intPart = TruncateToInt64(std::fabs(flValue));
	int64_t fractPart = Magnitude(TruncateToInt64(static_cast<double>(flValue) * COORD_DENOMINATOR)) % COORD_DENOMINATOR;
	uint32_t field = (intPart != 0 ? 1u : 0u) | (fractPart != 0 ? 2u : 0u);
	nBits = 2;
	if (intPart || fractPart)
	{
		field |= flValue <= -COORD_RESOLUTION ? 4u : 0u;
		nBits = 3;
		if (intPart)
		{
			field |= (static_cast<uint32_t>(intPart - 1) & static_cast<uint32_t>(LowMask(COORD_INTEGER_BITS))) << nBits;
			nBits += COORD_INTEGER_BITS;
		}
		if (fractPart)
		{
			field |= static_cast<uint32_t>(fractPart) << nBits;
			nBits += COORD_FRACTIONAL_BITS;
		}
	}
	return field;
}
} // namespace bitbuf

// A handler the owner of the bit buffers may install; nothing calls it but
// CallBitBufferErrorHandler.
using BitBufferErrorHandler_t = void (*)();
void SetBitBufferErrorHandler(BitBufferErrorHandler_t handler);
void CallBitBufferErrorHandler();

class CBitReader;

// Writes fields into the caller's bytes. Any write that does not fit sets the
// overflowed flag and leaves the bytes as they were; callers test it at the end.
// The writer keeps the 64-bit word it is writing in, read from the buffer when it
// starts, moves or reaches that word: a write stores the word without reading it
// again, so bits of that word past the current bit keep the value they had then.
class CBitWriter
{
public:
	CBitWriter() = default;
	// nBits -1 means nBytes * 8; a larger count than the bytes hold is cut to them.
	CBitWriter(void *pData, int nBytes, int nBits = -1) { StartWriting(pData, nBytes, 0, nBits); }
	CBitWriter(const char *pszDebugName, void *pData, int nBytes, int nBits = -1) : CBitWriter(pData, nBytes, nBits)
	{
		m_pszDebugName = pszDebugName;
	}

	inline void StartWriting(void *pData, int nBytes, int iStartBit = 0, int nBits = -1);
	void Reset()
	{
		m_bOverflow = false;
		SeekToBit(0);
	}

	bool IsOverflowed() const { return m_bOverflow; }
	void SetOverflowed() { m_bOverflow = true; }
	// Sets the overflowed flag when nBits more would not fit; does not move.
	bool CheckForOverflow(int nBits);
	// Moves to a bit without any check; the next write checks the position.
	inline void SeekToBit(int iBit);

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
	inline bool WriteCoord(float flValue);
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
	// Writes n bits (0..32) at the current bit when the words there are in the buffer.
	inline void PutBits(uint32_t value, int nBits);
	// Writes n bits (1..32) at the current bit, checked, wherever it is.
	inline bool PutBitsChecked(uint32_t value, int nBits);

	uint8_t *m_pData = nullptr;
	int m_nDataBytes = 0;
	int m_nDataBits = -1;
	int m_iCurBit = 0;
	bool m_bOverflow = false;
	bool m_bAssertOnOverflow = true;
	const char *m_pszDebugName = nullptr;
	// The aligned 64-bit word holding the current bit, whenever that word and the
	// next one are in the buffer (where the fast path writes).
	uint64_t m_uCurWord = 0;
};

// Reads fields back. A read that does not fit sets the overflowed flag and gives
// 0; the reader never touches memory outside the bytes it was given.
class CBitReader
{
public:
	CBitReader() = default;
	CBitReader(const void *pData, int nBytes, int nBits = -1) { StartReading(pData, nBytes, 0, nBits); }
	CBitReader(const char *pszDebugName, const void *pData, int nBytes, int nBits = -1) : CBitReader(pData, nBytes, nBits)
	{
		m_pszDebugName = pszDebugName;
	}

	void StartReading(const void *pData, int nBytes, int iStartBit = 0, int nBits = -1)
	{
		m_pData = static_cast<const uint8_t *>(pData);
		bitbuf::ClampSizes(nBytes, nBits, m_nDataBytes, m_nDataBits);
		m_iCurBit = iStartBit;
		m_bOverflow = false;
	}
	void Reset()
	{
		m_iCurBit = 0;
		m_bOverflow = false;
	}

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
	// Reads n bits (1..32) at the current bit, checked, wherever it is.
	inline unsigned int TakeBitsChecked(int nBits);

	const uint8_t *m_pData = nullptr;
	int m_nDataBytes = 0;
	int m_nDataBits = -1;
	int m_iCurBit = 0;
	bool m_bOverflow = false;
	bool m_bAssertOnOverflow = true;
	const char *m_pszDebugName = nullptr;
};

inline void CBitWriter::StartWriting(void *pData, int nBytes, int iStartBit, int nBits)
{
	m_pData = static_cast<uint8_t *>(pData);
	bitbuf::ClampSizes(nBytes, nBits, m_nDataBytes, m_nDataBits);
	m_bOverflow = false;
	SeekToBit(iStartBit);
}

inline void CBitWriter::SeekToBit(int iBit)
{
	m_iCurBit = iBit;
	if (bitbuf::HasRoom(iBit, m_nDataBits, bitbuf::STORE_ROOM_BITS))
		m_uCurWord = bitbuf::LoadWord64(bitbuf::WordHolding(m_pData, iBit));
}

inline bool CBitWriter::Overflow()
{
	m_bOverflow = true;
	m_iCurBit = m_nDataBits;
	return false;
}

inline void CBitWriter::PutBits(uint32_t value, int nBits)
{
	int iCurBit = m_iCurBit;
	uint64_t word = bitbuf::StoreBits(m_pData, iCurBit, m_uCurWord, value, nBits);
	// Kept after the bytes are stored: a store through the byte pointer could
	// otherwise make the compiler read them again for the next field.
	m_uCurWord = word;
	m_iCurBit = iCurBit + nBits;
}

inline bool CBitWriter::PutBitsChecked(uint32_t value, int nBits)
{
	bool bOverflow = m_bOverflow;
	if (bitbuf::HasRoom(m_iCurBit, m_nDataBits, bitbuf::STORE_ROOM_BITS)) [[likely]]
	{
		PutBits(value, nBits);
		return !bOverflow;
	}
	std::optional<int> iNextBit = bitbuf::StoreBitsNearEnd(m_pData, m_nDataBytes, m_nDataBits, m_iCurBit, value, nBits);
	if (!iNextBit)
		return Overflow();
	m_iCurBit = *iNextBit;
	return !bOverflow;
}

inline bool CBitWriter::WriteUnsignedBits(unsigned int value, int nBits)
{
	return PutBitsChecked(value, nBits);
}

inline bool CBitWriter::WriteSignedBits(int value, int nBits)
{
	return PutBitsChecked(bitbuf::SignedField(value, nBits), nBits);
}

inline void CBitWriter::WriteBit(int bit)
{
	if (!m_bOverflow)
		WriteBitUnchecked(bit);
}

inline void CBitWriter::WriteBitUnchecked(int bit)
{
	// A bit past the end sets the flag without moving, unlike a wider field.
	if (bitbuf::HasRoom(m_iCurBit, m_nDataBits, bitbuf::STORE_ROOM_BITS)) [[likely]]
		PutBits(bit ? 1u : 0u, 1);
	else if (std::optional<int> iNextBit = bitbuf::StoreBitsNearEnd(m_pData, m_nDataBytes, m_nDataBits, m_iCurBit, bit ? 1u : 0u, 1))
		m_iCurBit = *iNextBit;
	else
		m_bOverflow = true;
}

inline bool CBitWriter::WriteCoord(float flValue)
{
	int nBits = 0;
	uint32_t field = bitbuf::CoordField(flValue, nBits);
	return WriteUnsignedBits(field, nBits);
}

inline void CBitReader::Overflow()
{
	m_bOverflow = true;
	m_iCurBit = m_nDataBits;
}

inline unsigned int CBitReader::TakeBitsChecked(int nBits)
{
	int iCurBit = m_iCurBit;
	if (bitbuf::HasRoom(iCurBit, m_nDataBits, bitbuf::LOAD_ROOM_BITS)) [[likely]]
	{
		m_iCurBit = iCurBit + nBits;
		return bitbuf::LoadBits(m_pData, iCurBit, nBits);
	}
	std::optional<uint32_t> value = bitbuf::LoadBitsNearEnd(m_pData, m_nDataBytes, m_nDataBits, iCurBit, nBits);
	if (!value)
	{
		Overflow();
		return 0;
	}
	m_iCurBit = iCurBit + nBits;
	return *value;
}

inline unsigned int CBitReader::ReadUnsignedBits(int nBits)
{
	return TakeBitsChecked(nBits);
}

inline int CBitReader::ReadSignedBits(int nBits)
{
	// Moving the sign bit to the top of the word makes the arithmetic shift back
	// add -2^(nBits-1) when it is set.
	uint32_t field = TakeBitsChecked(nBits);
	int nShift = 32 - nBits;
	return static_cast<int32_t>(field << nShift) >> nShift;
}

inline int CBitReader::ReadBit()
{
	return m_bOverflow ? 0 : ReadBitUnchecked();
}

inline int CBitReader::ReadBitUnchecked()
{
	// A bit past the end sets the flag and reads 0 without moving.
	int iCurBit = m_iCurBit;
	if (bitbuf::HasRoom(iCurBit, m_nDataBits, bitbuf::LOAD_ROOM_BITS)) [[likely]]
	{
		m_iCurBit = iCurBit + 1;
		return static_cast<int>(bitbuf::LoadBits(m_pData, iCurBit, 1));
	}
	std::optional<uint32_t> bit = bitbuf::LoadBitsNearEnd(m_pData, m_nDataBytes, m_nDataBits, iCurBit, 1);
	if (!bit)
	{
		m_bOverflow = true;
		return 0;
	}
	m_iCurBit = iCurBit + 1;
	return static_cast<int>(*bit);
}
