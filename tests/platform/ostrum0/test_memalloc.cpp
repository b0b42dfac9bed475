// The allocator's counters and scratch memory.
#include "ostrum0/memalloc.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Checks that the allocator's statistics and the scratch counter rise and fall with allocations.
// The counters cover the whole process and need not start at zero, so a reading is taken first and
// later ones are compared with it. Every block taken is freed before the final comparison.
TEST(MemAllocTest, CountersFollowAllocations)
{
	MemAllocStats_t before = MemAlloc_GetStats();
	void *pBlock = MemAlloc_Alloc(1000);
	unsigned char *pZeroed = static_cast<unsigned char *>(MemAlloc_AllocZeroed(64));
	MemAllocStats_t during = MemAlloc_GetStats();
	EXPECT_EQ(during.m_nLiveBlocks, before.m_nLiveBlocks + 2);
	// 1000 + 64 = 1064 is a lower bound, which leaves room for an allocator that counts more than
	// was asked for.
	EXPECT_GE(during.m_nLiveBytes, before.m_nLiveBytes + 1064);
	EXPECT_GE(during.m_nPeakBytes, during.m_nLiveBytes);
	for (int i = 0; i < 64; ++i)
		EXPECT_EQ(pZeroed[i], 0);

	memset(pBlock, 0xab, 1000);
	// The block may move, so the old pointer is replaced. Byte 999, the last of the old size, must
	// keep its value, and the block still counts as one.
	pBlock = MemAlloc_Realloc(pBlock, 4000);
	EXPECT_EQ(static_cast<unsigned char *>(pBlock)[999], 0xab);
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, during.m_nLiveBlocks);

	MemAlloc_Free(pBlock);
	MemAlloc_Free(pZeroed);
	// Freeing null is allowed and must leave the counters alone.
	MemAlloc_Free(nullptr);
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, before.m_nLiveBlocks);
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBytes, before.m_nLiveBytes);
}

TEST(MemAllocTest, ScratchBlocksAreCounted)
{
	size_t before = ScratchLiveBlocks();
	void *pScratch = ScratchAlloc(4096);
	EXPECT_EQ(ScratchLiveBlocks(), before + 1);
	ScratchFree(pScratch);
	// A null scratch pointer must not lower the count either.
	ScratchFree(nullptr);
	EXPECT_EQ(ScratchLiveBlocks(), before);
}
} // namespace
