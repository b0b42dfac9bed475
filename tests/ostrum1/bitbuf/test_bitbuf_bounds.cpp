// Overflow on both sides of the bit buffers, strings, raw bits and the reader's
// seeking, peeking and cutting: nothing is ever touched outside the given bytes.
#include "ostrum1/network/bitbuf.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
TEST(BitWriterOverflow, FieldThatDoesNotFitSetsFlagMovesToEndAndChangesNothing)
{
	uint8_t data[4] = {0x11, 0x22, 0x33, 0x44};
	// The limit of 24 bits is below the size of the buffer, so the fourth byte lies outside the
	// writer although the memory is there.
	CBitWriter writer(data, sizeof(data), 24);
	writer.SeekToBit(16);
	// Nine bits from position 16 would end at 25, one past the limit. The eight that would fit are
	// not written either: a field goes in whole or not at all.
	EXPECT_FALSE(writer.WriteUnsignedBits(0x1FF, 9));
	EXPECT_TRUE(writer.IsOverflowed());
	EXPECT_EQ(writer.GetNumBitsWritten(), 24);
	// Once the flag is set, further writes change neither the position nor the data.
	writer.WriteBit(1);
	EXPECT_EQ(writer.GetNumBitsWritten(), 24);
	EXPECT_EQ(data[0], 0x11);
	EXPECT_EQ(data[1], 0x22);
	EXPECT_EQ(data[2], 0x33);
	EXPECT_EQ(data[3], 0x44);
}

TEST(BitWriterOverflow, OneBitWritesStopAtTheEndWithoutMoving)
{
	uint8_t data[4] = {};
	CBitWriter writer(data, sizeof(data), 2);
	writer.WriteBit(1);
	writer.WriteBit(1);
	EXPECT_FALSE(writer.IsOverflowed());
	writer.WriteBit(1);
	EXPECT_TRUE(writer.IsOverflowed());
	// Two bits fill this writer, so the position is already at the end when the third is refused.
	EXPECT_EQ(writer.GetNumBitsWritten(), 2);
	EXPECT_EQ(data[0], 0x03);

	// The unchecked form ignores the earlier overflow but still stays inside the size.
	writer.SeekToBit(0);
	// Seeking back did not clear the flag, and a checked write would do nothing here. Bit 0 is the
	// lowest of the byte, so clearing it turns 0x03 into 0x02.
	writer.WriteBitUnchecked(0);
	EXPECT_EQ(data[0], 0x02);
	writer.SeekToBit(2);
	// Position 2 is the limit itself; a write there would give 0x06.
	writer.WriteBitUnchecked(1);
	EXPECT_EQ(data[0], 0x02);
}

TEST(BitWriterOverflow, FlagStaysUntilResetOrNewStart)
{
	uint8_t data[4] = {};
	CBitWriter writer(data, sizeof(data));
	// Fills the four bytes exactly, so the next byte overflows.
	EXPECT_TRUE(writer.WriteUInt32(1));
	EXPECT_FALSE(writer.WriteUInt8(1));
	writer.SeekToBit(0);
	EXPECT_FALSE(writer.WriteUInt8(7)); // fits, but the writer has overflowed
	EXPECT_TRUE(writer.IsOverflowed());
	// Clears the flag and goes back to the start; moving the position alone was not enough to
	// write again.
	writer.Reset();
	EXPECT_FALSE(writer.IsOverflowed());
	EXPECT_EQ(writer.GetNumBitsWritten(), 0);
	EXPECT_TRUE(writer.WriteUInt8(7));
	writer.SetOverflowed();
	// Starting on a buffer also clears a flag that was set by hand, so a writer can be used again
	// after a failure.
	writer.StartWriting(data, sizeof(data));
	EXPECT_FALSE(writer.IsOverflowed());
}

TEST(BitWriterOverflow, CheckForOverflowDoesNotMove)
{
	uint8_t data[4] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteUInt16(1);
	// 16 of 32 bits are used: 16 more just fit, 17 do not. The question itself leaves the position
	// alone.
	EXPECT_FALSE(writer.CheckForOverflow(16));
	EXPECT_TRUE(writer.CheckForOverflow(17));
	EXPECT_EQ(writer.GetNumBitsWritten(), 16);
}

TEST(BitWriterOverflow, NegativePositionIsAnOverflowNotAWrite)
{
	uint8_t data[8] = {};
	// The writer starts in the middle of the array, so position -8 would be data[3], a byte the
	// test can look at.
	CBitWriter writer(data + 4, 4);
	writer.SeekToBit(-8);
	EXPECT_FALSE(writer.WriteUInt8(0xFF));
	EXPECT_EQ(data[3], 0);
}

TEST(BitWriterOverflow, StringAndRawBitsThatDoNotFitWriteNothing)
{
	uint8_t data[4] = {};
	CBitWriter writer(data, sizeof(data));
	// The terminator counts: "four" needs five bytes. Nothing of the text is written, so no cut
	// string is left behind.
	EXPECT_FALSE(writer.WriteString("four"));
	EXPECT_EQ(data[0], 0);
	writer.Reset();
	// Three characters and the terminator fill the buffer, and the failed write after them must
	// not damage the text.
	EXPECT_TRUE(writer.WriteString("abc"));
	EXPECT_FALSE(writer.WriteBytes("x", 1));
	EXPECT_STREQ(reinterpret_cast<char *>(data), "abc");
}

TEST(BitWriterOverflow, SizesNeverExceedTheBytes)
{
	uint8_t data[2] = {};
	// A limit above the real size is lowered to the 16 bits of the two bytes; a lower one, as
	// below, is kept.
	CBitWriter writer(data, sizeof(data), 1000);
	EXPECT_EQ(writer.GetMaxNumBits(), 16);
	CBitWriter cut(data, sizeof(data), 12);
	EXPECT_EQ(cut.GetMaxNumBits(), 12);
	EXPECT_FALSE(cut.WriteUInt16(0));

	// A writer without a buffer has room for no bits, so a write is an ordinary overflow.
	CBitWriter empty;
	EXPECT_FALSE(empty.WriteUInt8(1));
	empty.WriteBit(1);
	EXPECT_TRUE(empty.IsOverflowed());
}

TEST(BitReaderOverflow, ReadsPastTheEndGiveZeroAndSetTheFlag)
{
	const uint8_t data[4] = {0xFF, 0xFF, 0xFF, 0xFF};
	CBitReader reader(data, sizeof(data), 20);
	EXPECT_EQ(reader.ReadUnsignedBits(16), 0xFFFFu);
	// Four bits are left and five are wanted. The result is 0 rather than the four ones that
	// remain, and the position goes to the end.
	EXPECT_EQ(reader.ReadUnsignedBits(5), 0u);
	EXPECT_TRUE(reader.IsOverflowed());
	EXPECT_EQ(reader.GetNumBitsRead(), 20);
	EXPECT_EQ(reader.ReadBit(), 0);

	// After the flag is set, one-bit reads give 0 even where bits remain.
	reader.Seek(0);
	EXPECT_EQ(reader.ReadBit(), 0);
	// The unchecked read ignores the flag and returns the real bit, but does not clear the flag.
	EXPECT_EQ(reader.ReadBitUnchecked(), 1);
	EXPECT_TRUE(reader.IsOverflowed());
}

// A buffer of odd size on the heap: AddressSanitizer reports any access past it.
// Every width at every position is read, past the end included.
TEST(BitReaderOverflow, NeverReadsOutsideABufferOfOddSize)
{
	for (int nBytes = 0; nBytes <= 9; ++nBytes)
	{
		// Size 0 still gets one byte to point at, while reader and writer are told the size is 0.
		// For the other sizes the allocation ends right behind the last usable byte.
		std::unique_ptr<uint8_t[]> data(new uint8_t[nBytes ? nBytes : 1]);
		for (int i = 0; i < nBytes; ++i)
			data[i] = static_cast<uint8_t>(0xC3 ^ i);
		for (int nBits = 1; nBits <= 32; ++nBits)
		{
			// The last start is one bit past the end, where the seek itself fails and the read
			// must still give 0.
			for (int iStart = 0; iStart <= nBytes * 8 + 1; ++iStart)
			{
				CBitReader reader(data.get(), nBytes);
				reader.Seek(iStart);
				// With 3 bytes, 8 bits from position 16 end at 24 and fit; 9 bits do not.
				bool bFits = iStart + nBits <= nBytes * 8;
				unsigned int value = reader.ReadUnsignedBits(nBits);
				ASSERT_EQ(reader.IsOverflowed(), !bFits) << nBytes << " " << nBits << " " << iStart;
				if (!bFits)
				{
					ASSERT_EQ(value, 0u);
				}

				CBitWriter writer(data.get(), nBytes);
				writer.SeekToBit(iStart);
				// Puts the value back where it was read, so the pattern must survive all rounds. A
				// write that does not fit has to leave the bytes alone, which the loop at the end
				// checks.
				writer.WriteUnsignedBits(value, nBits);
				ASSERT_EQ(writer.IsOverflowed(), !bFits);
			}
		}
		for (int i = 0; i < nBytes; ++i)
			ASSERT_EQ(data[i], static_cast<uint8_t>(0xC3 ^ i));
	}
}

TEST(BitReaderOverflow, VariableLengthStopsOnAllZeroStream)
{
	const uint8_t zeros[16] = {};
	CBitReader reader(zeros, sizeof(zeros));
	// An all-zero stream gives 0 and the flag, whether it is 128 bits long or 16 as below. The
	// flag is what tells this 0 from one that was sent.
	EXPECT_EQ(reader.ReadVariableLength(), 0u);
	EXPECT_TRUE(reader.IsOverflowed());

	CBitReader shortStream(zeros, 2);
	EXPECT_EQ(shortStream.ReadVariableLength(), 0u);
	EXPECT_TRUE(shortStream.IsOverflowed());
}

TEST(BitReaderOverflow, RawBitsPastTheEndLeaveTheOutputAlone)
{
	const uint8_t data[4] = {1, 2, 3, 4};
	CBitReader reader(data, sizeof(data));
	uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
	// Five bytes are asked of four. The four that exist are not handed out, so the output keeps
	// its 9s.
	EXPECT_FALSE(reader.ReadBytes(out, 5));
	EXPECT_TRUE(reader.IsOverflowed());
	EXPECT_EQ(out[0], 9);
}

TEST(BitBufferOverflow, ByteCountsBeyondAnIntOfBitsOverflowAndTouchNothing)
{
	uint8_t data[4] = {1, 2, 3, 4};
	uint8_t out[4] = {9, 9, 9, 9};
	// Times eight, these counts pass what an int holds: the first gives 2147483648, and the others
	// would wrap to -8 in 32 bits. A length that wrapped to a negative number would seem to fit,
	// so the count must be checked before it is multiplied.
	for (int nBytes : {INT_MAX / 8 + 1, INT_MAX / 4, INT_MAX})
	{
		CBitReader reader(data, sizeof(data));
		EXPECT_FALSE(reader.ReadBytes(out, nBytes)) << nBytes;
		EXPECT_TRUE(reader.IsOverflowed()) << nBytes;
		EXPECT_EQ(out[0], 9) << nBytes;
		CBitWriter writer(data, sizeof(data));
		EXPECT_FALSE(writer.WriteBytes(out, nBytes)) << nBytes;
		EXPECT_TRUE(writer.IsOverflowed()) << nBytes;
		EXPECT_EQ(data[0], 1) << nBytes;
	}
}

// One run of the raw bit test: where the field starts in the stream and how many bits it has.
struct RawCase
{
	int m_iStartBit;
	int m_nBits;
};

// Empty, since the parameter is all the test needs from it.
class BitBufferRawBits : public ::testing::TestWithParam<RawCase>
{
};

TEST_P(BitBufferRawBits, RoundTripWithoutDisturbingNeighbours)
{
	const RawCase &param = GetParam();
	uint8_t source[40];
	// All 40 bytes differ, so data that comes back shifted by whole bytes does not pass.
	for (int i = 0; i < 40; ++i)
		source[i] = static_cast<uint8_t>(i * 37 + 11);

	uint8_t data[48];
	// A background that is neither all zeros nor all ones shows both set and cleared bits outside
	// the field.
	memset(data, 0x5A, sizeof(data));
	CBitWriter writer(data, sizeof(data));
	writer.SeekToBit(param.m_iStartBit);
	// Start from an unaligned source address too.
	ASSERT_TRUE(writer.WriteRawBits(source + 1, param.m_nBits));
	EXPECT_EQ(writer.GetNumBitsWritten(), param.m_iStartBit + param.m_nBits);
	// The marker follows the field directly. Reading it back shows that writer and reader both
	// stopped at the exact bit.
	writer.WriteUInt8(0xE7);

	CBitReader reader(data, sizeof(data));
	reader.Seek(param.m_iStartBit);
	uint8_t out[40] = {};
	ASSERT_TRUE(reader.ReadRawBits(out, param.m_nBits));
	for (int i = 0; i < param.m_nBits / 8; ++i)
		ASSERT_EQ(out[i], source[1 + i]) << i;
	if (param.m_nBits % 8)
	{
		// 203 bits are 25 whole bytes and 3 bits, so the mask is 7. The bits above them in the
		// last output byte must be 0, not bits of what follows in the stream.
		int mask = (1 << (param.m_nBits % 8)) - 1;
		EXPECT_EQ(out[param.m_nBits / 8], source[1 + param.m_nBits / 8] & mask);
	}
	EXPECT_EQ(reader.ReadUInt8(), 0xE7u);

	// The bits before the field are as they were.
	reader.Seek(0);
	for (int bit = 0; bit < param.m_iStartBit; ++bit)
		ASSERT_EQ(reader.ReadBit(), (0x5A >> (bit & 7)) & 1);
}

// The cases cover an empty field, lengths with and without a part of a byte, and starts on and off
// a byte. {31, 33} begins on the last bit of the first 32 and ends with the second 32.
INSTANTIATE_TEST_SUITE_P(Offsets, BitBufferRawBits,
						 ::testing::Values(RawCase{0, 0}, RawCase{0, 7}, RawCase{0, 8}, RawCase{0, 200}, RawCase{0, 203},
										   RawCase{8, 64}, RawCase{3, 1}, RawCase{3, 31}, RawCase{3, 32}, RawCase{5, 77},
										   RawCase{13, 301}, RawCase{31, 33}));

TEST(BitReaderStrings, LongTextIsCutButConsumed)
{
	uint8_t data[32] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteString("abcdef");
	writer.WriteString("next");

	CBitReader reader(data, sizeof(data));
	char text[4];
	// Four characters hold three letters and the terminator. False reports the cut, not a broken
	// stream.
	EXPECT_FALSE(reader.ReadString(text, sizeof(text)));
	EXPECT_STREQ(text, "abc");
	// All six letters and the terminator are consumed, so the next string starts in the right
	// place.
	EXPECT_EQ(reader.GetNumBitsRead(), 7 * 8);
	char next[8];
	EXPECT_TRUE(reader.ReadString(next, sizeof(next)));
	EXPECT_STREQ(next, "next");
}

TEST(BitReaderStrings, LineFeedEndsALineAndIsNotStored)
{
	uint8_t data[32] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteString("one\ntwo");

	CBitReader reader(data, sizeof(data));
	char line[16];
	// The last argument makes a line feed end the text as well. It is consumed with the line, so
	// the second read starts at "two" and ends at the terminator.
	EXPECT_TRUE(reader.ReadString(line, sizeof(line), true));
	EXPECT_STREQ(line, "one");
	EXPECT_TRUE(reader.ReadString(line, sizeof(line), true));
	EXPECT_STREQ(line, "two");
}

TEST(BitReaderStrings, UnterminatedTextFailsWithWhatWasRead)
{
	const char data[4] = {'a', 'b', 'c', 'd'};
	CBitReader reader(data, sizeof(data));
	char text[16];
	EXPECT_FALSE(reader.ReadString(text, sizeof(text)));
	// The output is terminated by the reader even though the stream had no terminator.
	EXPECT_STREQ(text, "abcd");
	EXPECT_TRUE(reader.IsOverflowed());
}

TEST(BitReaderStrings, CopyIsOwnedByTheCallerAndReportsFailure)
{
	uint8_t data[16] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteString("hello");

	CBitReader reader(data, sizeof(data));
	// Starting from true shows that a successful read writes the flag.
	bool bFailed = true;
	// The copy comes back as an array the caller has to delete, hence the array form of
	// unique_ptr.
	std::unique_ptr<char[]> copy(reader.ReadStringCopy(&bFailed));
	EXPECT_STREQ(copy.get(), "hello");
	EXPECT_FALSE(bFailed);

	// With two bytes to read the text breaks off before its terminator; a copy of the part is
	// still returned and must be freed too.
	CBitReader past(data, 2);
	std::unique_ptr<char[]> cut(past.ReadStringCopy(&bFailed));
	EXPECT_STREQ(cut.get(), "he");
	EXPECT_TRUE(bFailed);
}

TEST(BitReaderPosition, SeekOutsideTheBufferOverflowsToTheEnd)
{
	const uint8_t data[4] = {};
	CBitReader reader(data, sizeof(data));
	// The position right behind the last bit is valid, as it is where a complete read ends. One
	// further is an error and stops at 32.
	EXPECT_TRUE(reader.Seek(32));
	EXPECT_FALSE(reader.IsOverflowed());
	EXPECT_FALSE(reader.Seek(33));
	EXPECT_TRUE(reader.IsOverflowed());
	EXPECT_EQ(reader.GetNumBitsRead(), 32);
	reader.Reset();
	EXPECT_FALSE(reader.Seek(-1));
	EXPECT_TRUE(reader.IsOverflowed());
}

TEST(BitReaderPosition, PeekRestoresPositionAndFlagAndReadsZeroPastTheEnd)
{
	const uint8_t data[4] = {0xAB, 0xFF, 0xFF, 0xFF};
	CBitReader reader(data, 4, 12);
	EXPECT_EQ(reader.PeekBits(8), 0xABu);
	EXPECT_EQ(reader.GetNumBitsRead(), 0);
	reader.ReadUnsignedBits(8);
	// Four of the 12 bits are left. They come out as 0xF, and the missing upper four read as 0
	// without setting the flag.
	EXPECT_EQ(reader.PeekBits(8), 0x0Fu);
	EXPECT_FALSE(reader.IsOverflowed());
	EXPECT_EQ(reader.GetNumBitsRead(), 8);
}

TEST(BitReaderPosition, RemoveBitsMovesTheTailDown)
{
	uint8_t data[8] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteUnsignedBits(0x5, 3);
	writer.WriteUnsignedBits(0x3FF, 10);
	writer.WriteUInt32(0xCAFEF00D);
	writer.WriteUnsignedBits(0x2, 2);

	CBitReader reader(data, sizeof(data), writer.GetNumBitsWritten());
	// Cuts out the ten bits written second. The position moves to the cut, and the size falls from
	// 47 bits to 37, so the 32-bit value is read next.
	reader.RemoveBits(3, 10);
	EXPECT_EQ(reader.GetNumBitsRead(), 3);
	EXPECT_EQ(reader.GetMaxNumBits(), 37);
	EXPECT_EQ(reader.ReadUInt32(), 0xCAFEF00Du);
	EXPECT_EQ(reader.ReadUnsignedBits(2), 0x2u);
	EXPECT_FALSE(reader.IsOverflowed());
	reader.Seek(0);
	EXPECT_EQ(reader.ReadUnsignedBits(3), 0x5u);
}

TEST(BitReaderPosition, RemoveBitsOutsideTheBufferOverflows)
{
	uint8_t data[4] = {1, 2, 3, 4};
	CBitReader reader(data, sizeof(data));
	reader.RemoveBits(40, 1);
	EXPECT_TRUE(reader.IsOverflowed());
	reader.Reset();
	// From 24, nine bits would end at 33, one past the buffer. Size and data stay as they were.
	reader.RemoveBits(24, 9);
	EXPECT_TRUE(reader.IsOverflowed());
	EXPECT_EQ(reader.GetMaxNumBits(), 32);
	EXPECT_EQ(data[3], 4);
}

TEST(BitWriterCopy, CopyBitsFromMovesAnyCountAndReportsEitherOverflow)
{
	uint8_t source[16];
	for (int i = 0; i < 16; ++i)
		source[i] = static_cast<uint8_t>(0x10 + i * 7);
	for (int nBits : {1, 31, 32, 33, 64, 101})
	{
		CBitReader reader(source, sizeof(source));
		// The source starts at bit 3 and the target at bit 1, so the copy has to shift. The counts
		// lie around multiples of 32, and 101 is three times 32 and 5 more.
		reader.ReadUnsignedBits(3);
		uint8_t out[16] = {};
		CBitWriter writer(out, sizeof(out));
		writer.WriteBit(1);
		EXPECT_TRUE(writer.CopyBitsFrom(reader, nBits));

		CBitReader check(source, sizeof(source));
		check.ReadUnsignedBits(3);
		CBitReader copied(out, sizeof(out));
		EXPECT_EQ(copied.ReadBit(), 1);
		for (int i = 0; i < nBits; ++i)
			ASSERT_EQ(copied.ReadBit(), check.ReadBit()) << nBits << " " << i;
	}

	CBitReader shortReader(source, 2);
	uint8_t out[16] = {};
	CBitWriter writer(out, sizeof(out));
	// The reader has 16 bits for the 17 asked; below it is the writer that is short, with 8 bits
	// for 9.
	EXPECT_FALSE(writer.CopyBitsFrom(shortReader, 17));
	CBitReader reader(source, sizeof(source));
	CBitWriter small(out, 1);
	EXPECT_FALSE(small.CopyBitsFrom(reader, 9));
}

// The handler takes no arguments and the lambda captures nothing, so the count has to live outside
// the test.
int g_nErrorHandlerCalls = 0;

TEST(BitBufferErrorHandler, CalledOnlyWhenAsked)
{
	g_nErrorHandlerCalls = 0;
	CallBitBufferErrorHandler();
	SetBitBufferErrorHandler([] { ++g_nErrorHandlerCalls; });
	uint8_t data[4] = {};
	CBitWriter writer(data, sizeof(data));
	writer.WriteUInt32(0);
	// This write overflows, yet the handler is not called: the buffers leave that to an explicit
	// CallBitBufferErrorHandler.
	writer.WriteUInt32(0);
	EXPECT_EQ(g_nErrorHandlerCalls, 0);
	CallBitBufferErrorHandler();
	EXPECT_EQ(g_nErrorHandlerCalls, 1);
	// The handler is shared by the whole program, so it is taken out again for the tests that
	// follow.
	SetBitBufferErrorHandler(nullptr);
}
} // namespace
