// MD5 against the RFC 1321 test suite, split updates, and the pseudo-random
// value drawn from digest bytes 6-9.
#include "ostrum1/checksum/checksum_md5.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string DigestHex(const std::string &text)
{
	// The context must go through init, updates and final in this order. Returning a std::string
	// copies the hex text, so it can be compared by value.
	Md5Context context;
	Md5Init(&context);
	Md5Update(&context, text.data(), static_cast<unsigned int>(text.size()));
	uint8_t digest[MD5_DIGEST_LENGTH];
	Md5Final(digest, &context);
	return Md5ToHex(digest, MD5_DIGEST_LENGTH);
}

struct Md5Case
{
	const char *m_pszText;
	const char *m_pszDigest;
};

class Md5Suite : public ::testing::TestWithParam<Md5Case>
{
};

TEST_P(Md5Suite, MatchesPublishedDigest)
{
	EXPECT_EQ(DigestHex(GetParam().m_pszText), GetParam().m_pszDigest);
}

TEST_P(Md5Suite, SplitUpdatesGiveTheSameDigest)
{
	const std::string text = GetParam().m_pszText;
	// Steps of 7 mostly stop inside a 64-byte block, so the second update has to continue a partly
	// filled one. With the 80-character text, the splits at 70 and 77 come after a full block. The
	// empty text still runs once.
	for (size_t split = 0; split <= text.size(); split += 7)
	{
		Md5Context context;
		Md5Init(&context);
		Md5Update(&context, text.data(), static_cast<unsigned int>(split));
		// A null pointer is allowed with length 0 and must not disturb the state.
		Md5Update(&context, nullptr, 0);
		Md5Update(&context, text.data() + split, static_cast<unsigned int>(text.size() - split));
		uint8_t digest[MD5_DIGEST_LENGTH];
		Md5Final(digest, &context);
		EXPECT_STREQ(Md5ToHex(digest, MD5_DIGEST_LENGTH), GetParam().m_pszDigest) << split;
	}
}

// Padding needs at least 9 bytes, so the 62-character text spills into a second block through
// padding alone, while the 80-character one does so with its data.
INSTANTIATE_TEST_SUITE_P(
	Rfc1321, Md5Suite,
	::testing::Values(
		Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
		Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
		Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
		Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
		Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
		Md5Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
				"57edf4a22be3c955ac49da2e2107b67a"}));

TEST(Md5, FinalClearsTheContext)
{
	Md5Context context;
	Md5Init(&context);
	Md5Update(&context, "abc", 3);
	uint8_t digest[MD5_DIGEST_LENGTH];
	Md5Final(digest, &context);
	// Viewed as raw bytes, so the check covers the whole context and not just chosen fields.
	const uint8_t *pBytes = reinterpret_cast<const uint8_t *>(&context);
	for (size_t i = 0; i < sizeof(context); ++i)
		ASSERT_EQ(pBytes[i], 0) << i;
}

TEST(Md5, PseudoRandomIsDigestBytesSixToNineOfTheSeed)
{
	// MD5 of the seed's little-endian bytes, bytes 6-9 read little-endian.
	EXPECT_EQ(Md5PseudoRandom(0), 0x2d863277u);
	// The hashed input here is the four bytes 01 00 00 00.
	EXPECT_EQ(Md5PseudoRandom(1), 0xf70b7539u);
	EXPECT_EQ(Md5PseudoRandom(12345), 0x02259f87u);
	EXPECT_EQ(Md5PseudoRandom(0xdeadbeef), 0xd722943du);
	// The same seed gives the same value again: nothing is carried over between calls.
	EXPECT_EQ(Md5PseudoRandom(12345), Md5PseudoRandom(12345));
}
} // namespace
