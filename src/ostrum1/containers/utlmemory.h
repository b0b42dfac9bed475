// CUtlMemory: a growable block of raw element storage from the platform
// allocator, or a fixed block supplied by the caller (never grown or freed).
#pragma once

#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"

#include <algorithm>
#include <climits>
#include <cstddef>

// Elements are not constructed or destroyed here; the containers built on top do
// that. Growing moves the block as raw bytes, so element types must not point
// into themselves (no std::string, std::list or std::map by value).
template <class T> class CUtlMemory
{
public:
	// A grow size of 0 doubles the block on each growth; a positive one adds that many.
	explicit CUtlMemory(int growSize = 0, int initAllocationCount = 0);
	// Memory supplied by the caller: the grow size becomes EXTERNAL and the block is never touched.
	CUtlMemory(T *pMemory, int numElements);
	~CUtlMemory();

	CUtlMemory(const CUtlMemory &) = delete;
	CUtlMemory &operator=(const CUtlMemory &) = delete;

	static constexpr int EXTERNAL = -1;

	T &operator[](int i) { return m_pMemory[i]; }
	const T &operator[](int i) const { return m_pMemory[i]; }
	T &Element(int i) { return m_pMemory[i]; }
	const T &Element(int i) const { return m_pMemory[i]; }

	T *Base() { return m_pMemory; }
	const T *Base() const { return m_pMemory; }

	int NumAllocated() const { return m_nAllocationCount; }
	int GrowSize() const { return m_nGrowSize; }
	bool IsExternallyAllocated() const { return m_nGrowSize == EXTERNAL; }
	// Where the storage pointer lies in a CUtlMemory, the same for every T.
	static constexpr size_t BaseOffset() { return offsetof(CUtlMemory, m_pMemory); }

	// Makes room for at least num more elements by the growth rule.
	void Grow(int num = 1);
	// Reallocates to exactly num elements when fewer are allocated.
	void EnsureCapacity(int num);
	// Frees the block (unless supplied by the caller) and leaves nothing allocated.
	void Purge();

private:
	void Reallocate(int count);

	T *m_pMemory;
	int m_nAllocationCount;
	int m_nGrowSize;
};

template <class T>
CUtlMemory<T>::CUtlMemory(int growSize, int initAllocationCount)
	: m_pMemory(nullptr), m_nAllocationCount(0), m_nGrowSize(growSize < 0 ? 0 : growSize)
{
	if (initAllocationCount > 0)
		Reallocate(initAllocationCount);
}

template <class T>
CUtlMemory<T>::CUtlMemory(T *pMemory, int numElements)
	: m_pMemory(pMemory), m_nAllocationCount(numElements), m_nGrowSize(EXTERNAL)
{
}

template <class T> CUtlMemory<T>::~CUtlMemory()
{
	Purge();
}

template <class T> void CUtlMemory<T>::Grow(int num)
{
	if (IsExternallyAllocated() || num <= 0)
		return;

	long long requested = static_cast<long long>(m_nAllocationCount) + num;
	// Counts are ints: more elements than an int holds is an allocation failure.
	if (requested > INT_MAX)
		Error("CUtlMemory: %lld elements do not fit in one block\n", requested);
	long long count = m_nAllocationCount;
	while (count < requested)
	{
		if (count == 0)
			count = (31 + static_cast<long long>(sizeof(T))) / static_cast<long long>(sizeof(T));
		else if (m_nGrowSize > 0)
			count += m_nGrowSize;
		else
			count *= 2;
	}
	Reallocate(static_cast<int>(std::min<long long>(count, INT_MAX)));
}

template <class T> void CUtlMemory<T>::EnsureCapacity(int num)
{
	if (m_nAllocationCount >= num || IsExternallyAllocated())
		return;
	Reallocate(num);
}

template <class T> void CUtlMemory<T>::Purge()
{
	if (IsExternallyAllocated())
		return;
	MemAlloc_Free(m_pMemory);
	m_pMemory = nullptr;
	m_nAllocationCount = 0;
}

template <class T> void CUtlMemory<T>::Reallocate(int count)
{
	m_pMemory = static_cast<T *>(MemAlloc_Realloc(m_pMemory, static_cast<size_t>(count) * sizeof(T)));
	m_nAllocationCount = count;
}
