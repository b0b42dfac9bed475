/*
 * Divides a box of space into equal cubic cells and answers which of them a point, a box, a sphere
 * or a moving box touches. The constructor fixes the origin, the cell size and the counts per
 * axis, and the queries only read them. CellAlong turns coordinates into clamped cell indices; the
 * sphere and the sweep take the cells of a surrounding box first and then drop those that fail a
 * closer test. The list queries write into the caller's array and stop at its limit.
 */
#include "engine/level/leafgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

namespace
{
bool IsFiniteGridVector(const Vector &v)
{
	return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A coordinate that is not finite, as the grid reads it.
float FiniteOr(float flValue, float flDefault)
{
	return std::isfinite(flValue) ? flValue : flDefault;
}
} // namespace

CLeafGrid::CLeafGrid(const Vector &mins, const Vector &maxs)
{
	// The members are set only after these checks, so an early return leaves the defaults
	// standing: one cell at the origin.
	if (!IsFiniteGridVector(mins) || !IsFiniteGridVector(maxs))
		return;
	for (int i = 0; i < 3; ++i)
	{
		if (!(maxs[i] > mins[i]))
			return;
	}
	m_vecOrigin = mins;
	for (;;)
	{
		// The product is taken in double because the three counts could overflow an int. A cube
		// 16384 units wide has 64 cells per axis, 262144 in all; at 512 units it has 32 per axis,
		// 32768 in all, and the loop ends.
		double flCount = 1.0;
		for (int i = 0; i < 3; ++i)
			flCount *= std::max(1.0, std::ceil((static_cast<double>(maxs[i]) - mins[i]) / m_flCellSize));
		if (flCount <= MAX_LEAVES)
			break;
		m_flCellSize *= 2.0f;
	}
	for (int i = 0; i < 3; ++i)
		m_nCells[i] = std::max(1, static_cast<int>(std::ceil((static_cast<double>(maxs[i]) - mins[i]) / m_flCellSize)));
}

int CLeafGrid::CellAlong(int nAxis, float flCoordinate) const
{
	const double flCell =
		(static_cast<double>(FiniteOr(flCoordinate, m_vecOrigin[nAxis])) - m_vecOrigin[nAxis]) / m_flCellSize;
	// Above 0 truncation is the floor; at or below it the first cell is taken.
	if (!(flCell > 0.0))
		return 0;
	const int nLast = m_nCells[nAxis] - 1;
	// The comparison comes before the cast, since converting a double too large for an int is
	// undefined. A coordinate on the upper bound also lands in the last cell here.
	return flCell >= nLast ? nLast : static_cast<int>(flCell);
}

int CLeafGrid::LeafOfPoint(const Vector &point) const
{
	return LeafOfCell(CellAlong(0, point.x), CellAlong(1, point.y), CellAlong(2, point.z));
}

void CLeafGrid::LeafBounds(int nLeaf, Vector &mins, Vector &maxs) const
{
	nLeaf = std::clamp(nLeaf, 0, LeafCount() - 1);
	// Undoes LeafOfCell. With 4 x 3 x 2 cells, leaf 17 is x = 17 % 4 = 1, y = (17 / 4) % 3 = 1, z
	// = 17 / 12 = 1, and 1 + 4 * (1 + 3 * 1) is 17 again.
	const int cell[3] = {nLeaf % m_nCells[0], (nLeaf / m_nCells[0]) % m_nCells[1],
						 nLeaf / (m_nCells[0] * m_nCells[1])};
	for (int i = 0; i < 3; ++i)
	{
		mins[i] = m_vecOrigin[i] + static_cast<float>(cell[i]) * m_flCellSize;
		// Cells are whole cubes, so the last one along an axis may reach past the bounds the grid
		// was built from.
		maxs[i] = mins[i] + m_flCellSize;
	}
}

int CLeafGrid::LeavesInBox(const Vector &mins, const Vector &maxs, int *pLeaves, int nMax) const
{
	int nCount = 0;
	if (!pLeaves || nMax <= 0 || mins.x > maxs.x || mins.y > maxs.y || mins.z > maxs.z)
		return 0;
	const int lo[3] = {CellAlong(0, mins.x), CellAlong(1, mins.y), CellAlong(2, mins.z)};
	const int hi[3] = {CellAlong(0, maxs.x), CellAlong(1, maxs.y), CellAlong(2, maxs.z)};
	// With x innermost and z outermost the leaf numbers come out ascending.
	for (int z = lo[2]; z <= hi[2]; ++z)
	{
		for (int y = lo[1]; y <= hi[1]; ++y)
		{
			for (int x = lo[0]; x <= hi[0]; ++x)
			{
				if (nCount == nMax)
					return nCount;
				pLeaves[nCount++] = LeafOfCell(x, y, z);
			}
		}
	}
	return nCount;
}

int CLeafGrid::LeavesInSphere(const Vector &centre, float flRadius, int *pLeaves, int nMax) const
{
	if (!pLeaves || nMax <= 0 || !(flRadius >= 0.0f))
		return 0;
	const Vector reach(flRadius, flRadius, flRadius);
	// Room for the whole grid, so that nMax limits only the leaves that pass the distance test and
	// not the candidates from the box.
	std::vector<int> inBox(static_cast<size_t>(LeafCount()));
	const int nInBox = LeavesInBox(centre - reach, centre + reach, inBox.data(), LeafCount());
	int nCount = 0;
	for (int i = 0; i < nInBox && nCount < nMax; ++i)
	{
		Vector mins;
		Vector maxs;
		LeafBounds(inBox[static_cast<size_t>(i)], mins, maxs);
		float flDistanceSquared = 0.0f;
		for (int j = 0; j < 3; ++j)
		{
			// The distance from the centre to the cell along one axis, 0 when the centre lies
			// within its span. For a span of 0 to 256 and a centre at 300 it is 44.
			const float flOutside = std::max({mins[j] - centre[j], 0.0f, centre[j] - maxs[j]});
			flDistanceSquared += flOutside * flOutside;
		}
		if (flDistanceSquared <= flRadius * flRadius)
			pLeaves[nCount++] = inBox[static_cast<size_t>(i)];
	}
	return nCount;
}

bool CLeafGrid::SweepTouchesCell(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
								 int x, int y, int z) const
{
	// The point's path against the cell grown by the box: slabs along each axis.
	// Cells along the grid's faces reach on outwards.
	const int cell[3] = {x, y, z};
	// The part of the path, as fractions from 0 to 1, that lies inside all the slabs looked at so
	// far; the cell is missed as soon as it is empty.
	float flEnter = 0.0f;
	float flLeave = 1.0f;
	for (int i = 0; i < 3; ++i)
	{
		// The box reaches maxs ahead of the point, so it touches the cell's low face once the
		// point is at that face minus maxs; the high face is moved by mins in the same way. The
		// infinities match CellAlong, which counts everything outside as part of the edge cells.
		const float flLow = cell[i] == 0 ? -std::numeric_limits<float>::infinity()
										 : m_vecOrigin[i] + static_cast<float>(cell[i]) * m_flCellSize - maxs[i];
		const float flHigh = cell[i] == m_nCells[i] - 1
								 ? std::numeric_limits<float>::infinity()
								 : m_vecOrigin[i] + static_cast<float>(cell[i] + 1) * m_flCellSize - mins[i];
		const float flDelta = end[i] - start[i];
		// Without movement along the axis the division below would be by zero, so the start alone
		// decides.
		if (flDelta == 0.0f)
		{
			if (start[i] < flLow || start[i] > flHigh)
				return false;
			continue;
		}
		float flNear = (flLow - start[i]) / flDelta;
		float flFar = (flHigh - start[i]) / flDelta;
		// A path towards lower coordinates meets the high face first.
		if (flNear > flFar)
			std::swap(flNear, flFar);
		flEnter = std::max(flEnter, flNear);
		flLeave = std::min(flLeave, flFar);
		if (flEnter > flLeave)
			return false;
	}
	return true;
}

int CLeafGrid::LeavesAlongSweep(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
								int *pLeaves, int nMax) const
{
	if (!pLeaves || nMax <= 0)
		return 0;
	// The fractions of a path that is not finite mean nothing, so only the box at the start is
	// looked up.
	if (!IsFiniteGridVector(start) || !IsFiniteGridVector(end) || !IsFiniteGridVector(mins) ||
		!IsFiniteGridVector(maxs))
		return LeavesInBox(start + mins, start + maxs, pLeaves, nMax);
	// The path goes in steps of about half a cell (longer ones for a path far
	// longer than the grid): the cells that each step's box, grown over the
	// step, spans are each tested against the whole path.
	const Vector delta = end - start;
	// With 256 unit cells a path of 1000 units gives 1000 / 128 = 7.8, so 8 steps. A path of no
	// length still takes one step, which finds the cells under the resting box.
	const double flHalfCells = std::ceil(static_cast<double>(delta.Length()) / (m_flCellSize * 0.5));
	const double flMostSteps = 2.0 * (m_nCells[0] + m_nCells[1] + m_nCells[2]);
	const int nSteps = static_cast<int>(std::clamp(flHalfCells, 1.0, flMostSteps));
	std::unordered_set<int> seen;
	int nCount = 0;
	for (int nStep = 0; nStep < nSteps && nCount < nMax; ++nStep)
	{
		const Vector from = start + delta * (static_cast<float>(nStep) / static_cast<float>(nSteps));
		const Vector to = start + delta * (static_cast<float>(nStep + 1) / static_cast<float>(nSteps));
		int lo[3];
		int hi[3];
		for (int i = 0; i < 3; ++i)
		{
			lo[i] = CellAlong(i, std::min(from[i], to[i]) + mins[i]);
			hi[i] = CellAlong(i, std::max(from[i], to[i]) + maxs[i]);
		}
		for (int z = lo[2]; z <= hi[2] && nCount < nMax; ++z)
		{
			for (int y = lo[1]; y <= hi[1] && nCount < nMax; ++y)
			{
				for (int x = lo[0]; x <= hi[0] && nCount < nMax; ++x)
				{
					const int nLeaf = LeafOfCell(x, y, z);
					// Neighbouring steps span some of the same cells, so the set keeps each leaf
					// from being written twice. Taking the steps in order puts leaves near the
					// start first, which are the ones kept when nMax cuts the list short.
					if (!seen.contains(nLeaf) && SweepTouchesCell(start, end, mins, maxs, x, y, z))
					{
						seen.insert(nLeaf);
						pLeaves[nCount++] = nLeaf;
					}
				}
			}
		}
	}
	return nCount;
}
