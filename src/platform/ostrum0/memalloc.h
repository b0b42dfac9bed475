// The platform allocator every library takes its memory from, with counters of
// the blocks in use so tests and benchmarks can see leaks and peaks.
#pragma once

#include "ostrum0/ostrum0_api.h"

#include <cstddef>

OSTRUM0_API void *MemAlloc_Alloc(size_t size);
OSTRUM0_API void *MemAlloc_AllocZeroed(size_t size);
OSTRUM0_API void *MemAlloc_Realloc(void *pMem, size_t size);
OSTRUM0_API void MemAlloc_Free(void *pMem);

struct MemAllocStats_t
{
	size_t m_nLiveBlocks;
	size_t m_nLiveBytes;
	size_t m_nPeakBytes;
};
OSTRUM0_API MemAllocStats_t MemAlloc_GetStats();

// Short-lived working memory, such as a whole file read for parsing. Freed with
// ScratchFree; ScratchLiveBlocks tells how many are still out.
OSTRUM0_API void *ScratchAlloc(size_t size);
OSTRUM0_API void ScratchFree(void *pMem);
OSTRUM0_API size_t ScratchLiveBlocks();
