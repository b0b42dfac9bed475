// The level's leaves: 256-unit cells over the world's bounds; the leaf of a
// point, the leaves a box touches and those a box touches on its way along a
// path; huge bounds keep the grid bounded.
#include "boxroomlevel.h"

#include "engine/level/leafgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
// The box room's world spans -272 .. 272 across and -16 .. 272 up: 3 x 3 x 2
// cells from its lowest corner.
CLeafGrid BoxRoomGrid()
{
	std::unique_ptr<CLevel> pLevel = boxroom::BoxRoomLevel();
	return pLevel ? CLeafGrid(pLevel->World().Mins(), pLevel->World().Maxs()) : CLeafGrid();
}

std::set<int> AsSet(const std::vector<int> &leaves, int nCount)
{
	return std::set<int>(leaves.begin(), leaves.begin() + nCount);
}

TEST(LeafGridTest, TheRoomsGridHasACellPer256Units)
{
	const CLeafGrid grid = BoxRoomGrid();
	EXPECT_EQ(grid.LeafCount(), 18);
	EXPECT_EQ(grid.CellSize(), 256.0f);
	Vector mins;
	Vector maxs;
	grid.LeafBounds(13, mins, maxs);
	EXPECT_EQ(mins, Vector(-16.0f, -16.0f, 240.0f));
	EXPECT_EQ(maxs, Vector(240.0f, 240.0f, 496.0f));
}

TEST(LeafGridTest, EachPointBelongsToOneLeaf)
{
	const float flNaN = std::numeric_limits<float>::quiet_NaN();
	struct Case_t
	{
		Vector m_vecPoint;
		int m_nLeaf;
	} const cases[] = {
		{Vector(-272.0f, -272.0f, -16.0f), 0}, // the lowest corner
		{Vector(0.0f, 0.0f, 0.0f), 4},		   // the middle of the floor
		{Vector(0.0f, 0.0f, 250.0f), 13},	   // under the sky, one layer up
		{Vector(-17.0f, 0.0f, 0.0f), 3},	   // just across a cell's side
		{Vector(1e6f, 1e6f, 1e6f), 17},		   // far outside: the nearest cell
		{Vector(-1e9f, -1e9f, -1e9f), 0},
		{Vector(flNaN, 0.0f, 0.0f), 3}, // not finite: the lowest along that axis
	};
	const CLeafGrid grid = BoxRoomGrid();
	for (const Case_t &c : cases)
		EXPECT_EQ(grid.LeafOfPoint(c.m_vecPoint), c.m_nLeaf) << c.m_vecPoint.x << " " << c.m_vecPoint.y << " "
															 << c.m_vecPoint.z;
}

TEST(LeafGridTest, ABoxListsTheLeavesItTouches)
{
	struct Case_t
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		std::set<int> m_Leaves;
	} const cases[] = {
		{Vector(-10.0f, -10.0f, -10.0f), Vector(10.0f, 10.0f, 10.0f), {4}},
		{Vector(-20.0f, -20.0f, 230.0f), Vector(0.0f, 0.0f, 250.0f), {0, 1, 3, 4, 9, 10, 12, 13}},
		{Vector(-1e6f, -1e6f, -1e6f), Vector(1e6f, -300.0f, -100.0f), {0, 1, 2}},
		{Vector(10.0f, 10.0f, 10.0f), Vector(-10.0f, -10.0f, -10.0f), {}}, // turned inside out
	};
	const CLeafGrid grid = BoxRoomGrid();
	std::vector<int> leaves(64);
	for (const Case_t &c : cases)
	{
		const int nCount = grid.LeavesInBox(c.m_vecMins, c.m_vecMaxs, leaves.data(), 64);
		EXPECT_EQ(AsSet(leaves, nCount), c.m_Leaves) << c.m_vecMins.x << " " << c.m_vecMins.z;
	}
	EXPECT_EQ(grid.LeavesInBox(Vector(-1e6f, -1e6f, -1e6f), Vector(1e6f, 1e6f, 1e6f), leaves.data(), 5), 5)
		<< "the list stops at the room given";
	EXPECT_EQ(grid.LeavesInBox(Vector(0, 0, 0), Vector(1, 1, 1), nullptr, 5), 0);
}

TEST(LeafGridTest, ASweptBoxListsTheLeavesAlongItsPath)
{
	// Cells meet at x = -16 and y = -16: the path from (-30, 0) to (0, -30)
	// passes just beside their shared corner, through the cell beyond it; a box
	// 8 across also grazes the cell before it.
	struct Case_t
	{
		Vector m_vecStart;
		Vector m_vecEnd;
		float m_flHalfSize;
		std::set<int> m_Leaves;
	} const cases[] = {
		{Vector(-30.0f, 0.0f, 0.0f), Vector(0.0f, -30.0f, 0.0f), 0.0f, {1, 3, 4}},
		{Vector(-30.0f, 0.0f, 0.0f), Vector(0.0f, -30.0f, 0.0f), 4.0f, {0, 1, 3, 4}},
		{Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 250.0f), 0.0f, {4, 13}},
		{Vector(-200.0f, -200.0f, 0.0f), Vector(200.0f, -200.0f, 0.0f), 0.0f, {0, 1}},
		{Vector(0.0f, 0.0f, -1000.0f), Vector(0.0f, 0.0f, -900.0f), 0.0f, {4}}, // under the grid
		{Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f), 20.0f, {0, 1, 3, 4}},
	};
	const CLeafGrid grid = BoxRoomGrid();
	std::vector<int> leaves(64);
	for (const Case_t &c : cases)
	{
		const Vector extent(c.m_flHalfSize, c.m_flHalfSize, c.m_flHalfSize);
		const int nCount = grid.LeavesAlongSweep(c.m_vecStart, c.m_vecEnd, -extent, extent, leaves.data(), 64);
		EXPECT_EQ(AsSet(leaves, nCount), c.m_Leaves)
			<< c.m_vecStart.x << " " << c.m_vecStart.y << " -> " << c.m_vecEnd.x << " " << c.m_vecEnd.y << " size "
			<< c.m_flHalfSize;
		EXPECT_EQ(static_cast<size_t>(nCount), c.m_Leaves.size()) << "each leaf once";
	}
}

TEST(LeafGridTest, ASphereListsTheLeavesWithinItsRadius)
{
	// Cells meet at x = -16 and y = -16 (and z = 240): a sphere at the floor's
	// middle reaches across those it is near.
	struct Case_t
	{
		Vector m_vecCentre;
		float m_flRadius;
		std::set<int> m_Leaves;
	} const cases[] = {
		{Vector(100.0f, 100.0f, 100.0f), 50.0f, {4}},
		{Vector(-10.0f, 100.0f, 100.0f), 10.0f, {3, 4}},
		{Vector(-10.0f, -10.0f, 100.0f), 10.0f, {0, 1, 3, 4}}, // corner 8.5 away
		{Vector(-10.0f, -10.0f, 100.0f), 8.0f, {1, 3, 4}},	   // the corner out of reach
		{Vector(0.0f, 0.0f, 0.0f), -1.0f, {}},
	};
	const CLeafGrid grid = BoxRoomGrid();
	std::vector<int> leaves(64);
	for (const Case_t &c : cases)
	{
		const int nCount = grid.LeavesInSphere(c.m_vecCentre, c.m_flRadius, leaves.data(), 64);
		EXPECT_EQ(AsSet(leaves, nCount), c.m_Leaves) << c.m_vecCentre.x << " " << c.m_flRadius;
	}
}

TEST(LeafGridTest, HugeBoundsGrowTheCellsToKeepTheGridBounded)
{
	const CLeafGrid grid(Vector(-32768.0f, -32768.0f, -32768.0f), Vector(32768.0f, 32768.0f, 32768.0f));
	EXPECT_LE(grid.LeafCount(), CLeafGrid::MAX_LEAVES);
	EXPECT_EQ(grid.CellSize(), 2048.0f);
	std::vector<int> leaves(CLeafGrid::MAX_LEAVES);
	const int nCount = grid.LeavesAlongSweep(Vector(-30000.0f, -30000.0f, -30000.0f),
											 Vector(30000.0f, 30000.0f, 30000.0f), Vector(-1, -1, -1),
											 Vector(1, 1, 1), leaves.data(), CLeafGrid::MAX_LEAVES);
	EXPECT_GE(nCount, 32);
	EXPECT_LT(nCount, 32 * 8);
}

TEST(LeafGridTest, BoundsWithoutVolumeGiveOneLeaf)
{
	const float flInfinity = std::numeric_limits<float>::infinity();
	EXPECT_EQ(CLeafGrid(Vector(0, 0, 0), Vector(0, 0, 0)).LeafCount(), 1);
	EXPECT_EQ(CLeafGrid(Vector(0, 0, 0), Vector(flInfinity, 1, 1)).LeafCount(), 1);
	EXPECT_EQ(CLeafGrid().LeafOfPoint(Vector(5000, 5000, 5000)), 0);
}
} // namespace
