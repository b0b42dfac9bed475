// CUtlFixedLinkedList: a CUtlLinkedList whose elements live in blocks that never
// move, so a pointer to an element stays valid while others are added. Freed
// elements go to the list's free list and are reused first; exhausting the 16-bit
// indices is fatal ("CUtlFixedLinkedList overflow!").
#pragma once

#include "ostrum1/containers/utlfixedmemory.h"
#include "ostrum1/containers/utllinkedlist.h"

template <> struct UtlLinkedListName<CUtlFixedMemory>
{
	static constexpr const char *NAME = "CUtlFixedLinkedList";
};

template <class T> using CUtlFixedLinkedList = CUtlLinkedList<T, CUtlFixedMemory>;
