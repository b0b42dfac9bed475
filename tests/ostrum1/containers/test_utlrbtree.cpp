// CUtlRBTree and CUtlMap: red-black invariants and contents checked against
// std::multimap through random inserts and removals.
#include "ostrum1/containers/utlmap.h"
#include "ostrum1/containers/utlrbtree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace
{
// The comparison is strict: of two equal values neither is less than the other.
bool IntLess(const int &a, const int &b)
{
	return a < b;
}

// Checks the tree below node and returns its black height (-1 when broken).
template <class Tree> int BlackHeight(const Tree &tree, typename Tree::IndexType_t node)
{
	// A missing child counts as one black node, so a black leaf has height 2 and a red leaf has
	// height 1.
	if (node == Tree::InvalidIndex())
		return 1;
	EXPECT_TRUE(tree.IsValidIndex(node));
	auto left = tree.LeftChild(node);
	auto right = tree.RightChild(node);
	// The parent check is made only for real children: the invalid index stands for every missing
	// child and has no parent of its own.
	if (left != Tree::InvalidIndex())
	{
		EXPECT_EQ(tree.Parent(left), node);
	}
	if (right != Tree::InvalidIndex())
	{
		EXPECT_EQ(tree.Parent(right), node);
	}
	// A red node may not have a red child. A missing child passes, since the invalid index reads
	// as black.
	if (tree.IsRed(node))
	{
		EXPECT_TRUE(tree.IsBlack(left));
		EXPECT_TRUE(tree.IsBlack(right));
	}
	int leftHeight = BlackHeight(tree, left);
	int rightHeight = BlackHeight(tree, right);
	EXPECT_EQ(leftHeight, rightHeight);
	// Only black nodes add to the height: a black node with two red leaves gets 1 from each side
	// and returns 2. Unequal sides have been reported by then, and the left height is passed up.
	return leftHeight + (tree.IsBlack(node) ? 1 : 0);
}

// An empty tree passes as well: its root is the invalid index, which reads as black and has itself
// as parent.
template <class Tree> void ExpectRedBlack(const Tree &tree)
{
	EXPECT_TRUE(tree.IsBlack(tree.Root()));
	EXPECT_EQ(tree.Parent(tree.Root()), Tree::InvalidIndex());
	BlackHeight(tree, tree.Root());
}

using Map = CUtlMap<int, int>;

std::multimap<int, int> Contents(const Map &map)
{
	std::multimap<int, int> contents;
	// The multimap keeps equal keys in the order they are added, so the order in which the walk
	// meets them is preserved in the copy.
	for (int i = map.FirstInorder(); i != Map::InvalidIndex(); i = map.NextInorder(i))
		contents.emplace(map.Key(i), map[i]);
	return contents;
}
} // namespace

TEST(UtlRBTree, InvalidIndexReadsAsOneBlackNode)
{
	// Code that walks the tree, like BlackHeight above, relies on these answers: it may ask for
	// the colour or the children of a missing node without testing the index first.
	CUtlRBTree<int> tree(IntLess);
	EXPECT_EQ(tree.Root(), 0xFFFF);
	EXPECT_EQ(tree.LeftChild(0xFFFF), 0xFFFF);
	EXPECT_EQ(tree.RightChild(0xFFFF), 0xFFFF);
	EXPECT_EQ(tree.Parent(0xFFFF), 0xFFFF);
	EXPECT_TRUE(tree.IsBlack(0xFFFF));
	EXPECT_FALSE(tree.IsValidIndex(0xFFFF));
	EXPECT_EQ(tree.Find(3), 0xFFFF);
	EXPECT_EQ(tree.FirstInorder(), 0xFFFF);
}

TEST(UtlRBTree, RandomInsertsAndRemovesMatchMultimap)
{
	// The fixed seed makes each run take the same steps, so a reported step number can be
	// reproduced.
	std::mt19937 random(1234);
	Map map;
	std::multimap<int, int> reference;
	std::vector<int> live;
	for (int step = 0; step < 4000; ++step)
	{
		// About two steps in three insert, so the tree grows overall while removals are mixed in.
		// An empty tree must insert, as the removal below takes a remainder by live.size().
		bool insert = live.empty() || random() % 3 != 0;
		if (insert)
		{
			int key = static_cast<int>(random() % 200);
			// Only 200 keys serve thousands of inserts, so many are equal. The step number is a
			// unique value and tells such entries apart.
			int index = map.Insert(key, step);
			reference.emplace(key, step);
			live.push_back(index);
		}
		else
		{
			size_t pick = random() % live.size();
			int index = live[pick];
			// The reference is updated first because the key and value are read through the index,
			// which is no longer valid after RemoveAt.
			auto range = reference.equal_range(map.Key(index));
			for (auto it = range.first; it != range.second; ++it)
			{
				if (it->second == map[index])
				{
					reference.erase(it);
					// erase has invalidated the iterator, so the loop must end before advancing
					// it.
					break;
				}
			}
			map.RemoveAt(index);
			EXPECT_FALSE(map.IsValidIndex(index));
			live.erase(live.begin() + static_cast<long>(pick));
		}
		if (step % 97 == 0)
		{
			ExpectRedBlack(map.AccessTree());
			// Multimaps compare element by element in order, so the tree must also yield equal
			// keys oldest first.
			ASSERT_EQ(Contents(map), reference) << "step " << step;
		}
	}
	ExpectRedBlack(map.AccessTree());
	EXPECT_EQ(Contents(map), reference);
	EXPECT_EQ(map.Count(), static_cast<int>(reference.size()));

	// Indices handed out stay with their values however the tree was rebalanced.
	for (int index : live)
	{
		auto range = reference.equal_range(map.Key(index));
		bool found = false;
		for (auto it = range.first; it != range.second; ++it)
			found = found || it->second == map[index];
		EXPECT_TRUE(found);
	}
}

TEST(UtlRBTree, SixteenBitTreeStaysBalancedInOrder)
{
	CUtlRBTree<int> tree(IntLess);
	// Ascending keys would turn a tree without rebalancing into a chain of 1000 nodes.
	for (int i = 0; i < 1000; ++i)
		tree.Insert(i);
	ExpectRedBlack(tree);
	// Removing the even numbers leaves 1, 3, 5 up to 999, which the two walks below expect in
	// steps of 2 from either end.
	for (int i = 0; i < 1000; i += 2)
		EXPECT_TRUE(tree.Remove(i));
	EXPECT_FALSE(tree.Remove(0));
	ExpectRedBlack(tree);

	int expected = 1;
	for (auto i = tree.FirstInorder(); i != tree.InvalidIndex(); i = tree.NextInorder(i), expected += 2)
		EXPECT_EQ(tree[i], expected);
	expected = 999;
	for (auto i = tree.LastInorder(); i != tree.InvalidIndex(); i = tree.PrevInorder(i), expected -= 2)
		EXPECT_EQ(tree[i], expected);
	EXPECT_EQ(tree.Count(), 500);
}

TEST(UtlMap, EqualKeysCoexist)
{
	Map map;
	int first = map.Insert(5, 1);
	int second = map.Insert(5, 2);
	EXPECT_NE(first, second);
	EXPECT_EQ(map.Count(), 2);
	int found = map.Find(5);
	// Either of the equal entries is a right answer for Find. Each Remove takes out only one, so
	// the key is still found after the first and gone after the second.
	EXPECT_TRUE(found == first || found == second);
	EXPECT_TRUE(map.Remove(5));
	EXPECT_EQ(map.Key(map.Find(5)), 5);
	EXPECT_TRUE(map.Remove(5));
	EXPECT_EQ(map.Find(5), Map::InvalidIndex());
}

TEST(UtlMap, RemoveAllReusesNodesFromZero)
{
	Map map;
	for (int i = 0; i < 10; ++i)
		map.Insert(i, i);
	map.RemoveAll();
	EXPECT_EQ(map.Count(), 0);
	EXPECT_FALSE(map.IsValidIndex(4));
	// Descending keys make the third insert rebalance the tree, yet the indices are still 0, 1 and
	// 2: nodes are relinked, not moved.
	EXPECT_EQ(map.Insert(40, 0), 0);
	EXPECT_EQ(map.Insert(30, 0), 1);
	EXPECT_EQ(map.Insert(20, 0), 2);
	ExpectRedBlack(map.AccessTree());
}
