// CUtlLinkedList: a doubly linked list whose elements live in one growable array
// and link to each other by 16-bit index, so an element's index never changes.
// The array is a CUtlMemory unless the list names another storage (see
// CUtlFixedLinkedList, whose elements never move).
#pragma once

#include "ostrum1/containers/utlindexlinks.h"
#include "ostrum1/containers/utlmemory.h"

#include <new>

// The name a list of that storage gives in its overflow error.
template <template <class> class Storage> struct UtlLinkedListName
{
	static constexpr const char *NAME = "CUtlLinkedList";
};

// A slot is free (previous is its own index, next the next free slot), allocated
// but unlinked (both links its own index) or in the list (links to neighbours,
// 0xFFFF at the ends).
template <class T, template <class> class Storage = CUtlMemory> class CUtlLinkedList
{
public:
	using IndexType_t = unsigned short;

	explicit CUtlLinkedList(int growSize = 0, int initSize = 0);
	~CUtlLinkedList();

	CUtlLinkedList(const CUtlLinkedList &) = delete;
	CUtlLinkedList &operator=(const CUtlLinkedList &) = delete;

	static constexpr IndexType_t InvalidIndex() { return 0xFFFF; }

	T &operator[](IndexType_t i) { return m_Memory[i].m_Element; }
	const T &operator[](IndexType_t i) const { return m_Memory[i].m_Element; }
	T &Element(IndexType_t i) { return m_Memory[i].m_Element; }
	const T &Element(IndexType_t i) const { return m_Memory[i].m_Element; }

	// The number of elements in the list (allocated but unlinked ones are not counted).
	int Count() const { return m_ElementCount; }
	// The number of slots ever used; every valid index is below it.
	int MaxElementIndex() const { return m_NumAllocated; }

	IndexType_t Head() const { return m_Head; }
	IndexType_t Tail() const { return m_Tail; }
	IndexType_t Next(IndexType_t i) const { return m_Memory[i].m_Next; }
	IndexType_t Previous(IndexType_t i) const { return m_Memory[i].m_Previous; }
	bool IsValidIndex(IndexType_t i) const;
	bool IsInList(IndexType_t i) const { return m_Memory[i].m_Previous != i; }

	// A new default-constructed element, not linked into the list.
	IndexType_t Alloc();
	// Unlinks and destroys the element and makes its slot free.
	void Free(IndexType_t elem);

	// A before or after of 0xFFFF means at the tail or at the head.
	void LinkBefore(IndexType_t before, IndexType_t elem);
	void LinkAfter(IndexType_t after, IndexType_t elem);
	void LinkToHead(IndexType_t elem) { LinkAfter(InvalidIndex(), elem); }
	void LinkToTail(IndexType_t elem) { LinkBefore(InvalidIndex(), elem); }
	// Takes the element out of the list; it stays allocated.
	void Unlink(IndexType_t elem);

	IndexType_t InsertBefore(IndexType_t before);
	IndexType_t InsertBefore(IndexType_t before, const T &src);
	IndexType_t InsertAfter(IndexType_t after);
	IndexType_t InsertAfter(IndexType_t after, const T &src);
	IndexType_t AddToHead() { return InsertAfter(InvalidIndex()); }
	IndexType_t AddToHead(const T &src) { return InsertAfter(InvalidIndex(), src); }
	IndexType_t AddToTail() { return InsertBefore(InvalidIndex()); }
	IndexType_t AddToTail(const T &src) { return InsertBefore(InvalidIndex(), src); }
	void Remove(IndexType_t elem) { Free(elem); }

	// The first element of the list equal to src, or 0xFFFF.
	IndexType_t Find(const T &src) const;

	// Destroys every element; every slot used so far becomes free, chained from slot 0.
	void RemoveAll();
	// Destroys every element and frees the memory.
	void Purge();

private:
	struct ListElem_t
	{
		T m_Element;
		IndexType_t m_Previous;
		IndexType_t m_Next;
	};

	// A slot in the unlinked state with its element not yet constructed.
	IndexType_t AllocSlot()
	{
		return utlindexlinks::AllocSlot(m_Memory, m_FirstFree, m_NumAllocated, UtlLinkedListName<Storage>::NAME);
	}

	Storage<ListElem_t> m_Memory;
	IndexType_t m_Head;
	IndexType_t m_Tail;
	IndexType_t m_FirstFree;
	IndexType_t m_ElementCount;
	IndexType_t m_NumAllocated;
};

template <class T, template <class> class Storage>
CUtlLinkedList<T, Storage>::CUtlLinkedList(int growSize, int initSize)
	: m_Memory(growSize, initSize), m_Head(InvalidIndex()), m_Tail(InvalidIndex()), m_FirstFree(InvalidIndex()),
	  m_ElementCount(0), m_NumAllocated(0)
{
}

template <class T, template <class> class Storage> CUtlLinkedList<T, Storage>::~CUtlLinkedList()
{
	Purge();
}

template <class T, template <class> class Storage> bool CUtlLinkedList<T, Storage>::IsValidIndex(IndexType_t i) const
{
	return utlindexlinks::IsAllocated(m_Memory, m_NumAllocated, i);
}

template <class T, template <class> class Storage>
typename CUtlLinkedList<T, Storage>::IndexType_t CUtlLinkedList<T, Storage>::Alloc()
{
	IndexType_t elem = AllocSlot();
	new (&m_Memory[elem].m_Element) T();
	return elem;
}

template <class T, template <class> class Storage> void CUtlLinkedList<T, Storage>::Free(IndexType_t elem)
{
	Unlink(elem);
	m_Memory[elem].m_Element.~T();
	m_Memory[elem].m_Previous = elem;
	m_Memory[elem].m_Next = m_FirstFree;
	m_FirstFree = elem;
}

template <class T, template <class> class Storage> void CUtlLinkedList<T, Storage>::Unlink(IndexType_t elem)
{
	if (utlindexlinks::Unlink(m_Memory, m_Head, m_Tail, elem))
		--m_ElementCount;
}

template <class T, template <class> class Storage>
void CUtlLinkedList<T, Storage>::LinkBefore(IndexType_t before, IndexType_t elem)
{
	Unlink(elem);
	utlindexlinks::LinkBefore(m_Memory, m_Head, m_Tail, before, elem);
	++m_ElementCount;
}

template <class T, template <class> class Storage>
void CUtlLinkedList<T, Storage>::LinkAfter(IndexType_t after, IndexType_t elem)
{
	Unlink(elem);
	utlindexlinks::LinkAfter(m_Memory, m_Head, m_Tail, after, elem);
	++m_ElementCount;
}

template <class T, template <class> class Storage>
typename CUtlLinkedList<T, Storage>::IndexType_t CUtlLinkedList<T, Storage>::InsertBefore(IndexType_t before)
{
	IndexType_t elem = Alloc();
	LinkBefore(before, elem);
	return elem;
}

template <class T, template <class> class Storage>
typename CUtlLinkedList<T, Storage>::IndexType_t
CUtlLinkedList<T, Storage>::InsertBefore(IndexType_t before, const T &src)
{
	// src may live in this list, whose memory the allocation can move.
	T copy(src);
	IndexType_t elem = AllocSlot();
	new (&m_Memory[elem].m_Element) T(copy);
	LinkBefore(before, elem);
	return elem;
}

template <class T, template <class> class Storage>
typename CUtlLinkedList<T, Storage>::IndexType_t CUtlLinkedList<T, Storage>::InsertAfter(IndexType_t after)
{
	IndexType_t elem = Alloc();
	LinkAfter(after, elem);
	return elem;
}

template <class T, template <class> class Storage>
typename CUtlLinkedList<T, Storage>::IndexType_t
CUtlLinkedList<T, Storage>::InsertAfter(IndexType_t after, const T &src)
{
	T copy(src);
	IndexType_t elem = AllocSlot();
	new (&m_Memory[elem].m_Element) T(copy);
	LinkAfter(after, elem);
	return elem;
}

template <class T, template <class> class Storage>
typename CUtlLinkedList<T, Storage>::IndexType_t CUtlLinkedList<T, Storage>::Find(const T &src) const
{
	for (IndexType_t i = m_Head; i != InvalidIndex(); i = m_Memory[i].m_Next)
	{
		if (m_Memory[i].m_Element == src)
			return i;
	}
	return InvalidIndex();
}

template <class T, template <class> class Storage> void CUtlLinkedList<T, Storage>::RemoveAll()
{
	utlindexlinks::DestroyElements(m_Memory, m_NumAllocated);
	m_FirstFree = utlindexlinks::ChainFree(m_Memory, m_NumAllocated);
	m_Head = InvalidIndex();
	m_Tail = InvalidIndex();
	m_ElementCount = 0;
}

template <class T, template <class> class Storage> void CUtlLinkedList<T, Storage>::Purge()
{
	RemoveAll();
	m_Memory.Purge();
	m_FirstFree = InvalidIndex();
	m_NumAllocated = 0;
}
