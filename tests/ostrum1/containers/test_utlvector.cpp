// CUtlMemory growth, CUtlVector element handling and the reading of a vector
// whose element type is not known.
#include "ostrum1/containers/utlvector.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
// Counts live instances so tests can see every construction matched by a destruction.
struct CCounted
{
	static int s_nLive;
	int m_nValue;
	CCounted(int value = 0) : m_nValue(value) { ++s_nLive; }
	// Copies must be counted too, since each one is destroyed and would otherwise push the count
	// below zero.
	CCounted(const CCounted &other) : m_nValue(other.m_nValue) { ++s_nLive; }
	~CCounted() { --s_nLive; }
	bool operator==(const CCounted &other) const { return m_nValue == other.m_nValue; }
};
int CCounted::s_nLive = 0;

template <class T> std::vector<int> CapacitiesWhileAdding(int growSize, int count)
{
	CUtlVector<T> vec(growSize);
	std::vector<int> seen;
	for (int i = 0; i < count; ++i)
	{
		vec.AddToTail(T());
		// A capacity is noted only when it changes, and first after the first add, so the result
		// lists each allocation size once and never the empty state.
		if (seen.empty() || seen.back() != vec.NumAllocated())
			seen.push_back(vec.NumAllocated());
	}
	return seen;
}

template <class T> std::vector<int> Values(const CUtlVector<T> &vec)
{
	std::vector<int> values;
	for (const T &element : vec)
		values.push_back(static_cast<int>(element));
	return values;
}

struct Bytes10
{
	char m_Data[10];
};
struct Bytes12
{
	char m_Data[12];
};
} // namespace

TEST(UtlMemory, GrowthSequences)
{
	// With grow size 0 the capacity doubles from the first block of 8 ints. With grow size 5 it
	// also starts at 8, because of the 32-byte minimum, and then rises by 5 to 13 and 18.
	EXPECT_EQ(CapacitiesWhileAdding<int>(0, 32), (std::vector<int>{8, 16, 32}));
	EXPECT_EQ(CapacitiesWhileAdding<int>(5, 18), (std::vector<int>{8, 13, 18}));
}

TEST(UtlMemory, FirstBlockHoldsAtLeast32Bytes)
{
	EXPECT_EQ(CapacitiesWhileAdding<char>(0, 1).front(), 32);
	EXPECT_EQ(CapacitiesWhileAdding<int>(0, 1).front(), 8);
	// The division rounds up: three elements of 10 bytes are only 30 bytes, so it takes four,
	// while three of 12 bytes are 36 and suffice.
	EXPECT_EQ(CapacitiesWhileAdding<Bytes10>(0, 1).front(), 4);
	EXPECT_EQ(CapacitiesWhileAdding<Bytes12>(0, 1).front(), 3);
}

TEST(UtlMemory, GrowReachesTheRequestedTotalInOneCall)
{
	CUtlMemory<int> memory;
	// Doubling goes through 8 and 16 and stops at 32, the first step that holds 20.
	memory.Grow(20);
	EXPECT_EQ(memory.NumAllocated(), 32);
	// EnsureCapacity allocates exactly what is asked, 33 here and not the next doubling to 64, and
	// a smaller request does not shrink the block.
	memory.EnsureCapacity(33);
	EXPECT_EQ(memory.NumAllocated(), 33);
	memory.EnsureCapacity(10);
	EXPECT_EQ(memory.NumAllocated(), 33);
	memory.Purge();
	EXPECT_EQ(memory.NumAllocated(), 0);
	EXPECT_EQ(memory.Base(), nullptr);
}

TEST(UtlMemory, MoreElementsThanAnIntCountsIsFatal)
{
	testsupport::CFatalErrorTrap trap;
	// One element is already allocated, so INT_MAX more cannot be counted in an int. The capacity
	// must still be 1 after the failure.
	CUtlMemory<char> memory(0, 1);
	EXPECT_THROW(memory.Grow(INT_MAX), testsupport::FatalError);
	EXPECT_EQ(memory.NumAllocated(), 1);
}

TEST(UtlMemory, CallersMemoryIsNeverGrownOrFreed)
{
	int block[4] = {};
	// The memory is a local array, so freeing or reallocating it would be an error. All three
	// calls below must leave it as it is.
	CUtlMemory<int> memory(block, 4);
	EXPECT_TRUE(memory.IsExternallyAllocated());
	memory.Grow(10);
	memory.EnsureCapacity(10);
	memory.Purge();
	EXPECT_EQ(memory.Base(), block);
	EXPECT_EQ(memory.NumAllocated(), 4);
}

TEST(UtlVector, BaseIsNullOnlyWhileEmpty)
{
	// Room for four elements is allocated from the start, yet Base answers null until an element
	// exists; it tells nothing about the capacity.
	CUtlVector<int> vec(0, 4);
	EXPECT_EQ(vec.Base(), nullptr);
	vec.AddToTail(1);
	EXPECT_NE(vec.Base(), nullptr);
	vec.RemoveAll();
	EXPECT_EQ(vec.Base(), nullptr);
	EXPECT_EQ(vec.NumAllocated(), 4);
}

TEST(UtlVector, InsertAndRemoveKeepOrder)
{
	CUtlVector<int> vec;
	for (int i = 0; i < 5; ++i)
		vec.AddToTail(i);
	EXPECT_EQ(vec.InsertBefore(2, 10), 2);
	vec.AddToHead(-1);
	EXPECT_EQ(Values(vec), (std::vector<int>{-1, 0, 1, 10, 2, 3, 4}));

	vec.Remove(3);
	EXPECT_EQ(Values(vec), (std::vector<int>{-1, 0, 1, 2, 3, 4}));
	// FastRemove fills the gap with the last element instead of shifting the rest, so 4 comes to
	// the front. Remove above keeps the order.
	vec.FastRemove(0);
	EXPECT_EQ(Values(vec), (std::vector<int>{4, 0, 1, 2, 3}));
	EXPECT_TRUE(vec.FindAndRemove(2));
	EXPECT_FALSE(vec.FindAndRemove(2));
	EXPECT_EQ(Values(vec), (std::vector<int>{4, 0, 1, 3}));
	EXPECT_EQ(vec.Find(3), 3);
	EXPECT_EQ(vec.Find(7), -1);

	// GrowVector answers the index of the first new element, which is the old count.
	EXPECT_EQ(vec.GrowVector(2), 4);
	EXPECT_EQ(vec.Count(), 6);
}

TEST(UtlVector, InsertingItsOwnElementWhileGrowing)
{
	CUtlVector<int> vec;
	for (int i = 0; i < 8; ++i)
		vec.AddToTail(i * 11);
	// The vector must be full here, or the next add would not reallocate and the case would not be
	// tested.
	ASSERT_EQ(vec.NumAllocated(), vec.Count());
	// The argument refers into the vector's own storage, which this add moves. The insert below
	// shifts the elements instead: read after the shift, slot 8 would give 77 and not 33.
	vec.AddToTail(vec[3]);
	vec.InsertBefore(0, vec[8]);
	EXPECT_EQ(vec[0], 33);
	EXPECT_EQ(vec.Tail(), 33);
}

TEST(UtlVector, ElementsAreConstructedAndDestroyedOnce)
{
	{
		CUtlVector<CCounted> vec;
		for (int i = 0; i < 20; ++i)
			vec.AddToTail(CCounted(i));
		vec.GrowVector(3);
		EXPECT_EQ(CCounted::s_nLive, 23);
		vec.Remove(0);
		vec.FastRemove(0);
		EXPECT_EQ(CCounted::s_nLive, 21);
		// The three elements added by GrowVector have the value 0, and FastRemove has moved the
		// last of them to the front.
		EXPECT_EQ(vec[0].m_nValue, 0);

		CUtlVector<CCounted> copy(vec);
		EXPECT_EQ(CCounted::s_nLive, 42);
		copy.RemoveAll();
		EXPECT_EQ(CCounted::s_nLive, 21);
	}
	EXPECT_EQ(CCounted::s_nLive, 0);
}

TEST(UtlVector, PurgeAndDeleteElementsDeletesOwnedPointers)
{
	CUtlVector<CCounted *> vec;
	for (int i = 0; i < 3; ++i)
		vec.AddToTail(new CCounted(i));
	EXPECT_EQ(CCounted::s_nLive, 3);
	// The elements are plain pointers, so destroying them would not delete the objects; this call
	// does both.
	vec.PurgeAndDeleteElements();
	EXPECT_EQ(CCounted::s_nLive, 0);
	EXPECT_EQ(vec.Count(), 0);
	EXPECT_EQ(vec.NumAllocated(), 0);
}

TEST(UtlVector, OverfillingCallersMemoryIsFatal)
{
	int block[2];
	CUtlVector<int> vec(block, 2);
	vec.AddToTail(1);
	vec.AddToTail(2);
	EXPECT_EQ(vec.Base(), block);
	testsupport::CFatalErrorTrap trap;
	// The caller's block cannot grow, so the third element is fatal, and the count must not have
	// been raised by then.
	EXPECT_THROW(vec.AddToTail(3), testsupport::FatalError);
	EXPECT_EQ(vec.Count(), 2);
}

TEST(UtlVector, StorageAndCountReadWithoutTheElementType)
{
	CUtlVector<CCounted> vec;
	EXPECT_EQ(UtlVectorCount(&vec), 0);
	vec.EnsureCapacity(4);
	// The comparison is with begin() because Base() is null while the vector is empty, even though
	// storage is allocated.
	EXPECT_EQ(UtlVectorStorage(&vec), vec.begin()) << "the storage is known before any element";
	vec.AddToTail(CCounted(7));
	vec.AddToTail(CCounted(8));
	EXPECT_EQ(UtlVectorStorage(&vec), vec.Base());
	EXPECT_EQ(UtlVectorCount(&vec), 2);
}
