// CMemoryPool: blocks of one fixed size handed out from large allocations
// (blobs) and taken back in constant time, for records made and dropped often.
#pragma once

#include <cstddef>

enum MemoryPoolGrowType_t
{
	PoolGrowNone = 0,	    // the first blob only
	PoolGrowIncreasing = 1, // blob n holds n times the blocks per blob
	PoolGrowEqual = 2	    // every blob holds the blocks per blob
};

class CMemoryPool
{
public:
	// Receives the leak report: a format text and the number of blocks left.
	using ReportFunc_t = void (*)(const char *pszFormat, int nCount);

	// The block size is raised to a pointer's size, which a free block holds.
	// Without a name the pool is named after this module's source file.
	CMemoryPool(int nBlockSize, int nBlocksPerBlob, MemoryPoolGrowType_t eGrowMode = PoolGrowIncreasing,
				const char *pszName = nullptr);
	// Reports blocks still handed out, then frees every blob.
	~CMemoryPool();
	CMemoryPool(const CMemoryPool &) = delete;
	CMemoryPool &operator=(const CMemoryPool &) = delete;

	// Null when the pool cannot grow any more.
	void *Alloc();
	// Null also when nSize exceeds the block size.
	void *Alloc(size_t nSize);
	// Alloc with the first nSize bytes set to zero.
	void *AllocZero(size_t nSize);
	// A null block is ignored.
	void Free(void *pBlock);
	// Frees every blob; blocks still handed out become invalid.
	void Clear();

	void ReportLeaks() const;
	static void SetReportHook(ReportFunc_t pfnReport);

	int BlockSize() const { return m_nBlockSize; }
	int Count() const { return m_nBlocksAllocated; }
	int PeakCount() const { return m_nPeakAlloc; }
	int BlobCount() const { return m_nNumBlobs; }
	const char *Name() const { return m_pszName; }

private:
	// Each blob starts with this header; its blocks follow, 16-byte aligned.
	struct CBlobHeader
	{
		CBlobHeader *m_pPrev;
		CBlobHeader *m_pNext;
	};

	void AddNewBlob();

	int m_nBlockSize;
	int m_nBlocksPerBlob;
	MemoryPoolGrowType_t m_eGrowMode;
	CBlobHeader m_BlobHead; // sentinel of the circular blob list
	void *m_pHeadOfFreeList;
	int m_nBlocksAllocated;
	int m_nPeakAlloc;
	int m_nNumBlobs;
	const char *m_pszName;
};
