// IceCipher against the published ICE test vector, and round trips at each level.
#include "ostrum1/checksum/icecipher.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
struct VectorCase
{
	int m_nLevel;
	std::vector<uint8_t> m_Key;
	std::vector<uint8_t> m_Cipher;
};

class IcePublishedVectors : public ::testing::TestWithParam<VectorCase>
{
};

// The published vectors encipher the plaintext fedcba9876543210.
TEST_P(IcePublishedVectors, AreReproduced)
{
	const std::vector<uint8_t> plain = {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
	IceCipher cipher(GetParam().m_nLevel);
	// SetKey takes a bare pointer with no length, so a key of the wrong size has to end the test
	// here rather than be handed on.
	ASSERT_EQ(cipher.KeySize(), static_cast<int>(GetParam().m_Key.size()));
	cipher.SetKey(GetParam().m_Key.data());

	std::vector<uint8_t> block(8);
	cipher.Encrypt(plain.data(), block.data());
	EXPECT_EQ(block, GetParam().m_Cipher);
	// Source and destination are the same block, so Decrypt must also work in place.
	cipher.Decrypt(block.data(), block.data());
	EXPECT_EQ(block, plain);
}

// Levels 0 and 1 share one key and plaintext but expect different ciphertexts, so a cipher that
// ignored its level would fail one of them. Level 2 needs a 16-byte key.
INSTANTIATE_TEST_SUITE_P(
	Levels, IcePublishedVectors,
	::testing::Values(VectorCase{1,
								 {0xde, 0xad, 0xbe, 0xef, 0x01, 0x23, 0x45, 0x67},
								 {0x7d, 0x6e, 0xf1, 0xef, 0x30, 0xd4, 0x7a, 0x96}},
					  VectorCase{0,
								 {0xde, 0xad, 0xbe, 0xef, 0x01, 0x23, 0x45, 0x67},
								 {0xde, 0x24, 0x0d, 0x83, 0xa0, 0x0a, 0x9c, 0xc0}},
					  VectorCase{2,
								 {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd,
								  0xee, 0xff},
								 {0xf9, 0x48, 0x40, 0xd8, 0x69, 0x72, 0xf2, 0x1c}}));

struct LevelCase
{
	int m_nLevel;
	int m_nKeySize;
};

class IceCipherLevels : public ::testing::TestWithParam<LevelCase>
{
};

// A round trip shows only that Decrypt inverts Encrypt; the vectors above are what tie the output
// to ICE itself.
TEST_P(IceCipherLevels, DecryptReversesEncrypt)
{
	IceCipher cipher(GetParam().m_nLevel);
	EXPECT_EQ(cipher.KeySize(), GetParam().m_nKeySize);
	EXPECT_EQ(cipher.BlockSize(), 8);

	std::vector<uint8_t> key(static_cast<size_t>(cipher.KeySize()));
	// The key bytes run 3, 32, 61 and so on, cut to eight bits: byte 9 of the long key is 264,
	// stored as 8.
	for (size_t i = 0; i < key.size(); ++i)
		key[i] = static_cast<uint8_t>(i * 29 + 3);
	cipher.SetKey(key.data());

	for (int n = 0; n < 16; ++n)
	{
		uint8_t plain[8], sealed[8], opened[8];
		// Successive values of n shift every byte by 17, at most 255 in total, so the sixteen
		// blocks all differ.
		for (int i = 0; i < 8; ++i)
			plain[i] = static_cast<uint8_t>(n * 17 + i * 101);
		cipher.Encrypt(plain, sealed);
		// An Encrypt that merely copied its input would pass the round trip below, so the
		// ciphertext must differ from the plaintext.
		EXPECT_NE(std::vector<uint8_t>(sealed, sealed + 8), std::vector<uint8_t>(plain, plain + 8));
		cipher.Decrypt(sealed, opened);
		EXPECT_EQ(std::vector<uint8_t>(opened, opened + 8), std::vector<uint8_t>(plain, plain + 8));
	}
}

// A negative level takes the 8-byte key of level 0.
INSTANTIATE_TEST_SUITE_P(Levels, IceCipherLevels,
						 ::testing::Values(LevelCase{0, 8}, LevelCase{1, 8}, LevelCase{2, 16}, LevelCase{-3, 8}));

// The three ciphers get the same key and plaintext, so only the level can make a difference. The
// unequal pair at the end shows that the equal pair is not just a level being ignored.
TEST(IceCipher, NegativeLevelIsTheThinVariant)
{
	const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	const uint8_t plain[8] = {8, 7, 6, 5, 4, 3, 2, 1};
	IceCipher thin(0), negative(-1), full(1);
	thin.SetKey(key);
	negative.SetKey(key);
	full.SetKey(key);
	uint8_t a[8], b[8], c[8];
	thin.Encrypt(plain, a);
	negative.Encrypt(plain, b);
	full.Encrypt(plain, c);
	EXPECT_EQ(std::vector<uint8_t>(a, a + 8), std::vector<uint8_t>(b, b + 8));
	EXPECT_NE(std::vector<uint8_t>(a, a + 8), std::vector<uint8_t>(c, c + 8));
}
} // namespace
