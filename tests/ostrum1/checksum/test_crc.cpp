// CRC-32 against the published check values, chaining and the table.
#include "ostrum1/checksum/checksum_crc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
CRC32_t Checksum(const std::string &text)
{
	// Left unset because Crc32Begin gives the starting value; the result is final only after
	// Crc32End.
	CRC32_t crc;
	Crc32Begin(&crc);
	Crc32Update(&crc, text.data(), static_cast<int>(text.size()));
	Crc32End(&crc);
	return crc;
}

TEST(Crc32, PublishedCheckValues)
{
	EXPECT_EQ(Checksum("123456789"), 0xCBF43926u);
	EXPECT_EQ(Checksum(""), 0u);
	EXPECT_EQ(Checksum("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Crc32, ChainedUpdatesEqualOneUpdateAtEverySplit)
{
	const std::string text = "The quick brown fox jumps over the lazy dog";
	// Both ends are included, so the first or the last part can be empty as well.
	for (size_t split = 0; split <= text.size(); ++split)
	{
		CRC32_t crc;
		Crc32Begin(&crc);
		Crc32Update(&crc, text.data(), static_cast<int>(split));
		// An update of length 0 must leave the running value as it is, even with a pointer just
		// past the text, as at the last split.
		CRC32_t beforeEmpty = crc;
		Crc32Update(&crc, text.data() + split, 0);
		EXPECT_EQ(crc, beforeEmpty);
		Crc32Update(&crc, text.data() + split, static_cast<int>(text.size() - split));
		Crc32End(&crc);
		EXPECT_EQ(crc, 0x414FA339u) << split;
	}
}

TEST(Crc32, TableEntriesUseTheLowEightBits)
{
	EXPECT_EQ(Crc32TableEntry(0), 0u);
	EXPECT_EQ(Crc32TableEntry(1), 0x77073096u);
	EXPECT_EQ(Crc32TableEntry(255), 0x2D02EF8Du);
	// 257 & 255 is 1, so this must equal the entry for 1.
	EXPECT_EQ(Crc32TableEntry(256 + 1), 0x77073096u);
}
} // namespace
