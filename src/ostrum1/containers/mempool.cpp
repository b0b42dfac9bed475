/*
 * Hands out blocks by popping a free list threaded through the unused blocks, and takes them back
 * by pushing, so the block freed last is reused first. When the list is empty, Alloc has
 * AddNewBlob cut a new allocation into blocks. Blobs sit on a circular list and go back to the
 * allocator only through Clear, which the destructor also calls. The report hook is shared by all
 * pools.
 */
#include "ostrum1/containers/mempool.h"

#include "ostrum0/memalloc.h"

#include <cstdint>
#include <cstring>

namespace
{
CMemoryPool::ReportFunc_t g_pfnReport = nullptr;

const char LEAK_REPORT_FORMAT[] = "Memory leak: mempool blocks left in memory: %d\n";

// A free block's first bytes hold the next free block; blocks of odd sizes may
// sit at any alignment, so the link is copied rather than dereferenced.
void *NextFree(const void *pBlock)
{
	void *pNext;
	memcpy(&pNext, pBlock, sizeof(pNext));
	return pNext;
}

void SetNextFree(void *pBlock, void *pNext)
{
	memcpy(pBlock, &pNext, sizeof(pNext));
}
} // namespace

CMemoryPool::CMemoryPool(int nBlockSize, int nBlocksPerBlob, MemoryPoolGrowType_t eGrowMode, const char *pszName)
	: m_nBlockSize(nBlockSize < static_cast<int>(sizeof(void *)) ? static_cast<int>(sizeof(void *)) : nBlockSize),
	  m_nBlocksPerBlob(nBlocksPerBlob), m_eGrowMode(eGrowMode), m_BlobHead{&m_BlobHead, &m_BlobHead},
	  m_pHeadOfFreeList(nullptr), m_nBlocksAllocated(0), m_nPeakAlloc(0), m_nNumBlobs(0),
	  m_pszName(pszName ? pszName : __FILE__)
{
	AddNewBlob();
}

CMemoryPool::~CMemoryPool()
{
	// Has to come before Clear, which resets the count.
	if (m_nBlocksAllocated > 0)
		ReportLeaks();
	Clear();
}

void CMemoryPool::AddNewBlob()
{
	// A pool of no blocks per blob has nothing to add: it answers every request with null.
	if (m_nBlocksPerBlob <= 0)
		return;
	int nBlocks = m_nBlocksPerBlob;
	// With 64 blocks per blob, the blobs hold 64, 128, then 192; Clear resets the blob count, so
	// growth starts over at 64.
	if (m_eGrowMode == PoolGrowIncreasing)
		nBlocks *= m_nNumBlobs + 1;

	size_t nDataSize = static_cast<size_t>(nBlocks) * static_cast<size_t>(m_nBlockSize);
	auto *pBlob = static_cast<CBlobHeader *>(MemAlloc_Alloc(sizeof(CBlobHeader) + nDataSize + 15));
	pBlob->m_pPrev = m_BlobHead.m_pPrev;
	pBlob->m_pNext = &m_BlobHead;
	m_BlobHead.m_pPrev->m_pNext = pBlob;
	m_BlobHead.m_pPrev = pBlob;

	uintptr_t data = reinterpret_cast<uintptr_t>(pBlob + 1);
	// The 15 spare bytes allow this rounding up. Only the first block is sure to be aligned: with
	// 24-byte blocks the second starts 8 bytes past a boundary.
	char *pBlocks = reinterpret_cast<char *>((data + 15) & ~uintptr_t(15));
	// Pushing from the last block down puts the lowest address on top, so a fresh blob is handed
	// out in ascending order.
	for (int i = nBlocks - 1; i >= 0; --i)
	{
		char *pBlock = pBlocks + static_cast<size_t>(i) * static_cast<size_t>(m_nBlockSize);
		SetNextFree(pBlock, m_pHeadOfFreeList);
		m_pHeadOfFreeList = pBlock;
	}
	++m_nNumBlobs;
}

void *CMemoryPool::Alloc()
{
	if (!m_pHeadOfFreeList)
	{
		// A pool that does not grow still gets its one blob back after a Clear.
		if (m_eGrowMode != PoolGrowNone || m_nNumBlobs == 0)
			AddNewBlob();
		if (!m_pHeadOfFreeList)
			return nullptr;
	}

	void *pBlock = m_pHeadOfFreeList;
	m_pHeadOfFreeList = NextFree(pBlock);
	++m_nBlocksAllocated;
	if (m_nBlocksAllocated > m_nPeakAlloc)
		m_nPeakAlloc = m_nBlocksAllocated;
	return pBlock;
}

void *CMemoryPool::Alloc(size_t nSize)
{
	if (nSize > static_cast<size_t>(m_nBlockSize))
		return nullptr;
	return Alloc();
}

void *CMemoryPool::AllocZero(size_t nSize)
{
	void *pBlock = Alloc(nSize);
	// Only nSize bytes are cleared; the rest of a larger block keeps its old contents.
	if (pBlock)
		memset(pBlock, 0, nSize);
	return pBlock;
}

void CMemoryPool::Free(void *pBlock)
{
	if (!pBlock)
		return;
	// The block must be one this pool has handed out; the link overwrites its first bytes.
	SetNextFree(pBlock, m_pHeadOfFreeList);
	m_pHeadOfFreeList = pBlock;
	--m_nBlocksAllocated;
}

void CMemoryPool::Clear()
{
	CBlobHeader *pBlob = m_BlobHead.m_pNext;
	while (pBlob != &m_BlobHead)
	{
		// The link lies inside the blob, so it is read before the blob is freed.
		CBlobHeader *pNext = pBlob->m_pNext;
		MemAlloc_Free(pBlob);
		pBlob = pNext;
	}
	m_BlobHead.m_pPrev = m_BlobHead.m_pNext = &m_BlobHead;
	m_pHeadOfFreeList = nullptr;
	m_nBlocksAllocated = 0;
	m_nNumBlobs = 0;
}

void CMemoryPool::ReportLeaks() const
{
	if (g_pfnReport)
		g_pfnReport(LEAK_REPORT_FORMAT, m_nBlocksAllocated);
}

void CMemoryPool::SetReportHook(ReportFunc_t pfnReport)
{
	g_pfnReport = pfnReport;
}
