// The binary key-value form: exact bytes, round trip, refusal and corrupt input.
#include "kvtestsupport.h"
#include "ostrum1/text/utlstreambuffer.h"
#include "support/testsupport.h"

#include <cstdint>

using kvtest::CKeyValuesTest;
using kvtest::Dump;
using kvtest::Parse;
using testsupport::CSpewCapture;

namespace
{
// Takes the length from the write position, because the binary form holds zero bytes that would
// end a C string early.
std::string Bytes(const CUtlStreamBuffer &buffer)
{
	return std::string(reinterpret_cast<const char *>(buffer.Base()), static_cast<size_t>(buffer.TellWrite()));
}

// Reads into a node that already has a name, so tests can see it replaced. The bytes live only in
// this function, so the returned tree can't lean on them. The caller destroys it.
KeyValues *ReadFromBytes(const std::string &bytes, bool &bResult)
{
	std::vector<char> copy(bytes.begin(), bytes.end());
	CUtlStreamBuffer buffer(copy.data(), static_cast<int>(copy.size()));
	KeyValues *pKeys = new KeyValues("target");
	bResult = pKeys->ReadBinary(buffer);
	return pKeys;
}

// Each key is a type byte, a zero-terminated name and its value; a block holds its children and
// then an end byte 7. The last 7 closes the top-level list. The integer 258 is 0x102, stored low
// byte first as 02 01 00 00. The literals are split so that a letter such as 'b' isn't taken as
// part of the hex escape before it.
TEST_F(CKeyValuesTest, BinaryBytesExactly)
{
	KeyValues *pKeys = Parse("b { i 258 s hi e { } }");
	CUtlStreamBuffer buffer;
	ASSERT_TRUE(pKeys->WriteBinary(buffer));
	EXPECT_EQ(Bytes(buffer), std::string("\x00" "b\x00"
										 "\x02" "i\x00" "\x02\x01\x00\x00"
										 "\x01" "s\x00" "hi\x00"
										 "\x00" "e\x00" "\x07"
										 "\x07"
										 "\x07",
										 22));
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, BinaryRoundTrip)
{
	KeyValues *pKeys = Parse("root { s text empty \"\" i -4 f 2.5 blk { inner 1 deeper { x y } } none { } } peer { }");
	// Added in code after the parse, which makes it the last key of the block.
	pKeys->SetColor("c", Color(1, 2, 3, 250));
	CUtlStreamBuffer buffer;
	ASSERT_TRUE(pKeys->WriteBinary(buffer));

	bool bResult = false;
	KeyValues *pRead = ReadFromBytes(Bytes(buffer), bResult);
	EXPECT_TRUE(bResult);
	EXPECT_EQ(Dump(pRead), Dump(pKeys));
	// The fixed text catches a loss that the parsed tree and the one read back would share.
	EXPECT_EQ(Dump(pRead), "root{s=\"text\",empty=\"\",i=-4i,f=2.5f,blk{inner=1i,deeper{x=\"y\"}},none{},"
						   "c=1.2.3.250c} | peer{}");
	pRead->Destroy();
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, BinaryRefusesTextBuffersAndFailedBuffers)
{
	KeyValues *pKeys = Parse("b { i 1 }");
	CUtlStreamBuffer text(0, 0, true);
	EXPECT_FALSE(pKeys->WriteBinary(text));
	EXPECT_FALSE(pKeys->ReadBinary(text));
	EXPECT_EQ(text.TellWrite(), 0);

	CUtlStreamBuffer failed;
	// Asking for a byte from an empty buffer puts it in its failed state. Reading from it must
	// then refuse before touching the tree, as the dump below shows.
	failed.CheckRead(1);
	EXPECT_FALSE(pKeys->WriteBinary(failed));
	EXPECT_FALSE(pKeys->ReadBinary(failed));
	EXPECT_EQ(Dump(pKeys), "b{i=1i}");

	// This tree needs 12 bytes, 3 to open the block, 7 for the integer and 2 end bytes, so four
	// can't hold it.
	char small[4];
	CUtlStreamBuffer full(small, sizeof(small));
	EXPECT_FALSE(pKeys->WriteBinary(full));
	pKeys->Destroy();
}

// A lone end byte is valid input for an empty list. It succeeds and clears the name "target".
TEST_F(CKeyValuesTest, BinaryEndAtOnceLeavesTheNodeEmpty)
{
	bool bResult = false;
	KeyValues *pRead = ReadFromBytes(std::string("\x07", 1), bResult);
	EXPECT_TRUE(bResult);
	EXPECT_STREQ(pRead->GetName(), "");
	EXPECT_EQ(pRead->GetFirstSubKey(), nullptr);
	pRead->Destroy();
}

TEST_F(CKeyValuesTest, CorruptBinaryGivesAWarningAndAPartialTree)
{
	KeyValues *pKeys = Parse("root { a 1 b text c { d 2 } }");
	CUtlStreamBuffer buffer;
	ASSERT_TRUE(pKeys->WriteBinary(buffer));
	std::string bytes = Bytes(buffer);
	pKeys->Destroy();

	// Every truncation reads what it can and says so.
	for (size_t length = 0; length < bytes.size(); ++length)
	{
		CSpewCapture spew;
		bool bResult = true;
		KeyValues *pRead = ReadFromBytes(bytes.substr(0, length), bResult);
		EXPECT_FALSE(bResult) << length;
		EXPECT_NE(spew.TextOf(SPEW_WARNING).find("KeyValues::ReadBinary: corrupt or truncated data"),
				  std::string::npos)
			<< length;
		pRead->Destroy();
	}

	struct CorruptCase
	{
		std::string m_Bytes;
		const char *m_pszDump;
	};
	// An unknown type ends the read but keeps the keys before it. A string without its terminator
	// reads as empty, and an integer with two of its four bytes reads as 0; both keys stay in the
	// tree.
	const CorruptCase cases[] = {
		{std::string("\x02" "a\x00" "\x01\x00\x00\x00" "\x09" "b\x00\x07", 12), "a=1i"},
		{std::string("\x01" "s\x00" "unterminated", 15), "s=\"\""},
		{std::string("\x02" "i\x00" "\x01\x00", 5), "i=0i"},
	};
	for (const CorruptCase &test : cases)
	{
		CSpewCapture spew;
		bool bResult = true;
		KeyValues *pRead = ReadFromBytes(test.m_Bytes, bResult);
		EXPECT_FALSE(bResult);
		EXPECT_EQ(Dump(pRead), test.m_pszDump);
		EXPECT_EQ(spew.TextOf(SPEW_WARNING).find("KeyValues::ReadBinary: corrupt or truncated data"), 0u);
		pRead->Destroy();
	}
}

TEST_F(CKeyValuesTest, BinaryNamesAreCutAndDeepNestingRefused)
{
	std::string name(2000, 'n');
	// The trailing two bytes are the terminator of "v" and the end byte.
	std::string bytes = std::string("\x01", 1) + name + std::string("\x00", 1) + "v" + std::string("\x00\x07", 2);
	bool bResult = false;
	KeyValues *pRead = ReadFromBytes(bytes, bResult);
	EXPECT_TRUE(bResult);
	// The name is cut to 1023 characters, but the rest of it must still be skipped, or the value
	// "v" would not be found.
	EXPECT_EQ(strlen(pRead->GetName()), 1023u);
	EXPECT_STREQ(pRead->GetString(), "v");
	pRead->Destroy();

	// Opens 100000 nested blocks and closes none. The read has to fail cleanly instead of running
	// out of stack, and the partial tree must still be destroyable.
	std::string deep;
	for (int i = 0; i < 100000; ++i)
		deep += std::string("\x00" "a\x00", 3);
	CSpewCapture spew;
	pRead = ReadFromBytes(deep, bResult);
	EXPECT_FALSE(bResult);
	pRead->Destroy();
}
} // namespace
