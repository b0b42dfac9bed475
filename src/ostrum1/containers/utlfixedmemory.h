// CUtlFixedMemory: element storage in blocks that never move once allocated, so
// the address of an element stays valid while the storage grows. Elements are
// not constructed: the owner constructs and destroys them in place.
#pragma once

#include <bit>
#include <memory>
#include <vector>

template <class T> class CUtlFixedMemory
{
public:
	// Elements per block: growSize rounded up to a power of two (DEFAULT_BLOCK_SIZE
	// for 0); initAllocationCount elements are allocated at once.
	explicit CUtlFixedMemory(int growSize = 0, int initAllocationCount = 0)
		: m_nBlockShift(BlockShift(growSize > 0 ? growSize : DEFAULT_BLOCK_SIZE))
	{
		if (initAllocationCount > 0)
			Grow(initAllocationCount);
	}
	~CUtlFixedMemory() { Purge(); }

	CUtlFixedMemory(const CUtlFixedMemory &) = delete;
	CUtlFixedMemory &operator=(const CUtlFixedMemory &) = delete;

	T &operator[](int i) { return m_Blocks[static_cast<size_t>(i >> m_nBlockShift)][i & BlockMask()]; }
	const T &operator[](int i) const { return m_Blocks[static_cast<size_t>(i >> m_nBlockShift)][i & BlockMask()]; }

	int NumAllocated() const { return static_cast<int>(m_Blocks.size()) << m_nBlockShift; }
	int BlockSize() const { return 1 << m_nBlockShift; }

	// Adds blocks until num more elements fit.
	void Grow(int num = 1)
	{
		for (int added = 0; added < num; added += BlockSize())
			m_Blocks.push_back(std::allocator<T>().allocate(static_cast<size_t>(BlockSize())));
	}
	// Releases every block.
	void Purge()
	{
		for (T *pBlock : m_Blocks)
			std::allocator<T>().deallocate(pBlock, static_cast<size_t>(BlockSize()));
		m_Blocks.clear();
	}

private:
	static constexpr int DEFAULT_BLOCK_SIZE = 32;

	static int BlockShift(int blockSize) { return std::countr_zero(std::bit_ceil(static_cast<unsigned>(blockSize))); }
	int BlockMask() const { return BlockSize() - 1; }

	int m_nBlockShift;
	std::vector<T *> m_Blocks;
};
