// The debugging aids of the bit buffers: bit printing and integer lists as text.
#include "ostrum1/network/bitbufdebug.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(BitBufferDebug, PrintsWordsLeastSignificantBitFirst)
{
	testsupport::CSpewCapture capture;
	const uint32_t words[2] = {0x80000005u, 0x1u};
	PrintBitWords(words, 2);
	// The words follow each other without a separator, and one newline ends the output. The 5
	// appears as the leading "101", the top bit as the last 1 of the first word.
	EXPECT_EQ(capture.Text(), "10100000000000000000000000000001" "10000000000000000000000000000000\n");
}

TEST(BitBufferDebug, IntegerListsRoundTripThroughText)
{
	const int values[] = {0, -7, 2147483647, 42};
	char text[64];
	int nLength = WriteIntegerList(text, sizeof(text), values, 4);
	EXPECT_STREQ(text, "0 -7 2147483647 42 \n");
	// 2 + 3 + 11 + 3 characters with their trailing spaces, plus the newline; the terminator is
	// not counted.
	EXPECT_EQ(nLength, 20);

	int read[8] = {};
	EXPECT_EQ(ReadIntegerList(text, read, 8), 4);
	EXPECT_EQ(read[2], 2147483647);
	// Reading stops at the capacity of the array.
	EXPECT_EQ(ReadIntegerList(text, read, 2), 2);
}

TEST(BitBufferDebug, IntegerListIsCutToTheBuffer)
{
	const int values[] = {123, 456};
	char text[6];
	// Five characters and the terminator fill the buffer, even though this splits the second
	// number.
	EXPECT_EQ(WriteIntegerList(text, sizeof(text), values, 2), 5);
	EXPECT_STREQ(text, "123 4");
}
} // namespace
