/*
 * Walks the grid in index order; a cell with a particle either shows its own values and looks for
 * a partner or, as the lower index of a pair, moves both particles. A pair's state lives in its
 * two cells, which hold each other's index, one shared duration and one shared clock. Fade and
 * light belong to the cells and particles only take them on, so trading the pointers at the end
 * leaves each cell's values in place.
 */
#include "cl_dll/clienteffects/entities/smokevolumeswaps.h"

#include "cl_dll/clienteffects/entities/smokevolumegrid.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "qstdlib/random.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float SMOKE_SWAP_PI = 3.14159265f;
const int s_SmokeNeighbourOffsets[3] = {-1, 0, 1};

Vector SmokeCellCentre(const CSmokeVolumeGrid &grid, const SmokeVolumePlacement &placement, int index)
{
	int x;
	int y;
	int z;
	grid.CellCoordinates(index, x, y, z);
	return CSmokeVolumeGrid::CellCentre(placement.m_vecLowestCorner, placement.m_flHalfSpacing, x, y, z);
}

void CopyLight(unsigned char (&to)[3], const unsigned char (&from)[3])
{
	to[0] = from[0];
	to[1] = from[1];
	to[2] = from[2];
}

// The idle neighbour with a particle the cell pairs with; -1 when none.
int FindSwapNeighbour(const CSmokeVolumeGrid &grid, int x, int y, int z)
{
	// One rotation per axis is drawn for the whole search, so the 27 combinations are still tried
	// once each: with rx = 2 the x offsets come as 1, -1, 0.
	const int rx = Rand15() % 3;
	const int ry = Rand15() % 3;
	const int rz = Rand15() % 3;
	for (int a = 0; a < 3; ++a)
	{
		const int nx = x + s_SmokeNeighbourOffsets[(a + rx) % 3];
		for (int b = 0; b < 3; ++b)
		{
			const int ny = y + s_SmokeNeighbourOffsets[(b + ry) % 3];
			for (int c = 0; c < 3; ++c)
			{
				const int nz = z + s_SmokeNeighbourOffsets[(c + rz) % 3];
				// Contains has to pass before CellIndex is used, since a neighbour of an edge cell
				// can lie outside the grid.
				if ((nx == x && ny == y && nz == z) || !grid.Contains(nx, ny, nz))
					continue;
				const SmokeVolumeCell &other = grid.Cell(grid.CellIndex(nx, ny, nz));
				if (other.m_pParticle && other.m_iPartner == -1)
					return grid.CellIndex(nx, ny, nz);
			}
		}
	}
	return -1;
}

void ShowIdleCell(SmokeVolumeCell &cell)
{
	cell.m_pParticle->m_flAlpha = cell.m_flFade;
	CopyLight(cell.m_pParticle->m_LightColour, cell.m_LightColour);
}

void PairWithNeighbour(CSmokeVolumeGrid &grid, int index, int x, int y, int z, float flSwapSeconds)
{
	const int iPartner = FindSwapNeighbour(grid, x, y, z);
	if (iPartner < 0)
		return;
	SmokeVolumeCell &cell = grid.Cell(index);
	SmokeVolumeCell &partner = grid.Cell(iPartner);
	// Both links are set together, because the pair is advanced from its lower index and reaches
	// the other cell through m_iPartner. A new pair first moves on the next step, as its lower
	// cell has had its turn in this one.
	cell.m_iPartner = iPartner;
	partner.m_iPartner = index;
	cell.m_flSwapTime = partner.m_flSwapTime = 0.0f;
	cell.m_flSwapDuration = partner.m_flSwapDuration = RandomFloat(flSwapSeconds * 0.5f, flSwapSeconds);
}

unsigned char MixLightByte(unsigned char from, unsigned char to, float f)
{
	// The difference is taken as an int, so a darker target works too: from 200 to 100 at 0.25
	// gives 175.
	return static_cast<unsigned char>(static_cast<int>(from + (to - from) * f));
}

// The particle that is a fraction f of the way from cell A to cell B.
void BlendSwappedParticle(SmokeVolumeParticle &particle, const SmokeVolumeCell &cellA, const SmokeVolumeCell &cellB,
						  const Vector &a, const Vector &b, float f)
{
	particle.m_flAlpha = cellA.m_flFade + (cellB.m_flFade - cellA.m_flFade) * f;
	for (int i = 0; i < 3; ++i)
		particle.m_LightColour[i] = MixLightByte(cellA.m_LightColour[i], cellB.m_LightColour[i], f);
	particle.m_vecPos = a + (b - a) * f;
}

// The lower cell of a pair moves both particles; a is its centre.
void AdvanceSwap(CSmokeVolumeGrid &grid, const SmokeVolumePlacement &placement, int index, const Vector &a,
				 float flTimeDelta)
{
	SmokeVolumeCell &cell = grid.Cell(index);
	SmokeVolumeCell &partner = grid.Cell(cell.m_iPartner);
	// Time is added once per step for the pair and copied across, so the two clocks cannot drift
	// apart.
	partner.m_flSwapTime += flTimeDelta;
	cell.m_flSwapTime = partner.m_flSwapTime;
	// Needed before the links are cleared below, since it is found through m_iPartner.
	const Vector b = SmokeCellCentre(grid, placement, cell.m_iPartner);
	if (cell.m_flSwapTime >= cell.m_flSwapDuration)
	{
		// The partner has the higher index, so it is visited later in this same pass, already
		// idle, and may pair again at once.
		cell.m_iPartner = partner.m_iPartner = -1;
		cell.m_pParticle->m_vecPos = b;
		partner.m_pParticle->m_vecPos = a;
		std::swap(cell.m_pParticle, partner.m_pParticle);
		return;
	}
	// Half a cosine: t is 1 at the start, about 0.85 after a quarter of the time, 0.5 halfway and
	// 0 at the end. The cell's particle is 1 - t of the way to b and the partner's is t, so they
	// cross midway.
	const float t = (std::cos(cell.m_flSwapTime / cell.m_flSwapDuration * SMOKE_SWAP_PI) + 1.0f) * 0.5f;
	BlendSwappedParticle(*cell.m_pParticle, cell, partner, a, b, 1.0f - t);
	BlendSwappedParticle(*partner.m_pParticle, cell, partner, a, b, t);
}
} // namespace

void StepSmokeVolumeSwaps(CSmokeVolumeGrid &grid, const SmokeVolumePlacement &placement, float flTimeDelta,
						  float flSwapSeconds)
{
	// NaN fails the first test and infinity the second; pairs under way still run to their end.
	const bool bPairing = flSwapSeconds > 0.0f && std::isfinite(flSwapSeconds);
	int index = 0;
	for (int z = 0; z < grid.CountZ(); ++z)
		for (int y = 0; y < grid.CountY(); ++y)
			for (int x = 0; x < grid.CountX(); ++x, ++index)
			{
				SmokeVolumeCell &cell = grid.Cell(index);
				if (!cell.m_pParticle)
					continue;
				if (cell.m_iPartner == -1)
				{
					ShowIdleCell(cell);
					if (bPairing)
						PairWithNeighbour(grid, index, x, y, z, flSwapSeconds);
				}
				else if (index < cell.m_iPartner)
					AdvanceSwap(grid, placement, index,
								CSmokeVolumeGrid::CellCentre(placement.m_vecLowestCorner, placement.m_flHalfSpacing,
															 x, y, z),
								flTimeDelta);
			}
}
