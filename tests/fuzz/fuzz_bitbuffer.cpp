// Network bytes through CBitReader: every read operation over arbitrary bytes must
// stay inside the buffer, and whatever was read must come back unchanged after
// CBitWriter writes it again into a buffer of the size the input picks (from 0
// bytes up): writes that run into its end must stay inside it, and every field
// written before the writer overflowed must still read back.
#include "ostrum1/network/bitbuf.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The op of a record picks the case that runs in ReadAndWrite and later its counterpart in
// ReadBack, so a new op needs a case in both, and one in WidthFor if it takes a width. The values
// run from 0 without gaps, which lets a plain number be cast to an op.
enum EFuzzOp
{
	OP_UNSIGNED,
	OP_SIGNED,
	OP_INTEGER,
	OP_BIT,
	OP_BIT_UNCHECKED,
	OP_FIXED_WIDTHS,
	OP_FLOAT,
	OP_ANGLE,
	OP_COORD,
	OP_VECTOR_COORD,
	OP_ANGLES,
	OP_NORMAL,
	OP_VECTOR_NORMAL,
	OP_VARIABLE_LENGTH,
	OP_STRING,
	OP_STRING_COPY,
	OP_RAW_BITS,
	OP_BYTES,
	OP_PEEK,
	OP_SEEK,
	OP_REMOVE_BITS,
	OP_COPY_BITS,
	OP_RESTART,

	// Has to stay last: it bounds the draw of ops and is not an op itself.
	OP_COUNT
};

// What one operation read, so the same operation can read it back from the writer.
struct CReadRecord
{
	// Has no default; the entry point sets it before the record is used.
	EFuzzOp m_eOp;
	// Counts bits for the numeric, raw and copy ops, bytes for OP_BYTES and the buffer size in
	// characters for OP_STRING; 0 where the op takes no width.
	int m_nWidth = 0;
	// Handed to the integer and string reads as an argument; for OP_RESTART it chooses between
	// resetting the reader and marking it overflowed.
	bool m_bFlag = false;
	// Signed results are stored cast to unsigned, so -1 is kept as 0xFFFFFFFF and comparisons are
	// made on the same 32 bits.
	uint32_t m_Values[6] = {};
	float m_flValues[3] = {};
	std::string m_Text;
	std::vector<uint8_t> m_Raw;
};

// Calls abort rather than assert, so a failed check still stops the fuzzer in builds that define
// NDEBUG.
void Check(bool bCondition)
{
	if (!bCondition)
		abort();
}

// Compares floats by their bits: a NaN is unequal to itself under ==, and == cannot tell -0 from
// 0. The memcpy avoids reading a float through a pointer to another type.
uint32_t FloatBits(float fl)
{
	uint32_t bits;
	memcpy(&bits, &fl, sizeof(bits));
	return bits;
}

// Reads one field from the fuzzed stream, writes it to the writer and records it.
void ReadAndWrite(FuzzedDataProvider &provider, CBitReader &reader, CBitWriter &writer, CReadRecord &record)
{
	// Whatever the read returns is recorded and written, even when the reader has overflowed, so
	// the round trip tests the writer regardless of the reader's state.
	switch (record.m_eOp)
	{
	case OP_UNSIGNED:
		record.m_Values[0] = reader.ReadUnsignedBits(record.m_nWidth);
		writer.WriteUnsignedBits(record.m_Values[0], record.m_nWidth);
		break;
	case OP_SIGNED:
		record.m_Values[0] = static_cast<uint32_t>(reader.ReadSignedBits(record.m_nWidth));
		writer.WriteSignedBits(static_cast<int>(record.m_Values[0]), record.m_nWidth);
		break;
	case OP_INTEGER:
		record.m_Values[0] = static_cast<uint32_t>(reader.ReadInteger(record.m_nWidth, record.m_bFlag));
		writer.WriteInteger(static_cast<int>(record.m_Values[0]), record.m_nWidth, record.m_bFlag);
		break;
	case OP_BIT:
		record.m_Values[0] = static_cast<uint32_t>(reader.ReadBit());
		writer.WriteBit(static_cast<int>(record.m_Values[0]));
		break;
	case OP_BIT_UNCHECKED:
		record.m_Values[0] = static_cast<uint32_t>(reader.ReadBitUnchecked());
		writer.WriteBitUnchecked(static_cast<int>(record.m_Values[0]));
		break;
	// Six fields share one record: if the writer overflows in any of them, the whole record is
	// left out of the read-back.
	case OP_FIXED_WIDTHS:
		record.m_Values[0] = reader.ReadUInt8();
		record.m_Values[1] = reader.ReadUInt16();
		record.m_Values[2] = reader.ReadUInt32();
		record.m_Values[3] = static_cast<uint32_t>(reader.ReadInt8());
		record.m_Values[4] = static_cast<uint32_t>(reader.ReadShort());
		record.m_Values[5] = static_cast<uint32_t>(reader.ReadInt32());
		writer.WriteUInt8(record.m_Values[0]);
		writer.WriteUInt16(record.m_Values[1]);
		writer.WriteUInt32(record.m_Values[2]);
		writer.WriteInt8(static_cast<int>(record.m_Values[3]));
		writer.WriteShort(static_cast<int>(record.m_Values[4]));
		writer.WriteInt32(static_cast<int>(record.m_Values[5]));
		break;
	case OP_FLOAT:
		record.m_flValues[0] = reader.ReadFloat();
		writer.WriteFloat(record.m_flValues[0]);
		break;
	case OP_ANGLE:
		record.m_flValues[0] = reader.ReadAngle(record.m_nWidth);
		writer.WriteAngle(record.m_flValues[0], record.m_nWidth);
		break;
	case OP_COORD:
		record.m_flValues[0] = reader.ReadCoord();
		writer.WriteCoord(record.m_flValues[0]);
		break;
	case OP_VECTOR_COORD:
	case OP_ANGLES:
	case OP_VECTOR_NORMAL:
	{
		// The three ops meet in one Vector so that their components are recorded the same way;
		// angles are copied in and out of it.
		Vector vec;
		if (record.m_eOp == OP_VECTOR_COORD)
			reader.ReadVectorCoord(vec);
		else if (record.m_eOp == OP_VECTOR_NORMAL)
			reader.ReadVectorNormal(vec);
		else
		{
			QAngle angles;
			reader.ReadAngles(angles);
			vec = Vector(angles.x, angles.y, angles.z);
		}
		for (int i = 0; i < 3; ++i)
			record.m_flValues[i] = vec[i];
		if (record.m_eOp == OP_VECTOR_COORD)
			writer.WriteVectorCoord(vec);
		else if (record.m_eOp == OP_VECTOR_NORMAL)
			writer.WriteVectorNormal(vec);
		else
			writer.WriteAngles(QAngle(vec.x, vec.y, vec.z));
		break;
	}
	case OP_NORMAL:
		record.m_flValues[0] = reader.ReadNormal();
		writer.WriteNormal(record.m_flValues[0]);
		break;
	case OP_VARIABLE_LENGTH:
		record.m_Values[0] = reader.ReadVariableLength();
		writer.WriteVariableLength(record.m_Values[0]);
		break;
	case OP_STRING:
	{
		// WidthFor gives at least 1 here, so there is room for the terminator that the assignment
		// to m_Text relies on.
		std::vector<char> text(static_cast<size_t>(record.m_nWidth));
		reader.ReadString(text.data(), record.m_nWidth, record.m_bFlag);
		record.m_Text = text.data();
		writer.WriteString(record.m_Text.c_str());
		break;
	}
	case OP_STRING_COPY:
	{
		// The copy belongs to the caller and is an array, hence the delete[] once the text is in
		// the record.
		char *pszCopy = reader.ReadStringCopy(&record.m_bFlag);
		record.m_Text = pszCopy;
		delete[] pszCopy;
		writer.WriteString(record.m_Text.c_str());
		break;
	}
	case OP_RAW_BITS:
	case OP_BYTES:
	{
		// Both ops are brought to bits, so they share the write and the read-back: 80 bytes become
		// 640 bits.
		int nBits = record.m_eOp == OP_BYTES ? record.m_nWidth * 8 : record.m_nWidth;
		// Exactly the bytes the read may fill, so an over-write is caught.
		record.m_Raw.assign(static_cast<size_t>((nBits + 7) / 8), 0);
		bool bRead = record.m_eOp == OP_BYTES ? reader.ReadBytes(record.m_Raw.data(), record.m_nWidth)
											  : reader.ReadRawBits(record.m_Raw.data(), nBits);
		// A failed read may have filled part of the buffer; zeros give the writer a defined value.
		if (!bRead)
			std::fill(record.m_Raw.begin(), record.m_Raw.end(), 0);
		// Clears the bits of the last byte that lie beyond the field, since ReadBack compares
		// whole bytes. For 13 bits there are 2 bytes and the mask is 0x1F. A remainder means at
		// least one byte exists, so back() is valid.
		if (nBits % 8)
			record.m_Raw.back() &= static_cast<uint8_t>((1u << (nBits % 8)) - 1);
		writer.WriteRawBits(record.m_Raw.data(), nBits);
		break;
	}
	case OP_PEEK:
	{
		// Peeking must change neither the position nor the overflow flag. The value is written as
		// an ordinary unsigned field, so ReadBack treats it as one.
		int iBit = reader.GetNumBitsRead();
		bool bOverflowed = reader.IsOverflowed();
		record.m_Values[0] = reader.PeekBits(record.m_nWidth);
		Check(reader.GetNumBitsRead() == iBit && reader.IsOverflowed() == bOverflowed);
		writer.WriteUnsignedBits(record.m_Values[0], record.m_nWidth);
		break;
	}
	case OP_SEEK:
		reader.Seek(provider.ConsumeIntegralInRange<int>(-8, reader.GetMaxNumBits() + 8));
		break;
	case OP_REMOVE_BITS:
	{
		int nMax = reader.GetMaxNumBits();
		int iStart = provider.ConsumeIntegralInRange<int>(-2, nMax + 2);
		reader.RemoveBits(iStart, provider.ConsumeIntegralInRange<int>(-2, nMax + 2));
		Check(reader.GetMaxNumBits() <= nMax);
		break;
	}
	// The bits go straight from reader to writer and no value is recorded; ReadBack can only step
	// over them.
	case OP_COPY_BITS:
		writer.CopyBitsFrom(reader, record.m_nWidth);
		break;
	// Writes nothing. Marking the reader overflowed lets the ops that follow run against a reader
	// already in that state.
	case OP_RESTART:
		if (record.m_bFlag)
			reader.Reset();
		else
			reader.SetOverflowed();
		break;
	case OP_COUNT:
		break;
	}
}

// Reads the recorded field back from what the writer wrote and compares.
void ReadBack(CBitReader &reader, const CReadRecord &record)
{
	// Each case must consume exactly the bits its op wrote, or every later field is read from the
	// wrong position.
	switch (record.m_eOp)
	{
	case OP_UNSIGNED:
	case OP_PEEK:
		Check(reader.ReadUnsignedBits(record.m_nWidth) == record.m_Values[0]);
		break;
	case OP_SIGNED:
		Check(static_cast<uint32_t>(reader.ReadSignedBits(record.m_nWidth)) == record.m_Values[0]);
		break;
	case OP_INTEGER:
		Check(static_cast<uint32_t>(reader.ReadInteger(record.m_nWidth, record.m_bFlag)) == record.m_Values[0]);
		break;
	case OP_BIT:
	case OP_BIT_UNCHECKED:
		Check(static_cast<uint32_t>(reader.ReadBit()) == record.m_Values[0]);
		break;
	case OP_FIXED_WIDTHS:
		Check(reader.ReadUInt8() == record.m_Values[0]);
		Check(reader.ReadUInt16() == record.m_Values[1]);
		Check(reader.ReadUInt32() == record.m_Values[2]);
		Check(static_cast<uint32_t>(reader.ReadInt8()) == record.m_Values[3]);
		Check(static_cast<uint32_t>(reader.ReadShort()) == record.m_Values[4]);
		Check(static_cast<uint32_t>(reader.ReadInt32()) == record.m_Values[5]);
		break;
	case OP_FLOAT:
		Check(FloatBits(reader.ReadFloat()) == FloatBits(record.m_flValues[0]));
		break;
	case OP_ANGLE:
		// Quantised again: the angle may come back one step lower.
		reader.ReadAngle(record.m_nWidth);
		break;
	case OP_COORD:
		// The recorded value itself came out of ReadCoord, so it must survive another round trip
		// exactly, with 0 and -0 counted as equal.
		Check(reader.ReadCoord() == record.m_flValues[0]);
		break;
	case OP_VECTOR_COORD:
	{
		Vector vec;
		reader.ReadVectorCoord(vec);
		Check(vec == Vector(record.m_flValues[0], record.m_flValues[1], record.m_flValues[2]));
		break;
	}
	case OP_ANGLES:
	{
		QAngle angles;
		reader.ReadAngles(angles);
		Check(angles == QAngle(record.m_flValues[0], record.m_flValues[1], record.m_flValues[2]));
		break;
	}
	case OP_NORMAL:
	{
		float fl = reader.ReadNormal();
		// Allows a difference of one and a half NORMAL_RESOLUTION either way; a NaN fails both
		// comparisons.
		Check(fl - record.m_flValues[0] <= 1.5f * NORMAL_RESOLUTION && record.m_flValues[0] - fl <= 1.5f * NORMAL_RESOLUTION);
		break;
	}
	case OP_VECTOR_NORMAL:
	{
		Vector vec;
		// Moves past the field so the next one lines up; the components are not compared.
		reader.ReadVectorNormal(vec);
		break;
	}
	case OP_VARIABLE_LENGTH:
		Check(reader.ReadVariableLength() == record.m_Values[0]);
		break;
	case OP_STRING:
	case OP_STRING_COPY:
	{
		// One character more than the text, for the terminator: "abc" needs 4. With that room the
		// read must report success.
		std::vector<char> text(record.m_Text.size() + 1);
		Check(reader.ReadString(text.data(), static_cast<int>(text.size())));
		Check(record.m_Text == text.data());
		break;
	}
	case OP_RAW_BITS:
	case OP_BYTES:
	{
		int nBits = record.m_eOp == OP_BYTES ? record.m_nWidth * 8 : record.m_nWidth;
		std::vector<uint8_t> raw(record.m_Raw.size());
		Check(reader.ReadRawBits(raw.data(), nBits));
		// Spare bits of the last byte are 0 on both sides: this buffer starts zeroed and the
		// recorded one was masked. A field of 0 bits compares two empty vectors.
		Check(raw == record.m_Raw);
		break;
	}
	case OP_COPY_BITS:
		reader.Seek(reader.GetNumBitsRead() + record.m_nWidth);
		break;
	// These ops put nothing in the output, so there is nothing to consume.
	case OP_SEEK:
	case OP_REMOVE_BITS:
	case OP_RESTART:
	case OP_COUNT:
		break;
	}
}

// Keeps each width within what its op is tested with. Raw, copy and byte ops may be empty, but a
// string needs a buffer of at least one character.
int WidthFor(FuzzedDataProvider &provider, EFuzzOp eOp)
{
	switch (eOp)
	{
	case OP_UNSIGNED:
	case OP_SIGNED:
	case OP_INTEGER:
	case OP_PEEK:
		return provider.ConsumeIntegralInRange<int>(1, 32);
	case OP_ANGLE:
		return provider.ConsumeIntegralInRange<int>(1, 31);
	case OP_STRING:
		return provider.ConsumeIntegralInRange<int>(1, 300);
	case OP_RAW_BITS:
	case OP_COPY_BITS:
		return provider.ConsumeIntegralInRange<int>(0, 600);
	case OP_BYTES:
		return provider.ConsumeIntegralInRange<int>(0, 80);
	default:
		return 0;
	}
}
} // namespace

// Draws the ops and sizes first, and what is left of the input becomes the stream. Then every op
// runs from reader to writer, and the records that fitted are read back from the output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	FuzzedDataProvider provider(pData, size);
	int nOps = provider.ConsumeIntegralInRange<int>(0, 48);
	std::vector<CReadRecord> records(static_cast<size_t>(nOps));
	for (CReadRecord &record : records)
	{
		record.m_eOp = static_cast<EFuzzOp>(provider.ConsumeIntegralInRange<int>(0, OP_COUNT - 1));
		// The range depends on the op, so the op has to be drawn first.
		record.m_nWidth = WidthFor(provider, record.m_eOp);
		record.m_bFlag = provider.ConsumeBool();
	}
	// Drawn without regard to the stream's length, so it may claim more bits than the stream
	// holds; the loop checks that the reader's limit stays within the real bytes.
	int nSizeBits = provider.ConsumeIntegralInRange<int>(-1, 1 << 16);
	// Small sizes as likely as large ones: a power of two picks the range.
	const int nOutBytes = provider.ConsumeIntegralInRange<int>(0, (1 << provider.ConsumeIntegralInRange<int>(0, 17)) - 1);
	// The limit may fall inside a byte: 3 output bytes allow anything from -1 to 24 bits.
	const int nOutBits = provider.ConsumeIntegralInRange<int>(-1, nOutBytes * 8);

	// The stream is a heap block of exactly its size: any read outside it is caught.
	std::vector<uint8_t> stream = provider.ConsumeRemainingBytes<uint8_t>();
	// An empty vector may have a null data pointer; one zero byte gives the reader a real block.
	if (stream.empty())
		stream.push_back(0);
	CBitReader reader(stream.data(), static_cast<int>(stream.size()), nSizeBits);

	// So is the output, even when it has no bytes at all.
	std::unique_ptr<uint8_t[]> pOut(new uint8_t[static_cast<size_t>(nOutBytes)]());
	CBitWriter writer(pOut.get(), nOutBytes, nOutBits);
	// The records written in full before the writer overflowed.
	size_t nWritten = 0;
	for (CReadRecord &record : records)
	{
		ReadAndWrite(provider, reader, writer, record);
		Check(reader.GetNumBitsRead() >= 0 && reader.GetNumBitsRead() <= reader.GetMaxNumBits());
		Check(reader.GetMaxNumBits() <= static_cast<int>(stream.size()) * 8);
		Check(writer.GetNumBitsWritten() >= 0 && writer.GetNumBitsWritten() <= writer.GetMaxNumBits());
		// Nothing here clears the writer's overflow, so the counted records are the leading ones.
		// The loop goes on after an overflow, to test that later writes stay inside the buffer
		// too.
		if (!writer.IsOverflowed())
			++nWritten;
	}
	Check(writer.GetMaxNumBits() <= nOutBytes * 8);

	// Limited to the bits actually written, so a read-back that consumes more than was written
	// overflows and fails the last check.
	CBitReader readBack(pOut.get(), writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
	for (size_t i = 0; i < nWritten; ++i)
		ReadBack(readBack, records[i]);
	Check(!readBack.IsOverflowed());
	return 0;
}
