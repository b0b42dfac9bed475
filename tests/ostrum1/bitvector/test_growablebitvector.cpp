// CGrowableBitVector: where its words live as it grows and shrinks, and bits
// that come back into use reading as zero.
#include "ostrum1/containers/growablebitvector.h"

#include "ostrum0/memalloc.h"

#include <gtest/gtest.h>

namespace
{
// Fills whole words, including bits beyond the current count, so that leftovers are there to be
// found after a resize.
void SetAll(CGrowableBitVector &vec)
{
	for (int i = 0; i < vec.GetNumWords(); ++i)
		vec.Base()[i] = 0xFFFFFFFFu;
}

TEST(GrowableBitVector, StartsEmptyAndUsesTheInlineWordForOneWord)
{
	CGrowableBitVector vec;
	EXPECT_EQ(vec.Base(), nullptr);
	EXPECT_EQ(vec.GetNumWords(), 0);

	// Taken before the first resize: a count that stays the same shows that one word needs no heap
	// block.
	size_t nBlocks = MemAlloc_GetStats().m_nLiveBlocks;
	vec.Resize(20);
	EXPECT_EQ(vec.GetNumWords(), 1);
	EXPECT_EQ(vec.Base()[0], 0u);
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, nBlocks);
	vec.Set(19);
	EXPECT_TRUE(vec.IsBitSet(19));
	vec.Clear(19);
	EXPECT_FALSE(vec.IsBitSet(19));
}

TEST(GrowableBitVector, ShrinkingToOneWordFreesTheBlockAndRegrowingClearsTheReturnedBits)
{
	CGrowableBitVector vec;
	vec.Resize(64);
	EXPECT_EQ(vec.GetNumWords(), 2);
	SetAll(vec);

	size_t nBlocks = MemAlloc_GetStats().m_nLiveBlocks;
	vec.Resize(16);
	EXPECT_EQ(vec.GetNumWords(), 1);
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, nBlocks - 1);
	// Shrinking clears nothing: bits 16 to 31 are out of use but still set.
	EXPECT_EQ(vec.Base()[0], 0xFFFFFFFFu);

	vec.Resize(64);
	EXPECT_EQ(vec.GetNumWords(), 2);
	// Growing clears from the old count of 16 upwards, which leaves only the low 16 bits.
	EXPECT_EQ(vec.Base()[0], 0x0000FFFFu);
	EXPECT_EQ(vec.Base()[1], 0u);
}

TEST(GrowableBitVector, GrowingWithinTheSameWordsClearsFromTheOldCount)
{
	CGrowableBitVector vec;
	vec.Resize(96);
	SetAll(vec);
	vec.Resize(40);
	EXPECT_EQ(vec.GetNumWords(), 2);
	EXPECT_EQ(vec.Base()[1], 0xFFFFFFFFu);
	vec.Resize(64);
	EXPECT_EQ(vec.Base()[0], 0xFFFFFFFFu);
	// Of the second word only bits 32 to 39 were in use at a count of 40, hence 0xFF.
	EXPECT_EQ(vec.Base()[1], 0x000000FFu);

	vec.Resize(200);
	// 200 bits round up to 7 words, and the kept bits have to survive the move to the larger size.
	EXPECT_EQ(vec.GetNumWords(), 7);
	EXPECT_EQ(vec.Base()[1], 0x000000FFu);
	for (int i = 2; i < 7; ++i)
		EXPECT_EQ(vec.Base()[i], 0u);
}

TEST(GrowableBitVector, ResizingToZeroAndFreeWordsReleaseEverything)
{
	size_t nBlocks = MemAlloc_GetStats().m_nLiveBlocks;
	{
		CGrowableBitVector vec;
		vec.Resize(65535);
		EXPECT_EQ(vec.GetNumWords(), 2048);
		vec.Resize(0);
		EXPECT_EQ(vec.Base(), nullptr);
		EXPECT_EQ(vec.GetNumWords(), 0);
		EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, nBlocks);

		vec.Resize(100);
		vec.FreeWords();
		EXPECT_EQ(vec.Base(), nullptr);
		EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, nBlocks);
		// Leaves the vector holding words when the scope ends, so the last check covers the
		// destructor.
		vec.Resize(100);
	}
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, nBlocks);
}
} // namespace
