// The linking shared by the index-linked lists (CUtlLinkedList, CUtlListPool):
// slots of one array, each with m_Previous and m_Next indices, linked into a
// list given by its head and tail; 0xFFFF ends the list, and a slot whose
// previous index is its own is in no list.
#pragma once

#include "ostrum0/dbg.h"

#include <memory>
#include <type_traits>

namespace utlindexlinks
{
constexpr unsigned short END = 0xFFFF;

// A slot for a new element, left unlinked: the first free one, else the next
// never used, growing the slot memory as needed. Running out of indices is a
// fatal error naming the owner ("CUtlLinkedList").
template <class Memory, class I> I AllocSlot(Memory &slots, I &firstFree, I &numUsed, const char *pszOwner)
{
	I elem;
	if (firstFree == END)
	{
		if (numUsed == END)
			Error("%s overflow!\n", pszOwner);
		if (numUsed >= slots.NumAllocated())
			slots.Grow();
		elem = numUsed++;
	}
	else
	{
		elem = firstFree;
		firstFree = slots[elem].m_Next;
	}
	slots[elem].m_Previous = elem;
	slots[elem].m_Next = elem;
	return elem;
}

// Whether the slot holds an element: it is one of the numUsed used so far and
// not free (a free slot's previous index is its own, its next another).
template <class Slots, class I> bool IsAllocated(const Slots &slots, I numUsed, I i)
{
	if (i >= numUsed)
		return false;
	return slots[i].m_Previous != i || slots[i].m_Next == i;
}

// Destroys the element of each of the first numUsed slots that holds one.
template <class Slots, class I> void DestroyElements(Slots &slots, I numUsed)
{
	for (I i = 0; i < numUsed; ++i)
	{
		if (IsAllocated(slots, numUsed, i))
			std::destroy_at(&slots[i].m_Element);
	}
}

// Takes the slot out of the list and leaves it unlinked; false when it was in none.
template <class Slots, class I> bool Unlink(Slots &slots, I &head, I &tail, I elem)
{
	auto &node = slots[elem];
	if (node.m_Previous == elem)
		return false;

	if (node.m_Previous != END)
		slots[node.m_Previous].m_Next = node.m_Next;
	else
		head = node.m_Next;

	if (node.m_Next != END)
		slots[node.m_Next].m_Previous = node.m_Previous;
	else
		tail = node.m_Previous;

	node.m_Previous = elem;
	node.m_Next = elem;
	return true;
}

// Links an unlinked slot beside neighbour: its link away points at neighbour and
// its link toward at what lay on that side of it. With neighbour END the slot
// goes to the end endAway; a slot that becomes first on its toward side is the
// end endToward.
template <class Slots, class I, class Link>
void LinkBeside(Slots &slots, I &endAway, I &endToward, I neighbour, I elem, Link away, Link toward)
{
	auto &node = slots[elem];
	node.*away = neighbour;
	if (neighbour == END)
	{
		node.*toward = endAway;
		endAway = elem;
	}
	else
	{
		node.*toward = slots[neighbour].*toward;
		slots[neighbour].*toward = elem;
	}

	if (node.*toward == END)
		endToward = elem;
	else
		slots[node.*toward].*away = elem;
}

// Links an unlinked slot before another (at the tail for END).
template <class Slots, class I> void LinkBefore(Slots &slots, I &head, I &tail, I before, I elem)
{
	using Slot = std::remove_reference_t<decltype(slots[elem])>;
	LinkBeside(slots, tail, head, before, elem, &Slot::m_Next, &Slot::m_Previous);
}

// Links an unlinked slot after another (at the head for END).
template <class Slots, class I> void LinkAfter(Slots &slots, I &head, I &tail, I after, I elem)
{
	using Slot = std::remove_reference_t<decltype(slots[elem])>;
	LinkBeside(slots, head, tail, after, elem, &Slot::m_Previous, &Slot::m_Next);
}

// Makes the first count slots free, chained in order; returns the first free slot.
template <class Slots, class I> I ChainFree(Slots &slots, I count)
{
	for (I i = 0; i < count; ++i)
	{
		slots[i].m_Previous = i;
		slots[i].m_Next = static_cast<I>(i + 1 < count ? i + 1 : END);
	}
	return count ? 0 : END;
}
} // namespace utlindexlinks
