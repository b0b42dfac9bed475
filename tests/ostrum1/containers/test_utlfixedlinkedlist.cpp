// CUtlFixedLinkedList and its block storage: elements that never move and reuse
// of freed slots (its end of the index space is tested with CUtlLinkedList's).
#include "listindex.h"

#include "ostrum1/containers/utlfixedlinkedlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using StringList = CUtlFixedLinkedList<std::string>;

// Collects the values in link order, which need not be slot order. An empty list's head is already
// the invalid index, so the result is empty.
std::vector<std::string> Forward(const StringList &list)
{
	std::vector<std::string> values;
	for (unsigned short i = list.Head(); i != INVALID_LIST_INDEX; i = list.Next(i))
		values.push_back(list[i]);
	return values;
}
} // namespace

TEST(UtlFixedMemory, BlocksAreAPowerOfTwoAndGrowWholeBlocks)
{
	struct Case
	{
		int m_nGrowSize;
		int m_nBlockSize;
	};
	// The grow size is rounded up to a power of two, 5 to 8 for example, and 0 selects the default
	// of 32.
	for (const Case &c : {Case{0, 32}, Case{1, 1}, Case{5, 8}, Case{64, 64}})
	{
		CUtlFixedMemory<int> memory(c.m_nGrowSize);
		EXPECT_EQ(memory.BlockSize(), c.m_nBlockSize) << c.m_nGrowSize;
		EXPECT_EQ(memory.NumAllocated(), 0);
		// One element more than a block holds needs a second whole block: with blocks of 8,
		// Grow(9) allocates 16.
		memory.Grow(c.m_nBlockSize + 1);
		EXPECT_EQ(memory.NumAllocated(), 2 * c.m_nBlockSize) << c.m_nGrowSize;
		memory.Purge();
		EXPECT_EQ(memory.NumAllocated(), 0);
	}
}

TEST(UtlFixedLinkedList, ElementsKeepTheirAddressesWhileTheListGrows)
{
	// The grow size is far below the 100 elements added, so the storage grows many times while the
	// addresses are held.
	StringList list(4);
	std::vector<const std::string *> addresses;
	for (int i = 0; i < 100; ++i)
		addresses.push_back(&list[list.AddToTail(std::to_string(i))]);
	for (int i = 0; i < 100; ++i)
	{
		// A fresh list hands out slots in ascending order, so the loop counter is also the index.
		// The next check reads through the old pointer, which would dangle if growth had moved the
		// strings.
		EXPECT_EQ(&list[static_cast<unsigned short>(i)], addresses[static_cast<size_t>(i)]);
		EXPECT_EQ(*addresses[static_cast<size_t>(i)], std::to_string(i));
	}
	EXPECT_EQ(list.Count(), 100);
}

TEST(UtlFixedLinkedList, FreedSlotsAreReusedNewestFirst)
{
	StringList list(2);
	const unsigned short a = list.AddToHead("a");
	const unsigned short b = list.AddToHead("b");
	const unsigned short c = list.AddToHead("c");
	EXPECT_EQ(Forward(list), (std::vector<std::string>{"c", "b", "a"}));
	const std::string *pA = &list[a];

	// a is freed before c, so c is the newest free slot: the next add takes c and the one after it
	// takes a.
	list.Remove(a);
	list.Remove(c);
	EXPECT_EQ(Forward(list), (std::vector<std::string>{"b"}));
	EXPECT_EQ(list.AddToTail("d"), c);
	EXPECT_EQ(list.AddToTail("e"), a);
	EXPECT_EQ(&list[a], pA) << "a reused slot is the same memory";
	EXPECT_EQ(Forward(list), (std::vector<std::string>{"b", "d", "e"}));
	// Slot a was the first one handed out but now holds the tail, as the links alone decide the
	// order.
	EXPECT_EQ(list.Tail(), a);
	EXPECT_EQ(list.Previous(list.Tail()), c);
	EXPECT_EQ(list.Head(), b);
}

TEST(UtlFixedLinkedList, PurgeReleasesTheBlocksAndTheListStartsAgain)
{
	StringList list(8);
	for (int i = 0; i < 20; ++i)
		list.AddToTail(std::to_string(i));
	list.Purge();
	EXPECT_EQ(list.Count(), 0);
	EXPECT_EQ(list.Head(), INVALID_LIST_INDEX);
	// Purge forgets the slots instead of putting them on the free list, so the next add starts
	// again at 0.
	EXPECT_EQ(list.MaxElementIndex(), 0);
	EXPECT_EQ(list.AddToTail("again"), 0);
	EXPECT_EQ(Forward(list), (std::vector<std::string>{"again"}));
}
