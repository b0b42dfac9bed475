// CLeafGrid: the level's leaves, a grid of cubes CELL_SIZE units on a side
// laid over the world's bounds from their lowest corner (a level without
// visibility data has no other). Leaf x + columns * (y + rows * z) is the
// cell in column x, row y and layer z. A level so large that the grid would
// pass MAX_LEAVES cells doubles the cell size until it fits, so every list
// of leaves stays bounded. Points outside the bounds belong to the nearest
// cell. Every leaf lies in area 0.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CLeafGrid
{
public:
	static constexpr float CELL_SIZE = 256.0f;
	static constexpr int MAX_LEAVES = 65536;
	static constexpr int LEAF_AREA = 0;

	// One leaf at the origin.
	CLeafGrid() = default;
	// The grid over mins .. maxs; one leaf for bounds that are not finite or
	// hold no volume along some axis.
	CLeafGrid(const Vector &mins, const Vector &maxs);

	int LeafCount() const { return m_nCells[0] * m_nCells[1] * m_nCells[2]; }
	float CellSize() const { return m_flCellSize; }
	bool IsLeaf(int nLeaf) const { return nLeaf >= 0 && nLeaf < LeafCount(); }
	// The leaf holding the point (a coordinate that is not finite counts as
	// the lowest).
	int LeafOfPoint(const Vector &point) const;
	void LeafBounds(int nLeaf, Vector &mins, Vector &maxs) const;

	// The leaves the box touches (none for a box turned inside out), in leaf
	// order, at most nMax of them into pLeaves; returns how many were written.
	int LeavesInBox(const Vector &mins, const Vector &maxs, int *pLeaves, int nMax) const;
	// The leaves a cell of which lies within the radius of the centre.
	int LeavesInSphere(const Vector &centre, float flRadius, int *pLeaves, int nMax) const;
	// The leaves the box mins .. maxs (relative to the moving point) touches
	// while its point moves from start to end, from the start on.
	int LeavesAlongSweep(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
						 int *pLeaves, int nMax) const;

private:
	// The cell index along an axis of a coordinate, clamped into the grid.
	int CellAlong(int nAxis, float flCoordinate) const;
	int LeafOfCell(int x, int y, int z) const { return x + m_nCells[0] * (y + m_nCells[1] * z); }
	bool SweepTouchesCell(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
						  int x, int y, int z) const;

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	float m_flCellSize = CELL_SIZE;
	int m_nCells[3] = {1, 1, 1};
};
