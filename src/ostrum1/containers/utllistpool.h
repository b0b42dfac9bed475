// CUtlListPool: several doubly linked lists sharing one array of elements linked
// by 16-bit index, with an optional record of which list holds each element.
#pragma once

#include "ostrum1/containers/utlindexlinks.h"
#include "ostrum1/containers/utllinkedlist.h"
#include "ostrum1/containers/utlmemory.h"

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
	return utlindexlinks::IsAllocated(m_Memory, m_MaxElementIndex, i);
}

template <class T> typename CUtlListPool<T>::IndexType_t CUtlListPool<T>::Alloc()
{
	IndexType_t elem = utlindexlinks::AllocSlot(m_Memory, m_FirstFree, m_MaxElementIndex, "CUtlListPool");
	if (m_bTrackElementLists && elem >= m_ElementList.NumAllocated())
		m_ElementList.Grow();

	new (&m_Memory[elem].m_Element) T();
	if (m_bTrackElementLists)
		m_ElementList[elem] = InvalidIndex();
	++m_TotalElements;
	return elem;
}

template <class T> void CUtlListPool<T>::Unlink(ListHandle_t list, IndexType_t elem)
{
	List_t &record = m_List[list];
	if (!utlindexlinks::Unlink(m_Memory, record.m_Head, record.m_Tail, elem))
		return;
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
	utlindexlinks::LinkBefore(m_Memory, m_List[list].m_Head, m_List[list].m_Tail, before, elem);
	Attach(list, elem);
}

template <class T> void CUtlListPool<T>::LinkAfter(ListHandle_t list, IndexType_t after, IndexType_t elem)
{
	UnlinkFromCurrent(list, elem);
	utlindexlinks::LinkAfter(m_Memory, m_List[list].m_Head, m_List[list].m_Tail, after, elem);
	Attach(list, elem);
}

template <class T> void CUtlListPool<T>::RemoveAll()
{
	utlindexlinks::DestroyElements(m_Memory, m_MaxElementIndex);
	m_FirstFree = utlindexlinks::ChainFree(m_Memory, m_MaxElementIndex);
	if (m_bTrackElementLists)
	{
		for (IndexType_t i = 0; i < m_MaxElementIndex; ++i)
			m_ElementList[i] = InvalidIndex();
	}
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
	utlindexlinks::DestroyElements(m_Memory, m_MaxElementIndex);
	m_Memory.Purge();
	m_ElementList.Purge();
	m_List.Purge();
	m_FirstFree = InvalidIndex();
	m_TotalElements = 0;
	m_MaxElementIndex = 0;
}
