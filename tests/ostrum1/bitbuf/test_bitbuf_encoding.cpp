// The wire encodings of CBitWriter bit for bit, and CBitReader giving them back.
#include "ostrum1/network/bitbuf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The first nBits of a stream as '0'/'1' characters, stream order.
std::string BitsOf(const uint8_t *pData, int nBits)
{
	// Stream bit i sits in byte i / 8 at position i % 8 counted from the low end, so stream bit 9
	// is bit 1 of the second byte.
	std::string bits;
	for (int i = 0; i < nBits; ++i)
		bits += ((pData[i >> 3] >> (i & 7)) & 1) ? '1' : '0';
	return bits;
}

// The n-bit value as '0'/'1' characters, least significant bit first.
std::string Field(unsigned int value, int nBits)
{
	// Field(5, 3) gives "101" and Field(16, 5) gives "00001". The shift must stay below 32, so
	// expectations longer than 32 bits are joined from several strings.
	std::string bits;
	for (int i = 0; i < nBits; ++i)
		bits += ((value >> i) & 1) ? '1' : '0';
	return bits;
}

// A signed field is its low nBits - 1 bits in two's complement followed by the sign bit. For -5 in
// 8 bits that is 0x7B in seven bits, then a 1.
TEST(BitWriterLayout, UnsignedThenSignedFieldPacksLeastSignificantBitFirst)
{
	uint8_t data[8] = {};
	CBitWriter writer(data, sizeof(data));
	EXPECT_TRUE(writer.WriteUnsignedBits(5, 3));
	EXPECT_TRUE(writer.WriteSignedBits(-5, 8));

	// The 3-bit value 5 fills bits 0-2 and the low five bits of 0xFB follow: 0x05 | 0xD8 = 0xDD.
	// The last three bits of 0xFB, all ones, land in the second byte.
	EXPECT_EQ(data[0], 0xDD);
	EXPECT_EQ(data[1] & 0x07, 0x07);
	EXPECT_EQ(BitsOf(data, 11), Field(5, 3) + Field(0x7B, 7) + "1");
	EXPECT_EQ(writer.GetNumBitsWritten(), 11);

	// The stream holds no widths or types, so reads must repeat the order and widths of the
	// writes.
	CBitReader reader(data, sizeof(data));
	EXPECT_EQ(reader.ReadUnsignedBits(3), 5u);
	EXPECT_EQ(reader.ReadSignedBits(8), -5);
	EXPECT_FALSE(reader.IsOverflowed());
}

// One row of the table below: a write and the exact stream it must leave.
struct EncodingCase
{
	// Becomes the last part of the test name, so it must be unique in the table and hold only
	// letters, digits and underscores.
	const char *m_pszName;
	std::function<void(CBitWriter &)> m_Write;
	// Its length doubles as the expected number of bits written.
	std::string m_Bits;
};

class BitWriterEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(BitWriterEncoding, WritesExactBits)
{
	// The longest row, VariableLengthMax, takes 65 bits, so no row comes near the end of these
	// 256.
	uint8_t data[32] = {};
	CBitWriter writer(data, sizeof(data));
	GetParam().m_Write(writer);
	EXPECT_FALSE(writer.IsOverflowed());
	// BitsOf below reads only as many bits as were written, so the count is checked on its own to
	// report a field of the wrong length.
	EXPECT_EQ(writer.GetNumBitsWritten(), static_cast<int>(GetParam().m_Bits.size()));
	EXPECT_EQ(BitsOf(data, writer.GetNumBitsWritten()), GetParam().m_Bits);
}

const std::string ZERO14(14, '0');
// 2047, the full scale of the 11-bit fraction in a normal.
const std::string ONES11(11, '1');

// A coordinate starts with two flags, whole part and fraction; if either is set, a sign follows,
// then the whole part minus one in 14 bits, then the fraction in 32nds in 5 bits. So 1.5 is "11",
// "0", fourteen zeros and 16, while 0.01 is under 1/32 and leaves just "00". A normal is a sign
// and the size times 2047, cut down: 0.5 gives 1023. An angle is scaled to a full turn and
// wrapped: -90 in 8 bits is -64, stored as 192.
INSTANTIATE_TEST_SUITE_P(
	Fields, BitWriterEncoding,
	::testing::Values(
		EncodingCase{"CoordBelowResolution", [](CBitWriter &w) { w.WriteCoord(0.01f); }, "00"},
		EncodingCase{"CoordZero", [](CBitWriter &w) { w.WriteCoord(0.0f); }, "00"},
		EncodingCase{"CoordOneAndAHalf", [](CBitWriter &w) { w.WriteCoord(1.5f); }, "110" + ZERO14 + Field(16, 5)},
		EncodingCase{"CoordMinusOneThirtySecond", [](CBitWriter &w) { w.WriteCoord(-0.03125f); }, "011" + Field(1, 5)},
		EncodingCase{"CoordNegativeWhole", [](CBitWriter &w) { w.WriteCoord(-3.0f); }, "101" + Field(2, 14)},
		EncodingCase{"CoordLargest", [](CBitWriter &w) { w.WriteCoord(16384.96875f); },
					 "110" + Field(16383, 14) + Field(31, 5)},
		EncodingCase{"NormalOne", [](CBitWriter &w) { w.WriteNormal(1.0f); }, "0" + ONES11},
		EncodingCase{"NormalMinusOne", [](CBitWriter &w) { w.WriteNormal(-1.0f); }, "1" + ONES11},
		EncodingCase{"NormalTiny", [](CBitWriter &w) { w.WriteNormal(0.0004f); }, "0" + Field(0, 11)},
		EncodingCase{"NormalAboveOneIsLimited", [](CBitWriter &w) { w.WriteNormal(1.5f); }, "0" + ONES11},
		EncodingCase{"NormalHalf", [](CBitWriter &w) { w.WriteNormal(0.5f); }, "0" + Field(1023, 11)},
		EncodingCase{"VariableLength0", [](CBitWriter &w) { w.WriteVariableLength(0); }, "1"},
		EncodingCase{"VariableLength1", [](CBitWriter &w) { w.WriteVariableLength(1); }, "010"},
		EncodingCase{"VariableLength2", [](CBitWriter &w) { w.WriteVariableLength(2); }, "011"},
		EncodingCase{"VariableLength3", [](CBitWriter &w) { w.WriteVariableLength(3); }, "00100"},
		EncodingCase{"VariableLength7", [](CBitWriter &w) { w.WriteVariableLength(7); }, "0001000"},
		EncodingCase{"VariableLengthMax", [](CBitWriter &w) { w.WriteVariableLength(0xFFFFFFFFu); },
					 std::string(32, '0') + "1" + std::string(32, '0')},
		EncodingCase{"AngleNegativeWraps", [](CBitWriter &w) { w.WriteAngle(-90.0f, 8); }, Field(192, 8)},
		EncodingCase{"AngleQuarter", [](CBitWriter &w) { w.WriteAngle(90.0f, 16); }, Field(16384, 16)},
		EncodingCase{"AngleTruncates", [](CBitWriter &w) { w.WriteAngle(1.0f, 8); }, Field(0, 8)},
		EncodingCase{"VectorCoordOnlyPresentParts", [](CBitWriter &w) { w.WriteVectorCoord(Vector(0.0f, 1.5f, 0.01f)); },
					 "010" + std::string("110") + ZERO14 + Field(16, 5)},
		EncodingCase{"AnglesAsVectorCoord", [](CBitWriter &w) { w.WriteAngles(QAngle(-3.0f, 0.0f, 0.0f)); },
					 "100" + std::string("101") + Field(2, 14)},
		EncodingCase{"VectorNormalDownward", [](CBitWriter &w) { w.WriteVectorNormal(Vector(0.0f, 0.0f, -1.0f)); },
					 "001"},
		EncodingCase{"VectorNormalXOnly", [](CBitWriter &w) { w.WriteVectorNormal(Vector(1.0f, 0.0f, 0.0f)); },
					 "10" + std::string("0") + ONES11 + "0"},
		EncodingCase{"SignedMinimum", [](CBitWriter &w) { w.WriteSignedBits(-8, 4); }, "0001"},
		EncodingCase{"SignedOneBitIsTheSign", [](CBitWriter &w) { w.WriteSignedBits(-1, 1); }, "1"},
		EncodingCase{"Int32", [](CBitWriter &w) { w.WriteInt32(-2); }, "0" + std::string(31, '1')},
		EncodingCase{"FloatRawBits", [](CBitWriter &w) { w.WriteFloat(1.0f); }, Field(0x3F800000u, 32)},
		EncodingCase{"StringWithTerminator", [](CBitWriter &w) { w.WriteString("ab"); },
					 Field('a', 8) + Field('b', 8) + Field(0, 8)},
		EncodingCase{"NullStringIsEmpty", [](CBitWriter &w) { w.WriteString(nullptr); }, Field(0, 8)},
		EncodingCase{"IntegerDispatchesOnSign", [](CBitWriter &w) { w.WriteInteger(-1, 3, true); w.WriteInteger(6, 3, false); },
					 "111" + Field(6, 3)}),
	[](const ::testing::TestParamInfo<EncodingCase> &info) { return std::string(info.param.m_pszName); });

TEST(BitReaderDecoding, CoordinatesComeBackAtOneThirtySecondResolution)
{
	// All are multiples of 1/32 that a float holds exactly, so the reads can be compared for
	// equality. The largest whole part is 16384 because the 14-bit field stores it minus one.
	const float values[] = {0.0f, 0.03125f, -0.03125f, 1.5f, -1.5f, 100.25f, -2047.96875f, 16384.96875f, -16384.96875f};
	uint8_t data[128] = {};
	CBitWriter writer(data, sizeof(data));
	for (float value : values)
		writer.WriteCoord(value);
	writer.WriteCoord(0.04f); // cut down to 1/32

	CBitReader reader(data, sizeof(data));
	for (float value : values)
		EXPECT_EQ(reader.ReadCoord(), value);
	// 0.04 * 32 is 1.28, which is cut to 1 and comes back as 1/32.
	EXPECT_EQ(reader.ReadCoord(), 0.03125f);
	EXPECT_EQ(reader.GetNumBitsRead(), writer.GetNumBitsWritten());
}

TEST(BitReaderDecoding, VectorsNormalsAndAnglesComeBack)
{
	uint8_t data[128] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteVectorCoord(Vector(12.5f, 0.0f, -7.25f));
	writer.WriteAngles(QAngle(10.0f, -90.0f, 0.5f));
	writer.WriteNormal(-0.5f);
	const float flInv = 1.0f / std::sqrt(3.0f);
	writer.WriteVectorNormal(Vector(flInv, -flInv, -flInv));
	// 270 degrees in 12 bits is 270 / 360 * 4096 = 3072, a whole step, so nothing is lost on the
	// way back.
	writer.WriteAngle(270.0f, 12);
	writer.WriteVariableLength(1000000);
	writer.WriteInteger(-300, 12, true);
	writer.WriteUInt16(0xBEEF);
	writer.WriteShort(-32768);
	writer.WriteInt8(-128);
	writer.WriteFloat(-3.75f);
	// Stops here on overflow, since reads from a stream that was cut short would fail without
	// telling anything new.
	ASSERT_FALSE(writer.IsOverflowed());

	CBitReader reader(data, sizeof(data));
	Vector vec;
	reader.ReadVectorCoord(vec);
	EXPECT_EQ(vec, Vector(12.5f, 0.0f, -7.25f));
	QAngle angles;
	reader.ReadAngles(angles);
	EXPECT_EQ(angles, QAngle(10.0f, -90.0f, 0.5f));
	// One step of the encoding is 1/2047. Here -0.5 is stored as 1023, or about -0.49976.
	EXPECT_NEAR(reader.ReadNormal(), -0.5f, 1.0f / 2047);
	reader.ReadVectorNormal(vec);
	EXPECT_NEAR(vec.x, flInv, 1.0f / 2047);
	EXPECT_NEAR(vec.y, -flInv, 1.0f / 2047);
	// Only the sign of z is sent; its size is rebuilt from x and y as a unit vector. With all
	// three parts equal in size, the errors of x and y add up in z, hence twice the tolerance.
	EXPECT_NEAR(vec.z, -flInv, 2.0f / 2047);
	EXPECT_FLOAT_EQ(reader.ReadAngle(12), 270.0f);
	EXPECT_EQ(reader.ReadVariableLength(), 1000000u);
	EXPECT_EQ(reader.ReadInteger(12, true), -300);
	EXPECT_EQ(reader.ReadUInt16(), 0xBEEFu);
	EXPECT_EQ(reader.ReadShort(), -32768);
	EXPECT_EQ(reader.ReadInt8(), -128);
	EXPECT_EQ(reader.ReadFloat(), -3.75f);
	EXPECT_FALSE(reader.IsOverflowed());
	// Equal counts show that each read took exactly the bits its write produced.
	EXPECT_EQ(reader.GetNumBitsRead(), writer.GetNumBitsWritten());
}

TEST(BitReaderDecoding, VectorNormalWithoutRoomForZGivesZeroZ)
{
	uint8_t data[8] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteVectorNormal(Vector(1.0f, 1.0f, -0.5f));

	CBitReader reader(data, sizeof(data));
	Vector vec;
	reader.ReadVectorNormal(vec);
	EXPECT_EQ(vec, Vector(1.0f, 1.0f, -0.0f));
}

// A value v is stored as v + 1: as many zeros as there are bits below its top bit, then a 1, then
// those lower bits. For 2, v + 1 is binary 11, which gives "0", "1", "1".
TEST(BitReaderDecoding, VariableLengthRoundTripsAcrossItsRange)
{
	// The prefix grows by one zero whenever v + 1 reaches a power of two, as at 1, 3, 7, 15, 255
	// and 65535. For 0xFFFFFFFF, v + 1 is 2^32 and no longer fits in 32 bits.
	const unsigned int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 255, 65535, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
	uint8_t data[128] = {};
	CBitWriter writer(data, sizeof(data));
	for (unsigned int value : values)
		writer.WriteVariableLength(value);
	ASSERT_FALSE(writer.IsOverflowed());

	CBitReader reader(data, sizeof(data));
	for (unsigned int value : values)
		EXPECT_EQ(reader.ReadVariableLength(), value);
	EXPECT_FALSE(reader.IsOverflowed());
}

// Every width at every start position: the value comes back and no neighbouring bit changes.
TEST(BitWriterFields, EveryWidthAtEveryOffsetTouchesOnlyItsBits)
{
	for (int nBits = 1; nBits <= 32; ++nBits)
	{
		// The last field ends before bit 39 + 32 = 71, well inside the 96 bits of the buffer, and
		// many fields cross the boundary at bit 32.
		for (int iStart = 0; iStart < 40; ++iStart)
		{
			// Over zeros a stray set bit shows up, over ones a stray cleared bit, and 0xA5 mixes
			// both.
			for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xA5)})
			{
				uint8_t data[12];
				memset(data, fill, sizeof(data));
				uint8_t before[12];
				memcpy(before, data, sizeof(data));

				// The value is passed with bits above the field width still set, so the writer has
				// to drop them itself.
				unsigned int value = 0x9E3779B9u ^ (static_cast<unsigned int>(nBits) * 0x01000193u);
				// Shifting a 32-bit value by 32 is undefined, so the full width needs its own
				// case.
				unsigned int expected = nBits == 32 ? value : value & ((1u << nBits) - 1);
				CBitWriter writer(data, sizeof(data));
				writer.SeekToBit(iStart);
				ASSERT_TRUE(writer.WriteUnsignedBits(value, nBits));

				for (int bit = 0; bit < 96; ++bit)
				{
					int iByte = bit >> 3, mask = 1 << (bit & 7);
					bool bInField = bit >= iStart && bit < iStart + nBits;
					int want = bInField ? (expected >> (bit - iStart)) & 1 : (before[iByte] & mask) != 0;
					ASSERT_EQ((data[iByte] & mask) != 0, want != 0)
						<< "width " << nBits << " start " << iStart << " bit " << bit;
				}

				CBitReader reader(data, sizeof(data));
				reader.Seek(iStart);
				ASSERT_EQ(reader.ReadUnsignedBits(nBits), expected);
				// Moves the top bit of the field to bit 31 and shifts back arithmetically, which
				// copies the sign downwards: 8 in 4 bits becomes 0x80000000 and then -8.
				int signedValue = static_cast<int>(expected << (32 - nBits)) >> (32 - nBits);
				// The unsigned read moved the position past the field, so it has to be set again.
				reader.Seek(iStart);
				ASSERT_EQ(reader.ReadSignedBits(nBits), signedValue);
			}
		}
	}
}

// The bytes of a buffer filled with one byte after n bits of a value are put at a start bit.
std::vector<uint8_t> FilledWithField(int nBytes, uint8_t fill, int iStart, unsigned int value, int nBits)
{
	// Bits are both set and cleared, so the result is right over any fill. Three zero bits at bit
	// 6 over 0xFF turn the first two bytes into 0x3F and 0xFE. The caller must keep the field
	// inside nBytes, as the indexing is not checked.
	std::vector<uint8_t> bytes(static_cast<size_t>(nBytes), fill);
	for (int i = 0; i < nBits; ++i)
	{
		int bit = iStart + i;
		uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
		uint8_t &byte = bytes[static_cast<size_t>(bit >> 3)];
		byte = static_cast<uint8_t>(((value >> i) & 1) ? (byte | mask) : (byte & ~mask));
	}
	return bytes;
}

// The same on a longer buffer of odd size on the heap, at every start up to its
// end: fields far from the end and fields in its last bytes take different paths,
// and AddressSanitizer reports any access past the buffer.
TEST(BitWriterFields, EveryWidthAtEveryOffsetOfALongOddBufferTouchesOnlyItsBits)
{
	constexpr int BYTES = 37;
	// The block is exactly 37 bytes long, so there are no spare bytes behind the last field to
	// absorb a wider access.
	std::unique_ptr<uint8_t[]> data(new uint8_t[BYTES]);
	for (int nBits = 1; nBits <= 32; ++nBits)
	{
		unsigned int value = 0x9E3779B9u ^ (static_cast<unsigned int>(nBits) * 0x01000193u);
		unsigned int expected = nBits == 32 ? value : value & ((1u << nBits) - 1);
		int signedValue = static_cast<int>(expected << (32 - nBits)) >> (32 - nBits);
		// The last start puts the field flush with the end; for 32 bits that is bit 264, the start
		// of byte 33.
		for (int iStart = 0; iStart + nBits <= BYTES * 8; ++iStart)
		{
			for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xA5)})
			{
				memset(data.get(), fill, BYTES);
				CBitWriter writer(data.get(), BYTES);
				writer.SeekToBit(iStart);
				ASSERT_TRUE(writer.WriteUnsignedBits(value, nBits));
				ASSERT_EQ(std::vector<uint8_t>(data.get(), data.get() + BYTES), FilledWithField(BYTES, fill, iStart, expected, nBits))
					<< "width " << nBits << " start " << iStart;

				CBitReader reader(data.get(), BYTES);
				reader.Seek(iStart);
				ASSERT_EQ(reader.ReadUnsignedBits(nBits), expected) << "width " << nBits << " start " << iStart;
				reader.Seek(iStart);
				ASSERT_EQ(reader.ReadSignedBits(nBits), signedValue) << "width " << nBits << " start " << iStart;
			}
		}
	}
}

TEST(BitWriterFields, OneBitAtEveryOffsetOfALongOddBufferTouchesOnlyItsBit)
{
	constexpr int BYTES = 37;
	std::unique_ptr<uint8_t[]> data(new uint8_t[BYTES]);
	for (int iStart = 0; iStart < BYTES * 8; ++iStart)
	{
		for (uint8_t fill : {uint8_t(0x00), uint8_t(0xFF)})
		{
			// The opposite of the fill, so that a write that does nothing cannot pass.
			int bit = fill ? 0 : 1;
			memset(data.get(), fill, BYTES);
			CBitWriter writer(data.get(), BYTES);
			writer.SeekToBit(iStart);
			writer.WriteBit(bit);
			ASSERT_FALSE(writer.IsOverflowed());
			// The count is the absolute position in the buffer: bits skipped by the seek are
			// included.
			ASSERT_EQ(writer.GetNumBitsWritten(), iStart + 1);
			ASSERT_EQ(std::vector<uint8_t>(data.get(), data.get() + BYTES), FilledWithField(BYTES, fill, iStart, static_cast<unsigned int>(bit), 1))
				<< "start " << iStart;

			CBitReader reader(data.get(), BYTES);
			reader.Seek(iStart);
			ASSERT_EQ(reader.ReadBit(), bit) << "start " << iStart;
		}
	}
}

// Writes in a row over a long buffer of odd size that holds other bytes: fields
// of every width, single bits and raw bytes at any offset, moves to any bit and
// writes that do not fit. After each, the bytes equal a bit-by-bit model: a write
// changes its own bits and no others, however the writer got where it is.
TEST(BitWriterFields, WritesInARowMatchABitByBitModel)
{
	constexpr int BYTES = 203;
	constexpr int BITS = BYTES * 8;
	std::unique_ptr<uint8_t[]> data(new uint8_t[BYTES]);
	std::vector<uint8_t> model(BYTES);
	// 37 is odd, so the pattern does not repeat within 256 bytes and all 203 bytes differ. A byte
	// moved to the wrong place therefore shows.
	for (int i = 0; i < BYTES; ++i)
		model[static_cast<size_t>(i)] = data[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 11);
	auto put = [&model](int iStart, uint32_t value, int nBits) {
		for (int i = 0; i < nBits; ++i)
		{
			uint8_t mask = static_cast<uint8_t>(1u << ((iStart + i) & 7));
			uint8_t &byte = model[static_cast<size_t>((iStart + i) >> 3)];
			byte = static_cast<uint8_t>(((value >> i) & 1) ? (byte | mask) : (byte & ~mask));
		}
	};

	uint32_t seed = 7;
	// A linear generator modulo 2^32 with a fixed seed: each run makes the same writes, so a
	// failing step number can be reproduced.
	auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
	CBitWriter writer(data.get(), BYTES);
	// The position the writer should be at, tracked independently of it.
	int iBit = 0;
	for (int step = 0; step < 5000; ++step)
	{
		// 0 moves, 1 writes a bit, 2 writes raw bytes, and 3 to 9 write a field of 1 to 32 bits.
		uint32_t op = next() % 10;
		uint32_t value = next();
		if (op == 0)
		{
			// BITS itself is allowed: there the writer stands at the very end and even one bit
			// does not fit.
			iBit = static_cast<int>(next() % (BITS + 1));
			writer.SeekToBit(iBit);
			continue;
		}
		uint8_t raw[12];
		int nBytes = 1 + static_cast<int>(next() % sizeof(raw));
		int nBits = op == 1 ? 1 : op == 2 ? nBytes * 8 : 1 + static_cast<int>(next() % 32);
		bool bFits = iBit + nBits <= BITS;
		if (op == 1)
			writer.WriteBit(static_cast<int>(value & 1));
		else if (op == 2)
		{
			for (uint8_t &byte : raw)
				byte = static_cast<uint8_t>(next());
			ASSERT_EQ(writer.WriteBytes(raw, nBytes), bFits);
		}
		else
			ASSERT_EQ(writer.WriteUnsignedBits(value, nBits), bFits);

		// The model is left alone here, so the comparison at the end of the step also demands that
		// a refused write changed no byte.
		if (!bFits)
		{
			ASSERT_TRUE(writer.IsOverflowed());
			iBit = static_cast<int>(next() % (BITS + 1));
			// Restarting over the same memory must also lift the overflow, because later writes
			// that fit are expected to succeed again.
			writer.StartWriting(data.get(), BYTES, iBit);
		}
		else if (op == 2)
		{
			// Raw bytes are the same as 8-bit fields in a row, also when they start in the middle
			// of a byte.
			for (int i = 0; i < nBytes; ++i)
				put(iBit + i * 8, raw[i], 8);
			iBit += nBits;
		}
		else
		{
			put(iBit, op == 1 ? value & 1 : value, nBits);
			iBit += nBits;
		}
		ASSERT_EQ(writer.GetNumBitsWritten(), iBit) << "step " << step;
		ASSERT_EQ(std::vector<uint8_t>(data.get(), data.get() + BYTES), model) << "step " << step;
	}
}

TEST(BitWriterFields, SignedValuesRoundTripAtEveryWidth)
{
	for (int nBits = 1; nBits <= 32; ++nBits)
	{
		// 64-bit arithmetic, as 2^31 for the full width does not fit in an int. Width 1 gives the
		// range -1 to 0.
		int64_t lowest = -(int64_t(1) << (nBits - 1));
		int64_t highest = (int64_t(1) << (nBits - 1)) - 1;
		for (int64_t value : {lowest, lowest + 1, int64_t(-1), int64_t(0), highest})
		{
			if (value < lowest || value > highest)
				continue;
			uint8_t data[8] = {};
			CBitWriter writer(data, sizeof(data));
			// Three bits ahead push the field off the byte boundary; at width 32 it covers bits 3
			// to 34.
			writer.WriteUnsignedBits(1, 3);
			writer.WriteSignedBits(static_cast<int>(value), nBits);
			CBitReader reader(data, sizeof(data));
			reader.ReadUnsignedBits(3);
			EXPECT_EQ(reader.ReadSignedBits(nBits), value) << "width " << nBits;
		}
	}
}
} // namespace
