// BuildCharacterSet: exactly the bytes of the text, high bytes included.
#include "ostrum1/text/characterset.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
int CountMembers(const characterset_t &set)
{
	int n = 0;
	for (int c = 0; c < 256; ++c)
		n += InCharacterSet(set, static_cast<unsigned char>(c));
	return n;
}

TEST(CharacterSet, HoldsExactlyTheBytesOfTheText)
{
	characterset_t set;
	// Marks every byte as a member first; the count of 5 then shows that building resets old
	// entries.
	memset(&set, 1, sizeof(set));
	BuildCharacterSet(&set, "{}()'");
	EXPECT_EQ(CountMembers(set), 5);
	EXPECT_TRUE(InCharacterSet(set, '('));
	EXPECT_FALSE(InCharacterSet(set, ':'));

	// 0xE9 is negative where char is signed, so it has to be taken as the unsigned index 233.
	BuildCharacterSet(&set, "a\xE9");
	EXPECT_EQ(CountMembers(set), 2);
	EXPECT_TRUE(InCharacterSet(set, 233));
}

TEST(CharacterSet, NullArgumentsChangeNothing)
{
	characterset_t set;
	BuildCharacterSet(&set, ":");
	// A null text does not mean an empty one: the set keeps its ':' instead of being cleared.
	BuildCharacterSet(&set, nullptr);
	BuildCharacterSet(nullptr, "x");
	EXPECT_EQ(CountMembers(set), 1);
	EXPECT_TRUE(InCharacterSet(set, ':'));
}
} // namespace
