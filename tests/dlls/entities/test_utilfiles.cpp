// Whole files read through the engine's file system, and keyed script buffers
// deciphered in place.
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/files.h"
#include "ostrum1/checksum/icecipher.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The loader under test reads through the global g_pFileSystem, which points at the fixture's
// temporary game directory only while a test runs.
class UtilFilesTest : public ::testing::Test
{
protected:
	void SetUp() override { g_pFileSystem = m_FileSystem.Get(); }
	void TearDown() override { g_pFileSystem = nullptr; }

	void WriteFile(const char *pszName, const std::string &contents)
	{
		// Binary mode keeps every byte as given. The stream closes when the function returns, so
		// the contents are on disk before a test loads them.
		std::ofstream out(m_FileSystem.GameDir() / pszName, std::ios::binary);
		out << contents;
	}

	testsupport::CTempGameFileSystem m_FileSystem{{"GAME", "MOD"}};
};

// The counterpart of UTIL_DecodeICE for these tests. The key is cut or padded with zeros to the
// cipher's key size, and only whole 8-byte blocks are enciphered. Of 21 bytes, the blocks at 0 and
// 8 change and the last 5 stay plain.
std::vector<uint8_t> Encrypt(const char *pszKey, const std::vector<uint8_t> &plain)
{
	IceCipher cipher(0);
	std::vector<uint8_t> key(cipher.KeySize(), 0);
	std::memcpy(key.data(), pszKey, std::min(key.size(), std::strlen(pszKey)));
	cipher.SetKey(key.data());
	std::vector<uint8_t> out = plain;
	for (size_t offset = 0; offset + 8 <= out.size(); offset += 8)
		cipher.Encrypt(plain.data() + offset, out.data() + offset);
	return out;
}
} // namespace

TEST_F(UtilFilesTest, LoadsTheWholeFileWithATerminatingZero)
{
	// The length is given because a string built from the bare literal would end at the embedded
	// zero.
	WriteFile("script.txt", std::string("ab\0cd", 5));
	int length = -1;
	unsigned char *pBuffer = UTIL_LoadFileForMe("script.txt", &length);
	ASSERT_NE(pBuffer, nullptr);
	EXPECT_EQ(length, 5);
	// Six bytes are compared: the five of the file and the zero added after them, which the length
	// leaves out.
	EXPECT_EQ(std::memcmp(pBuffer, "ab\0cd", 6), 0);
	UTIL_FreeFile(pBuffer);
}

TEST_F(UtilFilesTest, MissingOrEscapingFilesGiveNullAndZeroLength)
{
	for (const char *pszName : {"missing.txt", "../outside.txt"})
	{
		// Starts at -1 so that a 0 afterwards proves the function wrote it even though it failed.
		int length = -1;
		EXPECT_EQ(UTIL_LoadFileForMe(pszName, &length), nullptr) << pszName;
		EXPECT_EQ(length, 0) << pszName;
	}
}

TEST_F(UtilFilesTest, EmptyFileIsAnEmptyTerminatedBuffer)
{
	WriteFile("empty.txt", "");
	int length = -1;
	unsigned char *pBuffer = UTIL_LoadFileForMe("empty.txt", &length);
	// An empty file differs from a missing one: both report length 0, but only the missing one
	// gives null.
	ASSERT_NE(pBuffer, nullptr);
	EXPECT_EQ(length, 0);
	EXPECT_EQ(pBuffer[0], 0);
	UTIL_FreeFile(pBuffer);
}

TEST(UtilDecodeICE, DeciphersWholeBlocksAndKeepsTheTail)
{
	std::vector<uint8_t> plain(21);
	for (size_t i = 0; i < plain.size(); ++i)
		plain[i] = static_cast<uint8_t>(i * 7 + 1);
	std::vector<uint8_t> buffer = Encrypt("x9Kt3qPz", plain);
	// Without this check a cipher and a decoder that both did nothing would pass.
	ASSERT_NE(buffer, plain);
	UTIL_DecodeICE(buffer.data(), static_cast<int>(buffer.size()), "x9Kt3qPz");
	EXPECT_EQ(buffer, plain);
}

TEST(UtilDecodeICE, ShortKeyIsPaddedAndNullKeyChangesNothing)
{
	std::vector<uint8_t> plain(16, 0x41);
	std::vector<uint8_t> buffer = Encrypt("ab", plain);
	std::vector<uint8_t> untouched = buffer;
	// The null key comes first, so the same enciphered buffer can then be decoded with the real
	// key.
	UTIL_DecodeICE(buffer.data(), static_cast<int>(buffer.size()), nullptr);
	EXPECT_EQ(buffer, untouched);
	UTIL_DecodeICE(buffer.data(), static_cast<int>(buffer.size()), "ab");
	EXPECT_EQ(buffer, plain);
}

TEST(UtilDecodeICE, BufferShorterThanABlockStaysAsItIs)
{
	std::vector<uint8_t> buffer = {1, 2, 3};
	UTIL_DecodeICE(buffer.data(), 3, "key");
	// A negative length must count as no blocks at all and not turn into a huge unsigned size.
	UTIL_DecodeICE(buffer.data(), -5, "key");
	EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3}));
}
