// CUtlVector: a growable array of constructed elements on top of a CUtlMemory;
// inserting and removing shift the later elements as raw bytes.
#pragma once

#include "ostrum0/dbg.h"
#include "ostrum1/containers/utlmemory.h"

#include <cstddef>
#include <cstring>
#include <new>

template <class T> class CUtlVector
{
public:
	explicit CUtlVector(int growSize = 0, int initSize = 0);
	// A vector over memory supplied by the caller; it never grows past numElements.
	CUtlVector(T *pMemory, int numElements);
	~CUtlVector();

	CUtlVector(const CUtlVector &other);
	CUtlVector &operator=(const CUtlVector &other);

	T &operator[](int i) { return m_Memory[i]; }
	const T &operator[](int i) const { return m_Memory[i]; }
	T &Element(int i) { return m_Memory[i]; }
	const T &Element(int i) const { return m_Memory[i]; }
	T &Head() { return m_Memory[0]; }
	T &Tail() { return m_Memory[m_Size - 1]; }

	// Null while the vector is empty.
	T *Base() { return m_Size ? m_Memory.Base() : nullptr; }
	const T *Base() const { return m_Size ? m_Memory.Base() : nullptr; }
	T *begin() { return m_Memory.Base(); }
	T *end() { return m_Memory.Base() + m_Size; }
	const T *begin() const { return m_Memory.Base(); }
	const T *end() const { return m_Memory.Base() + m_Size; }

	int Count() const { return m_Size; }
	int NumAllocated() const { return m_Memory.NumAllocated(); }
	bool IsValidIndex(int i) const { return i >= 0 && i < m_Size; }
	static constexpr int InvalidIndex() { return -1; }

	// Adds num default-constructed elements at the end; returns the index of the first.
	int GrowVector(int num = 1);
	int InsertBefore(int elem);
	int InsertBefore(int elem, const T &src);
	int AddToHead() { return InsertBefore(0); }
	int AddToHead(const T &src) { return InsertBefore(0, src); }
	int AddToTail() { return InsertBefore(m_Size); }
	int AddToTail(const T &src) { return InsertBefore(m_Size, src); }

	// The first index holding an element equal to src, or -1.
	int Find(const T &src) const;
	bool HasElement(const T &src) const { return Find(src) >= 0; }

	// Removes one element, keeping the order of the rest.
	void Remove(int elem);
	// Removes one element by moving the last one into its place.
	void FastRemove(int elem);
	bool FindAndRemove(const T &src);

	// Destroys every element; the memory stays allocated.
	void RemoveAll();
	// Destroys every element and frees the memory.
	void Purge();
	// For vectors of owned pointers: deletes each, then purges.
	void PurgeAndDeleteElements();

	void EnsureCapacity(int num);

	// Where the storage pointer and the count lie in a CUtlVector, the same for
	// every T (see UtlVectorStorage).
	static constexpr size_t StorageOffset() { return offsetof(CUtlVector, m_Memory) + CUtlMemory<T>::BaseOffset(); }
	static constexpr size_t CountOffset() { return offsetof(CUtlVector, m_Size); }

private:
	void GrowTo(int count);
	void ShiftElementsRight(int elem, int num = 1);
	void ShiftElementsLeft(int elem, int num = 1);
	// Kept equal to the memory's base so a debugger can show the elements.
	void ResetDbgInfo() { m_pElements = m_Memory.Base(); }

	CUtlMemory<T> m_Memory;
	int m_Size;
	T *m_pElements;
};

template <class T>
CUtlVector<T>::CUtlVector(int growSize, int initSize) : m_Memory(growSize, initSize), m_Size(0)
{
	ResetDbgInfo();
}

template <class T> CUtlVector<T>::CUtlVector(T *pMemory, int numElements) : m_Memory(pMemory, numElements), m_Size(0)
{
	ResetDbgInfo();
}

template <class T> CUtlVector<T>::~CUtlVector()
{
	static_assert(StorageOffset() == CUtlVector<char>::StorageOffset() &&
					  CountOffset() == CUtlVector<char>::CountOffset(),
				  "UtlVectorStorage and UtlVectorCount read every CUtlVector as a CUtlVector<char>");
	Purge();
}

template <class T> CUtlVector<T>::CUtlVector(const CUtlVector &other) : m_Memory(other.m_Memory.GrowSize()), m_Size(0)
{
	ResetDbgInfo();
	*this = other;
}

template <class T> CUtlVector<T> &CUtlVector<T>::operator=(const CUtlVector &other)
{
	if (this == &other)
		return *this;
	RemoveAll();
	EnsureCapacity(other.m_Size);
	for (const T &element : other)
		AddToTail(element);
	return *this;
}

template <class T> void CUtlVector<T>::GrowTo(int count)
{
	if (count > m_Memory.NumAllocated())
	{
		m_Memory.Grow(count - m_Memory.NumAllocated());
		ResetDbgInfo();
	}
	if (count > m_Memory.NumAllocated())
		Error("CUtlVector: %d elements do not fit in a fixed block of %d\n", count, m_Memory.NumAllocated());
}

template <class T> void CUtlVector<T>::EnsureCapacity(int num)
{
	m_Memory.EnsureCapacity(num);
	ResetDbgInfo();
}

template <class T> int CUtlVector<T>::GrowVector(int num)
{
	GrowTo(m_Size + num);
	int first = m_Size;
	for (int i = 0; i < num; ++i)
		new (&m_Memory[m_Size + i]) T();
	m_Size += num;
	return first;
}

template <class T> void CUtlVector<T>::ShiftElementsRight(int elem, int num)
{
	int numToMove = m_Size - elem - num;
	if (numToMove > 0 && num > 0)
		memmove(static_cast<void *>(&m_Memory[elem + num]), static_cast<const void *>(&m_Memory[elem]),
				static_cast<size_t>(numToMove) * sizeof(T));
}

template <class T> void CUtlVector<T>::ShiftElementsLeft(int elem, int num)
{
	int numToMove = m_Size - elem - num;
	if (numToMove > 0 && num > 0)
		memmove(static_cast<void *>(&m_Memory[elem]), static_cast<const void *>(&m_Memory[elem + num]),
				static_cast<size_t>(numToMove) * sizeof(T));
}

template <class T> int CUtlVector<T>::InsertBefore(int elem)
{
	GrowTo(m_Size + 1);
	++m_Size;
	ShiftElementsRight(elem);
	new (&m_Memory[elem]) T();
	return elem;
}

template <class T> int CUtlVector<T>::InsertBefore(int elem, const T &src)
{
	// src may live in this vector, which growing or shifting would move.
	const T *pBase = m_Memory.Base();
	if (&src >= pBase && &src < pBase + m_Size)
	{
		T copy(src);
		return InsertBefore(elem, copy);
	}
	GrowTo(m_Size + 1);
	++m_Size;
	ShiftElementsRight(elem);
	new (&m_Memory[elem]) T(src);
	return elem;
}

template <class T> int CUtlVector<T>::Find(const T &src) const
{
	for (int i = 0; i < m_Size; ++i)
	{
		if (m_Memory[i] == src)
			return i;
	}
	return -1;
}

template <class T> void CUtlVector<T>::Remove(int elem)
{
	m_Memory[elem].~T();
	ShiftElementsLeft(elem);
	--m_Size;
}

template <class T> void CUtlVector<T>::FastRemove(int elem)
{
	m_Memory[elem].~T();
	if (elem != m_Size - 1)
		memcpy(static_cast<void *>(&m_Memory[elem]), static_cast<const void *>(&m_Memory[m_Size - 1]), sizeof(T));
	--m_Size;
}

template <class T> bool CUtlVector<T>::FindAndRemove(const T &src)
{
	int elem = Find(src);
	if (elem < 0)
		return false;
	Remove(elem);
	return true;
}

template <class T> void CUtlVector<T>::RemoveAll()
{
	for (int i = m_Size; --i >= 0;)
		m_Memory[i].~T();
	m_Size = 0;
}

template <class T> void CUtlVector<T>::Purge()
{
	RemoveAll();
	m_Memory.Purge();
	ResetDbgInfo();
}

template <class T> void CUtlVector<T>::PurgeAndDeleteElements()
{
	for (int i = 0; i < m_Size; ++i)
		delete m_Memory[i];
	Purge();
}

// For code that holds a CUtlVector of an element type it does not know: the
// start of its storage (kept while it holds no element; null before anything is
// allocated) and its element count, read from the vector's bytes.
inline const void *UtlVectorStorage(const void *pVector)
{
	const void *pStorage;
	memcpy(&pStorage, static_cast<const char *>(pVector) + CUtlVector<char>::StorageOffset(), sizeof(pStorage));
	return pStorage;
}

inline int UtlVectorCount(const void *pVector)
{
	int nCount;
	memcpy(&nCount, static_cast<const char *>(pVector) + CUtlVector<char>::CountOffset(), sizeof(nCount));
	return nCount;
}
