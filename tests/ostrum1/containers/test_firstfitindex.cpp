// The first-fit index answers as a walk over the slots in order would, as
// slots are appended, filled and grown past the tree's leaves.
#include "ostrum1/containers/firstfitindex.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
int FirstByWalk(const std::vector<unsigned int> &rooms, unsigned int room)
{
	for (size_t i = 0; i < rooms.size(); ++i)
	{
		if (rooms[i] >= room)
			return static_cast<int>(i);
	}
	return static_cast<int>(rooms.size());
}

TEST(FirstFitIndex, AnswersAsAWalkInSlotOrder)
{
	CFirstFitIndex index;
	EXPECT_EQ(index.FirstWithRoom(1), 0) << "no slots: the next one";
	std::vector<unsigned int> rooms;
	std::mt19937 random(7);
	for (int step = 0; step < 3000; ++step)
	{
		const unsigned int wanted = 1 + random() % 3000;
		const int slot = index.FirstWithRoom(wanted);
		ASSERT_EQ(slot, FirstByWalk(rooms, wanted)) << "step " << step;
		if (slot == static_cast<int>(rooms.size()))
			rooms.push_back(std::max(wanted, 2048u));
		rooms[slot] -= wanted;
		index.SetRoom(slot, rooms[slot]);
		ASSERT_EQ(index.Count(), static_cast<int>(rooms.size()));
	}
	index.Clear();
	EXPECT_EQ(index.Count(), 0);
	EXPECT_EQ(index.FirstWithRoom(1), 0);
}
} // namespace
