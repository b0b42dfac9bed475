/*
 * Sizes the cell grid of a smoke volume and converts between indices, coordinates and positions.
 * Build has to succeed before cells are used; its counts then drive all index arithmetic.
 */
#include "cl_dll/clienteffects/entities/smokevolumegrid.h"

namespace
{
// The axis's count; -1 when that axis alone passes the largest grid (or the
// size is not a number).
long SmokeAxisCount(float flSize, float flSpacing)
{
	// Size 100 at spacing 32 gives 3.625, so 3 cells; size 10 gives 0, and Build then succeeds
	// with an empty grid.
	const float flCount = flSize / flSpacing + 0.5f;
	// Tested before the cast, because a huge value may not fit a long.
	if (!(flCount < static_cast<float>(CSmokeVolumeGrid::MAX_CELLS + 1)))
		return -1;
	return flCount < 1.0f ? 0 : static_cast<long>(flCount);
}
} // namespace

bool CSmokeVolumeGrid::Build(const Vector &size, float flSpacing)
{
	// Cleared first, so a failed build leaves no old cells behind.
	Clear();
	if (!(flSpacing > 0.0f))
		return false;
	long counts[3];
	long total = 1;
	for (int axis = 0; axis < 3; ++axis)
	{
		counts[axis] = SmokeAxisCount(size[axis], flSpacing);
		if (counts[axis] < 0)
			return false;
		total *= counts[axis];
	}
	if (total > MAX_CELLS)
		return false;
	m_nCountX = static_cast<int>(counts[0]);
	m_nCountY = static_cast<int>(counts[1]);
	m_nCountZ = static_cast<int>(counts[2]);
	m_Cells.assign(static_cast<size_t>(total), SmokeVolumeCell{});
	return true;
}

void CSmokeVolumeGrid::Clear()
{
	m_Cells.clear();
	m_nCountX = m_nCountY = m_nCountZ = 0;
}

void CSmokeVolumeGrid::CellCoordinates(int index, int &x, int &y, int &z) const
{
	// Needs a grid with cells, as the counts are divisors.
	x = index % m_nCountX;
	y = index / m_nCountX % m_nCountY;
	z = index / (m_nCountX * m_nCountY);
}

Vector CSmokeVolumeGrid::CellCentre(const Vector &lowestCorner, float flHalfSpacing, int x, int y, int z)
{
	return lowestCorner + Vector(static_cast<float>(x * 2 + 1), static_cast<float>(y * 2 + 1),
								 static_cast<float>(z * 2 + 1)) *
							  flHalfSpacing;
}
