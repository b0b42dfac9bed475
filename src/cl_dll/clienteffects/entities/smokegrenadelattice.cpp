/*
 * Keeps a cloud of puffs moving by letting neighbouring cells trade puffs. Each update walks the
 * cells in index order: a free cell looks for a free neighbour, and a pair is moved on once, by
 * its lower cell. Alpha and light belong to the cells and stay there, while the puffs travel
 * between them and take on the look of the place they reach. Puff positions are offsets from the
 * cloud's centre.
 */
#include "cl_dll/clienteffects/entities/smokegrenadelattice.h"

#include "cl_dll/clienteffects/particles/particledraws.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float GRENADE_LATTICE_PI = 3.1415927f;
// Six points have five gaps between them: 330 / 5 = 66 units.
constexpr float GRENADE_LATTICE_SPACING = CSmokeGrenadeLattice::HALF_EXTENT * 2.0f / (CSmokeGrenadeLattice::SIDE - 1);
// A pair's trade takes 5 s and up to as long again.
constexpr float GRENADE_LATTICE_TRADE_SECONDS = 5.0f;
const int s_GrenadeLatticeOffsets[3] = {-1, 0, 1};

bool InGrenadeLattice(int x, int y, int z)
{
	const int n = CSmokeGrenadeLattice::SIDE;
	return x >= 0 && x < n && y >= 0 && y < n && z >= 0 && z < n;
}

void ShowGrenadeCell(SmokeGrenadeCell &cell)
{
	cell.m_pPuff->m_flAlpha = cell.m_flAlpha;
	std::copy_n(cell.m_LightColour, 3, cell.m_pPuff->m_LightColour);
}

unsigned char BlendGrenadeByte(unsigned char from, unsigned char to, float f)
{
	// The fraction is cut off, not rounded; the blend stays within a byte as long as f is 0..1.
	return static_cast<unsigned char>(static_cast<int>(from + (to - from) * f));
}

// The puff a fraction f of the way from cell a (at A) to cell b (at B).
void PlaceTradedGrenadePuff(SmokeGrenadePuff &puff, const SmokeGrenadeCell &a, const SmokeGrenadeCell &b, const Vector &A,
					 const Vector &B, float f)
{
	puff.m_flAlpha = a.m_flAlpha + (b.m_flAlpha - a.m_flAlpha) * f;
	for (int i = 0; i < 3; ++i)
		puff.m_LightColour[i] = BlendGrenadeByte(a.m_LightColour[i], b.m_LightColour[i], f);
	puff.m_vecPos = A + (B - A) * f;
}
} // namespace

void CSmokeGrenadeLattice::Open()
{
	// Only the pointers are dropped here; the puffs themselves are not freed.
	m_Cells.fill(SmokeGrenadeCell{});
	m_nSide = SIDE;
}

Vector CSmokeGrenadeLattice::PointOffset(int x, int y, int z)
{
	return Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) * GRENADE_LATTICE_SPACING -
		   Vector(HALF_EXTENT, HALF_EXTENT, HALF_EXTENT);
}

Vector CSmokeGrenadeLattice::PointOffsetOf(int index)
{
	// Undoes CellIndex: 100 gives x = 4, y = 16 % 6 = 4 and z = 2, and 4 + (4 + 2 * 6) * 6 is 100
	// again.
	return PointOffset(index % SIDE, index / SIDE % SIDE, index / (SIDE * SIDE));
}

void CSmokeGrenadeLattice::Churn(float flTimeDelta)
{
	if (m_nSide == 0)
		return;
	for (int index = 0; index < CELL_COUNT; ++index)
	{
		SmokeGrenadeCell &cell = Cell(index);
		if (!cell.m_pPuff)
			continue;
		if (cell.m_iPartner == -1)
			ChoosePartner(index);
		else if (index < cell.m_iPartner)
		{
			// The time is added to the higher cell's record, and AdvanceTransition copies it to
			// the lower one. The higher cell's own visit does nothing while the pair lasts, so
			// time is not counted twice.
			Cell(cell.m_iPartner).m_flTransitionTime += flTimeDelta;
			AdvanceTransition(index);
		}
	}
}

void CSmokeGrenadeLattice::ChoosePartner(int index)
{
	SmokeGrenadeCell &cell = Cell(index);
	ShowGrenadeCell(cell);
	const int x = index % SIDE;
	const int y = index / SIDE % SIDE;
	const int z = index / (SIDE * SIDE);
	// Each draw only shifts where its axis starts in the offset table. All 27 combinations are
	// still tried once, so a free neighbour is found if there is one, without favouring one
	// direction.
	const int r1 = Rand15();
	const int r2 = Rand15();
	const int r3 = Rand15();
	for (int i = 0; i < 3; ++i)
		for (int j = 0; j < 3; ++j)
			for (int k = 0; k < 3; ++k)
			{
				const int dx = s_GrenadeLatticeOffsets[(r1 + i) % 3];
				const int dy = s_GrenadeLatticeOffsets[(r2 + j) % 3];
				const int dz = s_GrenadeLatticeOffsets[(r3 + k) % 3];
				if ((dx == 0 && dy == 0 && dz == 0) || !InGrenadeLattice(x + dx, y + dy, z + dz))
					continue;
				const int iOther = CellIndex(x + dx, y + dy, z + dz);
				SmokeGrenadeCell &other = Cell(iOther);
				// An empty cell is no partner, so puffs never move to a point that had none.
				if (!other.m_pPuff || other.m_iPartner != -1)
					continue;
				cell.m_iPartner = iOther;
				other.m_iPartner = index;
				cell.m_flTransitionTime = other.m_flTransitionTime = 0.0f;
				cell.m_flTransitionDuration = other.m_flTransitionDuration =
					(Rand15Fraction() + 1.0f) * GRENADE_LATTICE_TRADE_SECONDS;
				return;
			}
}

void CSmokeGrenadeLattice::AdvanceTransition(int index)
{
	SmokeGrenadeCell &a = Cell(index);
	SmokeGrenadeCell &b = Cell(a.m_iPartner);
	a.m_flTransitionTime = b.m_flTransitionTime;
	const Vector A = PointOffsetOf(index);
	const Vector B = PointOffsetOf(a.m_iPartner);
	if (a.m_flTransitionTime >= a.m_flTransitionDuration)
	{
		// The puffs land exactly on the points before the pointers are swapped; afterwards each
		// cell again owns the puff at its own point, and both are free to pair anew.
		a.m_pPuff->m_vecPos = B;
		b.m_pPuff->m_vecPos = A;
		std::swap(a.m_pPuff, b.m_pPuff);
		a.m_iPartner = b.m_iPartner = -1;
		return;
	}
	// Eases from 1 to 0: a quarter of the way through the time s is about 0.85, so the puffs have
	// covered only 15 percent of the path.
	const float s = (std::cos(a.m_flTransitionTime / a.m_flTransitionDuration * GRENADE_LATTICE_PI) + 1.0f) * 0.5f;
	PlaceTradedGrenadePuff(*a.m_pPuff, a, b, A, B, 1.0f - s);
	// Both calls measure from A to B, so the second puff starts at B with s = 1 and ends at A.
	PlaceTradedGrenadePuff(*b.m_pPuff, a, b, A, B, s);
}
