// CMemoryPool: block sizes, the three growth modes, free-list order, clearing
// and the leak report.
#include "ostrum1/containers/mempool.h"

#include "ostrum0/memalloc.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{
TEST(MemoryPool, SmallBlocksAreRaisedToHoldTheFreeLink)
{
	// Two bytes cannot hold a pointer, so the block size grows to that of one. The distance
	// between two fresh blocks shows that this size is also the real spacing.
	CMemoryPool pool(2, 4, PoolGrowNone, "small");
	EXPECT_EQ(pool.BlockSize(), static_cast<int>(sizeof(void *)));
	char *pFirst = static_cast<char *>(pool.Alloc());
	char *pSecond = static_cast<char *>(pool.Alloc());
	EXPECT_EQ(pSecond - pFirst, static_cast<ptrdiff_t>(sizeof(void *)));
	pool.Free(pSecond);
	pool.Free(pFirst);
}

TEST(MemoryPool, PoolOfNoBlocksPerBlobAnswersNullWithoutAddingBlobs)
{
	for (MemoryPoolGrowType_t eMode : {PoolGrowNone, PoolGrowIncreasing, PoolGrowEqual})
	{
		SCOPED_TRACE(static_cast<int>(eMode));
		CMemoryPool pool(16, 0, eMode, "empty");
		// Repeated requests check that failed attempts leave no empty blobs behind in any growth
		// mode.
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(pool.Alloc(), nullptr);
		EXPECT_EQ(pool.BlobCount(), 0);
		EXPECT_EQ(pool.Count(), 0);
	}
}

TEST(MemoryPool, NonGrowingPoolRunsOutAndRecoversAfterAFree)
{
	CMemoryPool pool(16, 4, PoolGrowNone, "fixed");
	void *blocks[4];
	for (void *&pBlock : blocks)
		ASSERT_NE(pBlock = pool.Alloc(), nullptr);
	EXPECT_EQ(pool.Alloc(), nullptr);
	EXPECT_EQ(pool.BlobCount(), 1);

	pool.Free(blocks[2]);
	// The pool was used up, so the block just freed is the only one it can hand out.
	EXPECT_EQ(pool.Alloc(), blocks[2]);
	EXPECT_EQ(pool.Alloc(), nullptr);
	for (void *pBlock : blocks)
		pool.Free(pBlock);
}

struct GrowthCase
{
	MemoryPoolGrowType_t m_eMode;
	std::vector<int> m_BlobsAfter; // the blob count expected ...
	// Pairs with m_BlobsAfter by index. The counts must ascend, because the test moves on to the
	// next pair only after reaching the current one.
	std::vector<int> m_AtCount;    // ... after this many allocations
};

class MemoryPoolGrowth : public ::testing::TestWithParam<GrowthCase>
{
};

TEST_P(MemoryPoolGrowth, AddsBlobsOfTheModesSize)
{
	CMemoryPool pool(24, 10, GetParam().m_eMode, "growth");
	std::vector<void *> blocks;
	size_t iCheck = 0;
	for (int n = 1; n <= 70; ++n)
	{
		blocks.push_back(pool.Alloc());
		ASSERT_NE(blocks.back(), nullptr);
		if (iCheck < GetParam().m_AtCount.size() && GetParam().m_AtCount[iCheck] == n)
		{
			EXPECT_EQ(pool.BlobCount(), GetParam().m_BlobsAfter[iCheck]) << "after " << n;
			++iCheck;
		}
	}
	EXPECT_EQ(pool.Count(), 70);
	for (void *pBlock : blocks)
		pool.Free(pBlock);
	EXPECT_EQ(pool.Count(), 0);
	// The peak keeps the highest count and does not fall when blocks are freed.
	EXPECT_EQ(pool.PeakCount(), 70);
}

// With 10 blocks per blob, the increasing mode adds blobs of 10, 20, 30 and 40, so the capacity
// goes 10, 30, 60, 100 and allocations 11, 31 and 61 each open a new blob. The equal mode adds 10
// each time, so 70 blocks fill exactly seven blobs.
INSTANTIATE_TEST_SUITE_P(Modes, MemoryPoolGrowth,
						 ::testing::Values(GrowthCase{PoolGrowIncreasing, {1, 2, 2, 3, 3, 4}, {10, 11, 30, 31, 60, 61}},
										   GrowthCase{PoolGrowEqual, {1, 2, 2, 3, 7}, {10, 11, 20, 21, 70}}));

TEST(MemoryPool, EveryBlockIsDistinctAlignedAndWholeUsable)
{
	CMemoryPool pool(48, 8, PoolGrowEqual, "usable");
	std::set<uintptr_t> seen;
	std::vector<void *> blocks;
	for (int i = 0; i < 40; ++i)
	{
		void *pBlock = pool.Alloc();
		// Each block is filled with its own index, which fits a byte as i stays below 40. The last
		// bytes are read back only after all allocations, so a later block overlapping one of them
		// would be noticed.
		memset(pBlock, i, 48);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(pBlock) % 16, 0u);
		EXPECT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(pBlock)).second);
		blocks.push_back(pBlock);
	}
	for (int i = 0; i < 40; ++i)
		EXPECT_EQ(static_cast<unsigned char *>(blocks[i])[47], i);
	for (void *pBlock : blocks)
		pool.Free(pBlock);
}

TEST(MemoryPool, FreedBlocksComeBackLastFreedFirst)
{
	CMemoryPool pool(8, 16, PoolGrowEqual, "order");
	void *pA = pool.Alloc();
	void *pB = pool.Alloc();
	pool.Free(pA);
	pool.Free(pB);
	// Freeing null is ignored; it must not lower the count, which the next line expects to be
	// exactly 0.
	pool.Free(nullptr);
	EXPECT_EQ(pool.Count(), 0);
	EXPECT_EQ(pool.Alloc(), pB);
	EXPECT_EQ(pool.Alloc(), pA);
	pool.Free(pA);
	pool.Free(pB);
}

TEST(MemoryPool, SizedRequestsLargerThanABlockFailAndZeroedOnesAreZero)
{
	CMemoryPool pool(32, 4, PoolGrowEqual, "sized");
	// One byte over the block size is refused, and the refusal is not counted as a block in use.
	EXPECT_EQ(pool.Alloc(33), nullptr);
	EXPECT_EQ(pool.Count(), 0);

	void *pBlock = pool.Alloc(32);
	memset(pBlock, 0xEE, 32);
	pool.Free(pBlock);
	unsigned char *pZeroed = static_cast<unsigned char *>(pool.AllocZero(20));
	// The last freed block is served first, so this is the memory just filled with 0xEE and the
	// zeros below cannot be left over from a fresh blob. Only the 20 requested bytes are cleared;
	// byte 20 keeps its old value.
	ASSERT_EQ(pZeroed, pBlock);
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ(pZeroed[i], 0) << i;
	EXPECT_EQ(pZeroed[20], 0xEE);
	pool.Free(pZeroed);
}

TEST(MemoryPool, ClearFreesEveryBlobAndThePoolServesAgain)
{
	// Taken before the pool exists, so the comparison after Clear covers everything the pool has
	// allocated since.
	size_t nLiveBlocks = MemAlloc_GetStats().m_nLiveBlocks;
	CMemoryPool pool(16, 4, PoolGrowNone, "cleared");
	pool.Alloc();
	pool.Alloc();
	// Two blocks are still out here. Clear releases the blobs under them, so pointers handed out
	// earlier must not be used or freed afterwards.
	pool.Clear();
	EXPECT_EQ(pool.Count(), 0);
	EXPECT_EQ(pool.BlobCount(), 0);
	EXPECT_EQ(MemAlloc_GetStats().m_nLiveBlocks, nLiveBlocks);

	// A pool that never grows gets its one blob back.
	for (int i = 0; i < 4; ++i)
		EXPECT_NE(pool.Alloc(), nullptr);
	EXPECT_EQ(pool.Alloc(), nullptr);
	EXPECT_EQ(pool.BlobCount(), 1);
	pool.Clear();
}

TEST(MemoryPool, UnnamedPoolIsNamedAfterItsSourceFile)
{
	CMemoryPool pool(8, 1);
	EXPECT_NE(std::string(pool.Name()).find("mempool"), std::string::npos);
}

// The report hook is a plain function without a context argument, so it leaves its results in a
// global.
std::vector<std::string> g_Reports;

void RecordReport(const char *pszFormat, int nCount)
{
	char text[128];
	snprintf(text, sizeof(text), pszFormat, nCount);
	g_Reports.push_back(text);
}

TEST(MemoryPool, DestroyingWithBlocksOutReportsTheirNumberOnce)
{
	g_Reports.clear();
	{
		// The inner scopes make each pool's destructor run before the check that follows. No hook
		// is set for this first pool, so its lost block goes unrecorded.
		CMemoryPool quiet(8, 8, PoolGrowEqual, "quiet");
		quiet.Alloc();
	}
	EXPECT_TRUE(g_Reports.empty());

	// The hook is static and so shared by all pools. It is taken out again only after the leaking
	// pool is destroyed, so that later tests do not write to g_Reports.
	CMemoryPool::SetReportHook(RecordReport);
	{
		CMemoryPool clean(8, 8, PoolGrowEqual, "clean");
		clean.Free(clean.Alloc());
	}
	EXPECT_TRUE(g_Reports.empty());
	{
		CMemoryPool leaky(8, 8, PoolGrowEqual, "leaky");
		leaky.Alloc();
		leaky.Alloc();
		leaky.Alloc();
	}
	CMemoryPool::SetReportHook(nullptr);
	// Three lost blocks make one report carrying the number, not three reports.
	ASSERT_EQ(g_Reports.size(), 1u);
	EXPECT_EQ(g_Reports[0], "Memory leak: mempool blocks left in memory: 3\n");
}
} // namespace
