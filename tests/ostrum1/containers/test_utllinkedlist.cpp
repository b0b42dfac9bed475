// CUtlLinkedList, CUtlFixedLinkedList and CUtlListPool: linking by index, slot
// states and reuse.
#include "listindex.h"

#include "ostrum1/containers/utlfixedlinkedlist.h"
#include "ostrum1/containers/utllinkedlist.h"
#include "ostrum1/containers/utllistpool.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using List = CUtlLinkedList<int>;
using Pool = CUtlListPool<int>;

// Follows the next links from the head. The tail's next link is the invalid index, and so is the
// head of an empty list.
std::vector<int> Forward(const List &list)
{
	std::vector<int> values;
	for (unsigned short i = list.Head(); i != INVALID_LIST_INDEX; i = list.Next(i))
		values.push_back(list[i]);
	return values;
}

// Follows the previous links from the tail and inserts each value at the front, so the result
// reads head to tail. Equality with Forward then shows that both directions of linking agree.
std::vector<int> Backward(const List &list)
{
	std::vector<int> values;
	for (unsigned short i = list.Tail(); i != INVALID_LIST_INDEX; i = list.Previous(i))
		values.insert(values.begin(), list[i]);
	return values;
}

// Only Head needs to know which list is meant; from there the links run by element index alone,
// because all lists share the pool's elements.
std::vector<int> Forward(const Pool &pool, unsigned short list)
{
	std::vector<int> values;
	for (unsigned short i = pool.Head(list); i != INVALID_LIST_INDEX; i = pool.Next(i))
		values.push_back(pool[i]);
	return values;
}

// The pool's counterpart of the backward walk: it starts at the given list's tail and returns the
// values in forward order.
std::vector<int> Backward(const Pool &pool, unsigned short list)
{
	std::vector<int> values;
	for (unsigned short i = pool.Tail(list); i != INVALID_LIST_INDEX; i = pool.Previous(i))
		values.insert(values.begin(), pool[i]);
	return values;
}
} // namespace

TEST(UtlLinkedList, InsertsLinkInBothDirections)
{
	List list;
	unsigned short two = list.AddToTail(2);
	list.AddToHead(0);
	list.InsertBefore(two, 1);
	unsigned short four = list.AddToTail(4);
	list.InsertAfter(two, 3);
	// four is the tail at this point, so the insert must also move the list's tail; the backward
	// walk would otherwise miss the 5.
	list.InsertAfter(four, 5);

	EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
	EXPECT_EQ(Backward(list), Forward(list));
	EXPECT_EQ(list.Count(), 6);
	// Find answers the slot and not the position: 3 was the fifth element added and so sits in
	// slot 4, though it is fourth in the list.
	EXPECT_EQ(list.Find(3), 4);
	EXPECT_EQ(list.Find(9), INVALID_LIST_INDEX);
}

TEST(UtlLinkedList, RelinkingMovesAnElement)
{
	List list;
	unsigned short a = list.AddToTail(1);
	list.AddToTail(2);
	unsigned short c = list.AddToTail(3);

	// c is already linked, so linking it again must first take it out of its old place. The count
	// of 3 at the end shows that no element was counted twice.
	list.LinkToHead(c);
	EXPECT_EQ(Forward(list), (std::vector<int>{3, 1, 2}));
	list.LinkToTail(a);
	EXPECT_EQ(Forward(list), (std::vector<int>{3, 2, 1}));
	EXPECT_EQ(Backward(list), Forward(list));
	EXPECT_EQ(list.Count(), 3);
}

TEST(UtlLinkedList, UnlinkingAnUnlinkedElementChangesNothing)
{
	List list;
	list.AddToTail(1);
	// Alloc hands out a slot without linking it, so the index is valid although the element is in
	// no list.
	unsigned short loose = list.Alloc();
	EXPECT_TRUE(list.IsValidIndex(loose));
	EXPECT_FALSE(list.IsInList(loose));
	// An unlinked element points at itself in both directions. This tells it from a sole linked
	// element, whose links are both the invalid index.
	EXPECT_EQ(list.Previous(loose), loose);
	EXPECT_EQ(list.Next(loose), loose);

	// The count must stay at 1: only taking out a linked element may lower it.
	list.Unlink(loose);
	EXPECT_EQ(list.Count(), 1);
	EXPECT_EQ(Forward(list), (std::vector<int>{1}));
	EXPECT_EQ(list.Previous(loose), loose);
}

TEST(UtlLinkedList, FreedIndexIsInvalidAndReusedFirst)
{
	List list;
	list.AddToTail(1);
	unsigned short b = list.AddToTail(2);
	list.AddToTail(3);

	list.Remove(b);
	EXPECT_FALSE(list.IsValidIndex(b));
	EXPECT_EQ(list.Count(), 2);
	// MaxElementIndex covers the slots handed out so far, freed ones included, so it stays at 3
	// while the count drops to 2.
	EXPECT_EQ(list.MaxElementIndex(), 3);
	EXPECT_EQ(list.AddToTail(4), b);
	EXPECT_EQ(Forward(list), (std::vector<int>{1, 3, 4}));
}

TEST(UtlLinkedList, RemoveAllHandsOutSlotsFromZero)
{
	List list;
	for (int i = 0; i < 5; ++i)
		list.AddToTail(i);
	// After RemoveAll the slots come out in ascending order, 0 and then 1, as from a new list.
	list.RemoveAll();
	EXPECT_EQ(list.Count(), 0);
	EXPECT_EQ(list.Head(), INVALID_LIST_INDEX);
	EXPECT_EQ(list.Tail(), INVALID_LIST_INDEX);
	for (unsigned short i = 0; i < 5; ++i)
		EXPECT_FALSE(list.IsValidIndex(i));
	EXPECT_EQ(list.AddToTail(7), 0);
	EXPECT_EQ(list.AddToTail(8), 1);
	EXPECT_EQ(Forward(list), (std::vector<int>{7, 8}));
}

// Fills every 16-bit index of the list; one element more is fatal with the message.
template <class ListType> void ExpectThe65536thElementFatal(ListType &list, const char *pszMessage)
{
	// The 65535 elements take the indices 0 to 0xFFFE. 0xFFFF means "no element", so there is no
	// index left for another one.
	for (int i = 0; i < 0xFFFF; ++i)
		list.AddToTail(i);
	EXPECT_EQ(list.Count(), 0xFFFF);

	// The trap turns the fatal error into an exception the test can expect. Both helpers start
	// only after the filling, so the captured text is that of the failing add alone.
	testsupport::CFatalErrorTrap trap;
	testsupport::CSpewCapture spew;
	EXPECT_THROW(list.AddToTail(0), testsupport::FatalError);
	EXPECT_EQ(spew.Text(), pszMessage);
}

TEST(UtlLinkedList, The65536thElementIsFatal)
{
	List list;
	ExpectThe65536thElementFatal(list, "CUtlLinkedList overflow!\n");
	// Blocks of 4096 keep the number of allocations low: the 65535 elements fit in 16 blocks.
	CUtlFixedLinkedList<int> fixedList(4096);
	ExpectThe65536thElementFatal(fixedList, "CUtlFixedLinkedList overflow!\n");
}

TEST(UtlListPool, ListsShareOneElementArray)
{
	Pool pool;
	unsigned short first = pool.CreateList();
	unsigned short second = pool.CreateList();
	// The allocations for the two lists alternate, so neither list owns a contiguous run of the
	// shared array.
	for (int i = 0; i < 3; ++i)
	{
		unsigned short a = pool.Alloc();
		pool[a] = i;
		pool.LinkToTail(first, a);
		unsigned short b = pool.Alloc();
		pool[b] = 10 + i;
		// Linking at the head reverses the order of insertion, so the second list reads 12, 11,
		// 10.
		pool.LinkToHead(second, b);
	}
	EXPECT_EQ(Forward(pool, first), (std::vector<int>{0, 1, 2}));
	EXPECT_EQ(Backward(pool, first), Forward(pool, first));
	EXPECT_EQ(Forward(pool, second), (std::vector<int>{12, 11, 10}));
	EXPECT_EQ(Backward(pool, second), Forward(pool, second));
	EXPECT_EQ(pool.Count(first), 3);
	EXPECT_EQ(pool.TotalCount(), 6);
	EXPECT_EQ(pool.MaxElementIndex(), 6);
}

TEST(UtlListPool, TrackedElementsMoveBetweenLists)
{
	// The last argument makes the pool remember which list each element is in; ListOf answers from
	// that.
	Pool pool(0, 0, true);
	unsigned short from = pool.CreateList();
	unsigned short to = pool.CreateList();
	unsigned short a = pool.Alloc();
	unsigned short b = pool.Alloc();
	pool[a] = 1;
	pool[b] = 2;
	EXPECT_EQ(pool.ListOf(a), INVALID_LIST_INDEX);
	pool.LinkToTail(from, a);
	pool.LinkToTail(from, b);

	// With INVALID_LIST_INDEX there is no element to link after, as is needed for an empty list. a
	// is still linked in from, so the call has to take it out there first, and the count of from
	// drops to 1.
	pool.LinkAfter(to, INVALID_LIST_INDEX, a);
	EXPECT_EQ(pool.ListOf(a), to);
	EXPECT_EQ(Forward(pool, from), (std::vector<int>{2}));
	EXPECT_EQ(Forward(pool, to), (std::vector<int>{1}));
	EXPECT_EQ(pool.Count(from), 1);
	EXPECT_EQ(pool.Count(to), 1);

	// b is the last element of from, so moving it must also reset that list's head to the invalid
	// index.
	pool.LinkBefore(to, a, b);
	EXPECT_EQ(Forward(pool, to), (std::vector<int>{2, 1}));
	EXPECT_EQ(Backward(pool, to), Forward(pool, to));
	EXPECT_EQ(pool.Head(from), INVALID_LIST_INDEX);

	// Unlink gives up the membership but not the slot: b stays valid and could be linked again.
	pool.Unlink(to, b);
	EXPECT_EQ(pool.ListOf(b), INVALID_LIST_INDEX);
	EXPECT_TRUE(pool.IsValidIndex(b));
	EXPECT_EQ(pool.Count(to), 1);
}

TEST(UtlListPool, RemoveAllEmptiesEveryListAndReusesSlotZero)
{
	Pool pool(0, 0, true);
	unsigned short list = pool.CreateList();
	for (int i = 0; i < 4; ++i)
		pool.LinkToTail(list, pool.Alloc());
	pool.RemoveAll();
	// The list's own index outlives RemoveAll and now names an empty list; only the elements are
	// given up.
	EXPECT_EQ(pool.Count(list), 0);
	EXPECT_EQ(pool.Head(list), INVALID_LIST_INDEX);
	EXPECT_EQ(pool.TotalCount(), 0);
	EXPECT_FALSE(pool.IsValidIndex(3));
	EXPECT_EQ(pool.Alloc(), 0);
	EXPECT_EQ(pool.Alloc(), 1);
}
