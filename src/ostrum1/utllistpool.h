// CUtlListPool: several doubly linked lists sharing one array of elements linked
// by 16-bit index, with an optional record of which list holds each element.
#pragma once

#include "ostrum0/dbg.h"
#include "ostrum1/utllinkedlist.h"
#include "ostrum1/utlmemory.h"

#include <new>

// Element slots follow the same three states as in CUtlLinkedList: free,
// allocated but unlinked, or in one of the lists.
template <class T> class CUtlListPool
{
public:
	using IndexType_t = unsigned short;
	using ListHandle_t = unsigned short;

	// With trackElementLists each element remembers the list that holds it, so it can
	// be moved between lists without the caller naming the list it leaves.
	explicit CUtlListPool(int growSize = 0, int initSize = 0, bool trackElementLists = false);
	~CUtlListPool();

	CUtlListPool(const CUtlListPool &) = delete;
	CUtlListPool &operator=(const CUtlListPool &) = delete;

	static constexpr IndexType_t InvalidIndex() { return 0xFFFF; }

	T &operator[](IndexType_t i) { return m_Memory[i].m_Element; }
	const T &operator[](IndexType_t i) const { return m_Memory[i].m_Element; }
	T &Element(IndexType_t i) { return m_Memory[i].m_Element; }
	const T &Element(IndexType_t i) const { return m_Memory[i].m_Element; }

	// A new empty list; returns its handle.
	ListHandle_t CreateList();
	int Count(ListHandle_t list) const { return m_List[list].m_Count; }
	// The number of allocated elements in all lists together.
	int TotalCount() const { return m_TotalElements; }
	int MaxElementIndex() const { return m_MaxElementIndex; }

	IndexType_t Head(ListHandle_t list) const { return m_List[list].m_Head; }
	IndexType_t Tail(ListHandle_t list) const { return m_List[list].m_Tail; }
	IndexType_t Next(IndexType_t i) const { return m_Memory[i].m_Next; }
	IndexType_t Previous(IndexType_t i) const { return m_Memory[i].m_Previous; }
	bool IsValidIndex(IndexType_t i) const;
	// The list holding the element (0xFFFF for none); needs element tracking.
	ListHandle_t ListOf(IndexType_t i) const { return m_ElementList[i]; }

	// A new default-constructed element in no list.
	IndexType_t Alloc();

	// A before or after of 0xFFFF means at the tail or at the head of the list. The
	// element first leaves the list it is in: with tracking, whichever that is;
	// without, it must be unlinked or already in the given list.
	void LinkBefore(ListHandle_t list, IndexType_t before, IndexType_t elem);
	void LinkAfter(ListHandle_t list, IndexType_t after, IndexType_t elem);
	void LinkToHead(ListHandle_t list, IndexType_t elem) { LinkAfter(list, InvalidIndex(), elem); }
	void LinkToTail(ListHandle_t list, IndexType_t elem) { LinkBefore(list, InvalidIndex(), elem); }
	// Takes the element out of the given list; it stays allocated.
	void Unlink(ListHandle_t list, IndexType_t elem);

	// Frees every element (chained from slot 0) and empties every list.
	void RemoveAll();
	// Frees every element, every list and the memory.
	void Purge();

private:
	struct ListElem_t
	{
		T m_Element;
		IndexType_t m_Previous;
		IndexType_t m_Next;
	};

	struct List_t
	{
		IndexType_t m_Head;
		IndexType_t m_Tail;
		IndexType_t m_Count;
	};

	void UnlinkFromCurrent(ListHandle_t list, IndexType_t elem);
	void Attach(ListHandle_t list, IndexType_t elem);
	void DestroyElements();

	CUtlMemory<ListElem_t> m_Memory;
	CUtlLinkedList<List_t> m_List;
	bool m_bTrackElementLists;
	CUtlMemory<ListHandle_t> m_ElementList;
	IndexType_t m_FirstFree;
	IndexType_t m_TotalElements;
	IndexType_t m_MaxElementIndex;
};

template <class T>
CUtlListPool<T>::CUtlListPool(int growSize, int initSize, bool trackElementLists)
	: m_Memory(growSize, initSize), m_bTrackElementLists(trackElementLists),
	  m_ElementList(growSize, trackElementLists ? initSize : 0), m_FirstFree(InvalidIndex()), m_TotalElements(0),
	  m_MaxElementIndex(0)
{
}

template <class T> CUtlListPool<T>::~CUtlListPool()
{
	Purge();
}

template <class T> typename CUtlListPool<T>::ListHandle_t CUtlListPool<T>::CreateList()
{
	ListHandle_t list = m_List.AddToTail();
	m_List[list].m_Head = InvalidIndex();
	m_List[list].m_Tail = InvalidIndex();
	m_List[list].m_Count = 0;
	return list;
}

template <class T> bool CUtlListPool<T>::IsValidIndex(IndexType_t i) const
{
	if (i >= m_MaxElementIndex)
		return false;
	return m_Memory[i].m_Previous != i || m_Memory[i].m_Next == i;
}

template <class T> typename CUtlListPool<T>::IndexType_t CUtlListPool<T>::Alloc()
{
	IndexType_t elem;
	if (m_FirstFree == InvalidIndex())
	{
		if (m_MaxElementIndex == InvalidIndex())
			Error("CUtlListPool overflow!\n");
		if (m_MaxElementIndex >= m_Memory.NumAllocated())
			m_Memory.Grow();
		if (m_bTrackElementLists && m_MaxElementIndex >= m_ElementList.NumAllocated())
			m_ElementList.Grow();
		elem = m_MaxElementIndex++;
	}
	else
	{
		elem = m_FirstFree;
		m_FirstFree = m_Memory[elem].m_Next;
	}

	new (&m_Memory[elem].m_Element) T();
	m_Memory[elem].m_Previous = elem;
	m_Memory[elem].m_Next = elem;
	if (m_bTrackElementLists)
		m_ElementList[elem] = InvalidIndex();
	++m_TotalElements;
	return elem;
}

template <class T> void CUtlListPool<T>::Unlink(ListHandle_t list, IndexType_t elem)
{
	ListElem_t &node = m_Memory[elem];
	if (node.m_Previous == elem)
		return;

	List_t &record = m_List[list];
	if (node.m_Previous != InvalidIndex())
		m_Memory[node.m_Previous].m_Next = node.m_Next;
	else
		record.m_Head = node.m_Next;

	if (node.m_Next != InvalidIndex())
		m_Memory[node.m_Next].m_Previous = node.m_Previous;
	else
		record.m_Tail = node.m_Previous;

	node.m_Previous = elem;
	node.m_Next = elem;
	--record.m_Count;
	if (m_bTrackElementLists)
		m_ElementList[elem] = InvalidIndex();
}

template <class T> void CUtlListPool<T>::UnlinkFromCurrent(ListHandle_t list, IndexType_t elem)
{
	if (m_bTrackElementLists && m_ElementList[elem] != InvalidIndex())
		list = m_ElementList[elem];
	Unlink(list, elem);
}

template <class T> void CUtlListPool<T>::Attach(ListHandle_t list, IndexType_t elem)
{
	++m_List[list].m_Count;
	if (m_bTrackElementLists)
		m_ElementList[elem] = list;
}

template <class T> void CUtlListPool<T>::LinkBefore(ListHandle_t list, IndexType_t before, IndexType_t elem)
{
	UnlinkFromCurrent(list, elem);
	List_t &record = m_List[list];
	ListElem_t &node = m_Memory[elem];
	node.m_Next = before;
	if (before == InvalidIndex())
	{
		node.m_Previous = record.m_Tail;
		record.m_Tail = elem;
	}
	else
	{
		node.m_Previous = m_Memory[before].m_Previous;
		m_Memory[before].m_Previous = elem;
	}

	if (node.m_Previous == InvalidIndex())
		record.m_Head = elem;
	else
		m_Memory[node.m_Previous].m_Next = elem;
	Attach(list, elem);
}

template <class T> void CUtlListPool<T>::LinkAfter(ListHandle_t list, IndexType_t after, IndexType_t elem)
{
	UnlinkFromCurrent(list, elem);
	List_t &record = m_List[list];
	ListElem_t &node = m_Memory[elem];
	node.m_Previous = after;
	if (after == InvalidIndex())
	{
		node.m_Next = record.m_Head;
		record.m_Head = elem;
	}
	else
	{
		node.m_Next = m_Memory[after].m_Next;
		m_Memory[after].m_Next = elem;
	}

	if (node.m_Next == InvalidIndex())
		record.m_Tail = elem;
	else
		m_Memory[node.m_Next].m_Previous = elem;
	Attach(list, elem);
}

template <class T> void CUtlListPool<T>::DestroyElements()
{
	for (IndexType_t i = 0; i < m_MaxElementIndex; ++i)
	{
		if (IsValidIndex(i))
			m_Memory[i].m_Element.~T();
	}
}

template <class T> void CUtlListPool<T>::RemoveAll()
{
	DestroyElements();
	for (IndexType_t i = 0; i < m_MaxElementIndex; ++i)
	{
		m_Memory[i].m_Previous = i;
		m_Memory[i].m_Next = static_cast<IndexType_t>(i + 1 < m_MaxElementIndex ? i + 1 : InvalidIndex());
		if (m_bTrackElementLists)
			m_ElementList[i] = InvalidIndex();
	}
	m_FirstFree = m_MaxElementIndex ? 0 : InvalidIndex();
	m_TotalElements = 0;

	for (ListHandle_t list = m_List.Head(); list != m_List.InvalidIndex(); list = m_List.Next(list))
	{
		m_List[list].m_Head = InvalidIndex();
		m_List[list].m_Tail = InvalidIndex();
		m_List[list].m_Count = 0;
	}
}

template <class T> void CUtlListPool<T>::Purge()
{
	DestroyElements();
	m_Memory.Purge();
	m_ElementList.Purge();
	m_List.Purge();
	m_FirstFree = InvalidIndex();
	m_TotalElements = 0;
	m_MaxElementIndex = 0;
}
