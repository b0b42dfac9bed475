// CUtlStreamBuffer: growth, positions, sticky errors, binary and text strings,
// and text scanning over buffers sized exactly to their data.
#include "ostrum1/text/utlstreambuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A buffer over a heap copy of exactly the given bytes, so a read past them is
// caught by the address sanitizer.
class CExactBuffer
{
public:
	// Takes a std::string so that zero bytes can be part of the data. The string's own terminator
	// is not copied: text buffers end right after their last character.
	CExactBuffer(const std::string &bytes, bool bText)
		: m_Bytes(bytes.begin(), bytes.end()), m_Buffer(m_Bytes.data(), static_cast<int>(m_Bytes.size()), bText)
	{
	}
	CUtlStreamBuffer *operator->() { return &m_Buffer; }
	CUtlStreamBuffer &operator*() { return m_Buffer; }

private:
	// Has to be declared before m_Buffer, which is constructed from this vector's data pointer;
	// members are initialized in order of declaration.
	std::vector<char> m_Bytes;
	CUtlStreamBuffer m_Buffer;
};

// VaScanf with a format known only at run time.
int ScanUnchecked(CUtlStreamBuffer &buffer, const char *pFormat, ...)
{
	// The arguments must be pointers that fit the conversions in the format. Spare ones are
	// harmless, so a caller can always pass two.
	va_list args;
	va_start(args, pFormat);
	int count = buffer.VaScanf(pFormat, args);
	va_end(args);
	return count;
}
} // namespace

TEST(UtlStreamBuffer, ByteWritesGrowBy32ThenTheGrowRule)
{
	struct GrowthCase
	{
		int m_nGrowSize;
		std::vector<int> m_Sizes;
	};
	// The first byte allocates 32. After that a grow size of 0 doubles the memory, and a grow size
	// of 10 adds 10 at a time.
	for (const GrowthCase &test : {GrowthCase{0, {32, 64, 128}}, GrowthCase{10, {32, 42, 52}}})
	{
		CUtlStreamBuffer buffer(test.m_nGrowSize);
		std::vector<int> sizes;
		// Size 128 is reached with the 65th byte, so 100 writes are enough, and the limit ends the
		// loop if the buffer stops growing.
		for (int i = 0; i < 100 && sizes.size() < test.m_Sizes.size(); ++i)
		{
			buffer.Put<char>('x');
			if (sizes.empty() || sizes.back() != buffer.Size())
				sizes.push_back(buffer.Size());
		}
		EXPECT_EQ(sizes, test.m_Sizes) << "grow size " << test.m_nGrowSize;
		EXPECT_TRUE(buffer.IsValid());
	}
}

TEST(UtlStreamBuffer, EnsureCapacityGivesExactlyTheSize)
{
	CUtlStreamBuffer buffer;
	// The request is not rounded up to the 32 bytes a first write would allocate, and the smaller
	// request below does not shrink the memory.
	buffer.EnsureCapacity(13);
	EXPECT_EQ(buffer.Size(), 13);
	buffer.EnsureCapacity(5);
	EXPECT_EQ(buffer.Size(), 13);
}

TEST(UtlStreamBuffer, SeekOrigins)
{
	struct SeekCase
	{
		int m_nOrigin;
		int m_nOffset;
		int m_nExpected;
	};
	// Both positions start at 4 in 32 bytes. Origin 0 counts from the start, 1 adds to the
	// position (4 + 3 = 7), 2 counts back from the end of the memory (32 - 2 = 30), and an unknown
	// origin leaves the position alone.
	for (const SeekCase &test : {SeekCase{0, 5, 5}, SeekCase{1, 3, 7}, SeekCase{2, 2, 30}, SeekCase{3, 9, 4}})
	{
		CUtlStreamBuffer buffer(0, 32);
		buffer.SeekRead(0, 4);
		buffer.SeekWrite(0, 4);
		buffer.SeekRead(test.m_nOrigin, test.m_nOffset);
		buffer.SeekWrite(test.m_nOrigin, test.m_nOffset);
		EXPECT_EQ(buffer.TellRead(), test.m_nExpected) << "origin " << test.m_nOrigin;
		EXPECT_EQ(buffer.TellWrite(), test.m_nExpected) << "origin " << test.m_nOrigin;
	}
}

TEST(UtlStreamBuffer, ReadsAreBoundedByTheAllocatedSize)
{
	CUtlStreamBuffer buffer;
	buffer.Put<int>(-7);
	buffer.Put<float>(2.5f);
	EXPECT_EQ(buffer.TellWrite(), 8);
	EXPECT_EQ(buffer.Size(), 32);

	int value = 0;
	float number = 0;
	ASSERT_TRUE(buffer.Get(value));
	ASSERT_TRUE(buffer.Get(number));
	EXPECT_EQ(value, -7);
	EXPECT_EQ(number, 2.5f);

	// Past the write position but within the memory: allowed.
	EXPECT_TRUE(buffer.CheckRead(24));
	// 8 of the 32 bytes have been read, so 24 remain; asking for one more fails and also puts the
	// buffer in error.
	EXPECT_FALSE(buffer.CheckRead(25));
	EXPECT_EQ(buffer.GetError(), CUtlStreamBuffer::GET_OVERFLOW);
}

TEST(UtlStreamBuffer, ErrorsAreStickyButSeekingWorks)
{
	char block[4];
	// Memory supplied by the caller is not enlarged: the int fills it exactly, and the next byte
	// fails with position and size unchanged.
	CUtlStreamBuffer buffer(block, sizeof(block));
	buffer.Put<int>(1);
	EXPECT_TRUE(buffer.IsValid());
	buffer.Put<char>(2);
	EXPECT_EQ(buffer.GetError(), CUtlStreamBuffer::PUT_OVERFLOW);
	EXPECT_EQ(buffer.TellWrite(), 4);
	EXPECT_EQ(buffer.Size(), 4);

	// Moving both positions back to where there is room shows that the failures below come from
	// the recorded error and not from a lack of space.
	buffer.SeekWrite(0, 0);
	buffer.SeekRead(0, 0);
	EXPECT_FALSE(buffer.CheckWrite(1));
	EXPECT_FALSE(buffer.CheckRead(1));
	int value = 99;
	EXPECT_FALSE(buffer.Get(value));
	EXPECT_EQ(value, 99);
	char text[8] = "full";
	// A failed Get leaves its variable alone, but GetString empties its destination, so the caller
	// finds no stale text there.
	buffer.GetString(text);
	EXPECT_STREQ(text, "");
	EXPECT_EQ(buffer.TellRead(), 0);
}

TEST(UtlStreamBuffer, PositionsSoughtOutsideTheBufferTouchNothing)
{
	CUtlStreamBuffer buffer(0, 16);
	// The seek itself accepts a position before the start; the error is recorded only when
	// something is read there.
	buffer.SeekRead(0, -4);
	int value = 0;
	EXPECT_FALSE(buffer.Get(value));
	EXPECT_EQ(buffer.GetError(), CUtlStreamBuffer::GET_OVERFLOW);

	CUtlStreamBuffer writer(0, 16);
	// Counts back from the end, 16 - 20 = -4. The write is then refused, and the memory is not
	// enlarged for it.
	writer.SeekWrite(2, 20);
	writer.Put<int>(5);
	EXPECT_EQ(writer.GetError(), CUtlStreamBuffer::PUT_OVERFLOW);
	EXPECT_EQ(writer.Size(), 16);
}

TEST(UtlStreamBuffer, PutStringAndPrintfTerminateOnlyInBinaryMode)
{
	CUtlStreamBuffer binary;
	CUtlStreamBuffer text(0, 0, true);
	binary.PutString("ab");
	text.PutString("ab");
	EXPECT_EQ(binary.TellWrite(), 3);
	EXPECT_EQ(text.TellWrite(), 2);

	binary.Printf("%d-%s", 12, "x");
	text.Printf("%d-%s", 12, "x");
	// The literal is split because "\012" would be read as one octal escape. The 8 bytes are "ab"
	// and "12-x" with a terminator each.
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(binary.Base()), 8), std::string("ab\0" "12-x\0", 8));
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(text.Base()), 6), "ab12-x");

	// Output beyond the 2048-byte formatting area is cut, never overrun.
	CUtlStreamBuffer wide(0, 0, true);
	wide.Printf("%s", std::string(3000, 'w').c_str());
	// One of the 2048 bytes is taken by the terminator.
	EXPECT_EQ(wide.TellWrite(), 2047);
}

TEST(UtlStreamBuffer, BinaryGetString)
{
	CExactBuffer buffer(std::string("abcdef\0gh\0", 10), false);
	char text[16];
	// The maximum includes the terminator, so three characters are stored. The position still
	// passes the whole text and its zero, to 7, and the next read starts at "gh".
	buffer->GetString(text, 4);
	EXPECT_STREQ(text, "abc");
	EXPECT_EQ(buffer->TellRead(), 7);
	buffer->GetString(text);
	EXPECT_STREQ(text, "gh");
	EXPECT_EQ(buffer->TellRead(), 10);
	EXPECT_TRUE(buffer->IsValid());

	CExactBuffer unterminated("abc", false);
	// With no terminator inside the memory nothing is delivered, not even the characters that are
	// there.
	unterminated->GetString(text);
	EXPECT_STREQ(text, "");
	EXPECT_EQ(unterminated->GetError(), CUtlStreamBuffer::GET_OVERFLOW);
}

TEST(UtlStreamBuffer, GetStringWithoutMaximumStoresTheWholeText)
{
	char text[16] = "untouched";
	CExactBuffer binary(std::string("abcdefghij\0", 11), false);
	// A maximum of 0 means no limit, so the caller must provide the room: here ten characters and
	// a terminator go into 16 bytes.
	binary->GetString(text, 0);
	EXPECT_STREQ(text, "abcdefghij");
	EXPECT_EQ(binary->TellRead(), 11);

	CExactBuffer words("  abcdefghij k", true);
	words->GetString(text, 0);
	EXPECT_STREQ(text, "abcdefghij");
	// Two blanks and ten letters; the blank after the word is left unread.
	EXPECT_EQ(words->TellRead(), 12);

	// A negative maximum is a caller's fault: nothing is stored.
	strcpy(text, "untouched");
	words->GetString(text, -1);
	EXPECT_STREQ(text, "untouched");
}

TEST(UtlStreamBuffer, TextGetStringPassesOverTheWholeWord)
{
	CExactBuffer buffer("abcdef ghi", true);
	char text[16];
	buffer->GetString(text, 4);
	EXPECT_STREQ(text, "abc");
	// The rest of a word that was cut is dropped, so "def" does not turn up as the next word.
	EXPECT_EQ(buffer->TellRead(), 6);
	buffer->GetString(text);
	EXPECT_STREQ(text, "ghi");
	EXPECT_EQ(buffer->TellRead(), 10);
	// A word that ends exactly at the end of the memory is not an error.
	EXPECT_TRUE(buffer->IsValid());
}

TEST(UtlStreamBuffer, ScanfNumberAndWord)
{
	CExactBuffer buffer("  12 abc", true);
	int number = 0;
	char word[8];
	// The blank in the format passes over the one after the number. The word needs its own call,
	// because Scanf does not take %s.
	EXPECT_EQ(buffer->Scanf("%d ", &number), 1);
	EXPECT_EQ(buffer->ScanString(word), 1);
	EXPECT_EQ(number, 12);
	EXPECT_STREQ(word, "abc");
	EXPECT_TRUE(buffer->IsValid());
}

TEST(UtlStreamBuffer, ScanfEveryConversion)
{
	CExactBuffer buffer("A -42 ff 4000000000 2.5 word", true);
	char letter = 0;
	int decimal = 0;
	int hex = 0;
	unsigned int unsignedValue = 0;
	float number = 0;
	char word[8];
	// The hex digits need no prefix, and 4000000000 lies above INT_MAX, so it succeeds only if %u
	// parses as unsigned.
	EXPECT_EQ(buffer->Scanf("%c %i %x %u %f", &letter, &decimal, &hex, &unsignedValue, &number), 5);
	EXPECT_EQ(buffer->ScanString(word), 1);
	EXPECT_EQ(letter, 'A');
	EXPECT_EQ(decimal, -42);
	EXPECT_EQ(hex, 255);
	EXPECT_EQ(unsignedValue, 4000000000u);
	EXPECT_EQ(number, 2.5f);
	EXPECT_STREQ(word, "word");
}

TEST(UtlStreamBuffer, ScanfStopsWhereTheTextDisagrees)
{
	struct ScanCase
	{
		const char *m_pszText;
		const char *m_pszFormat;
		int m_nExpected;
		int m_nReadPosition;
		bool m_bValid;
	};
	// Columns: text, format, conversions stored, final read position, and whether the buffer is
	// still valid. A failed conversion does not undo what came before it: "1 2" with an unknown
	// second conversion stays at 2, past the blank that the format matched. Running out of text
	// after a first value marks the buffer, whereas a text of blanks alone leaves it valid at 0.
	const ScanCase cases[] = {
		{"x1", "%d", 0, 0, true},		   // nothing parsed: the position stays
		{"12,x", "%d;%d", 1, 2, true},	   // a literal that does not match
		{"12;7", "%d;%d", 2, 4, true},	   // a literal that matches
		{"1 2", "%d %q", 1, 2, true},	   // an unknown conversion
		{"1 2", "%d %", 1, 2, true},	   // '%' at the end of the format
		{"1", "%d %d", 1, 1, false},	   // the text ends before the format
		{"123", "%d", 1, 3, true},		   // digits up to the very end of the memory
		{"  ", "%d", 0, 0, true},		   // only blanks
		{"1 abc", "%d %s", 1, 2, true},	   // words are read with ScanString only
	};
	for (const ScanCase &test : cases)
	{
		CExactBuffer buffer(test.m_pszText, true);
		int first = -1;
		int second = -1;
		EXPECT_EQ(ScanUnchecked(*buffer, test.m_pszFormat, &first, &second), test.m_nExpected) << test.m_pszText;
		EXPECT_EQ(buffer->TellRead(), test.m_nReadPosition) << test.m_pszText;
		EXPECT_EQ(buffer->IsValid(), test.m_bValid) << test.m_pszText;
	}
}

TEST(UtlStreamBuffer, ScanStringIsBoundedByItsDestination)
{
	CExactBuffer buffer("abcdefghij xy", true);
	char word[4] = "";
	EXPECT_EQ(buffer->ScanString(word), 1);
	EXPECT_STREQ(word, "abc");
	EXPECT_EQ(buffer->TellRead(), 10);
	// With no room in the destination nothing is consumed, so the next call still finds "xy".
	EXPECT_EQ(buffer->ScanString(word, 0), 0);
	EXPECT_EQ(buffer->ScanString(word), 1);
	EXPECT_STREQ(word, "xy");

	// At the end of the buffer nothing is read and the buffer is marked as Scanf marks it.
	EXPECT_EQ(buffer->ScanString(word), 0);
	EXPECT_STREQ(word, "");
	EXPECT_EQ(buffer->GetError(), CUtlStreamBuffer::GET_OVERFLOW);

	CExactBuffer binary(std::string("ab\0", 3), false);
	// Binary buffers are refused before anything is read, and the position stays at 0.
	EXPECT_EQ(binary->ScanString(word), 0);
	EXPECT_EQ(binary->TellRead(), 0);
}

TEST(UtlStreamBuffer, ScanfSaturatesNumbersOutOfRange)
{
	CExactBuffer buffer("99999999999 -99999999999 1e39", true);
	int big = 0;
	int small = 0;
	float huge = 0;
	// Numbers out of range still count as stored, so the return value does not reveal the
	// clamping. 1e39 is above the largest float, about 3.4e38, and becomes infinity.
	EXPECT_EQ(buffer->Scanf("%d %d %f", &big, &small, &huge), 3);
	EXPECT_EQ(big, INT_MAX);
	EXPECT_EQ(small, INT_MIN);
	EXPECT_TRUE(std::isinf(huge));
}

TEST(UtlStreamBuffer, ScanfRefusesBinaryBuffersAndBuffersInError)
{
	CExactBuffer binary("12", false);
	int value = -1;
	EXPECT_EQ(binary->Scanf("%d", &value), 0);
	EXPECT_EQ(value, -1);

	CExactBuffer text("12", true);
	// Asking for three bytes out of two is just a way to put the buffer in error; the scan then
	// refuses text it could otherwise parse.
	EXPECT_FALSE(text->CheckRead(3));
	EXPECT_EQ(text->Scanf("%d", &value), 0);
	EXPECT_EQ(value, -1);
}

TEST(UtlStreamBuffer, EmptyCallersMemoryReadsNothing)
{
	// No memory at all: a text buffer simply has no word and stays valid, while the binary one
	// below misses its terminator and reports an overflow.
	CUtlStreamBuffer text(nullptr, 0, true);
	char word[8] = "x";
	text.GetString(word);
	EXPECT_STREQ(word, "");
	EXPECT_TRUE(text.IsValid());

	CUtlStreamBuffer binary(nullptr, 0, false);
	binary.GetString(word);
	EXPECT_STREQ(word, "");
	EXPECT_EQ(binary.GetError(), CUtlStreamBuffer::GET_OVERFLOW);
}
