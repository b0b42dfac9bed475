/*
 * Wraps the C heap and keeps atomic counts of live blocks, live bytes and the peak. Scratch blocks
 * are ordinary blocks with one extra counter, so they appear in both totals.
 */
#include "ostrum0/memalloc.h"

#include "ostrum0/dbg.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
std::atomic<size_t> g_nLiveBlocks{0};
std::atomic<size_t> g_nLiveBytes{0};
std::atomic<size_t> g_nPeakBytes{0};
std::atomic<size_t> g_nScratchBlocks{0};

void NoteAlloc(void *pMem)
{
	// Counts the usable size, which may exceed the request; NoteFree reads the same measure, so no
	// size has to be stored per block.
	size_t bytes = malloc_usable_size(pMem);
	g_nLiveBlocks.fetch_add(1, std::memory_order_relaxed);
	size_t live = g_nLiveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
	size_t peak = g_nPeakBytes.load(std::memory_order_relaxed);
	// A failed exchange reloads peak, so the loop ends once this thread's value is stored or
	// another thread has recorded one at least as high.
	while (live > peak && !g_nPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed))
	{
	}
}

void NoteFree(void *pMem)
{
	g_nLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
	g_nLiveBytes.fetch_sub(malloc_usable_size(pMem), std::memory_order_relaxed);
}

void *CheckedResult(void *pMem, size_t size)
{
	if (!pMem && size)
		Error("MemAlloc: out of memory allocating %zu bytes\n", size);
	return pMem;
}
} // namespace

void *MemAlloc_Alloc(size_t size)
{
	// A zero-size request asks for one byte, so success gives a distinct pointer that can be
	// freed.
	void *pMem = CheckedResult(malloc(size ? size : 1), size);
	NoteAlloc(pMem);
	return pMem;
}

void *MemAlloc_AllocZeroed(size_t size)
{
	void *pMem = CheckedResult(calloc(1, size ? size : 1), size);
	NoteAlloc(pMem);
	return pMem;
}

void *MemAlloc_Realloc(void *pMem, size_t size)
{
	if (!pMem)
		return MemAlloc_Alloc(size);
	// Uncounted before realloc, because afterwards the old block may be gone and its size
	// unreadable.
	NoteFree(pMem);
	void *pNew = realloc(pMem, size ? size : 1);
	if (!pNew)
	{
		// A failed realloc leaves the old block allocated, so it is counted again.
		NoteAlloc(pMem);
		CheckedResult(nullptr, size);
	}
	NoteAlloc(pNew);
	return pNew;
}

void MemAlloc_Free(void *pMem)
{
	if (!pMem)
		return;
	NoteFree(pMem);
	free(pMem);
}

MemAllocStats_t MemAlloc_GetStats()
{
	return {g_nLiveBlocks.load(), g_nLiveBytes.load(), g_nPeakBytes.load()};
}

void *ScratchAlloc(size_t size)
{
	g_nScratchBlocks.fetch_add(1, std::memory_order_relaxed);
	return MemAlloc_Alloc(size);
}

void ScratchFree(void *pMem)
{
	if (!pMem)
		return;
	g_nScratchBlocks.fetch_sub(1, std::memory_order_relaxed);
	MemAlloc_Free(pMem);
}

size_t ScratchLiveBlocks()
{
	return g_nScratchBlocks.load();
}
