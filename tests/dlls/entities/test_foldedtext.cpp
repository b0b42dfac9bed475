// The case-folding hash and compare of the hash indexes agree with Q_stricmp
// for every pair of bytes, at every place in an eight-byte word.
#include "game_shared/stringpool/foldedtext.h"
#include "qstdlib/strtools.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(FoldedText, EveryBytePairCompares_AsQStricmpDoes)
{
	for (const size_t place : {0, 3, 7, 8, 12})
	{
		for (int first = 1; first < 256; ++first)
		{
			for (int second = 1; second < 256; ++second)
			{
				std::string a(13, 'q');
				std::string b(13, 'Q');
				a[place] = static_cast<char>(first);
				b[place] = static_cast<char>(second);
				const bool bEqual = Q_stricmp(a.c_str(), b.c_str()) == 0;
				ASSERT_EQ(FoldedTextEqual()(a, b), bEqual) << first << " vs " << second << " at " << place;
				if (bEqual)
				{
					ASSERT_EQ(FoldedTextHash()(a), FoldedTextHash()(b)) << first << " vs " << second;
				}
			}
		}
	}
}

TEST(FoldedText, TextsOfOtherLengthsDiffer)
{
	EXPECT_FALSE(FoldedTextEqual()("door", "door "));
	EXPECT_FALSE(FoldedTextEqual()("", "a"));
	EXPECT_TRUE(FoldedTextEqual()("", ""));
	EXPECT_TRUE(FoldedTextEqual()("Receiver_1999", "RECEIVER_1999"));
}
} // namespace
