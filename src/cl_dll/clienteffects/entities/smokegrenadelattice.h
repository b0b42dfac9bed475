// The lattice of a smoke grenade's cloud: 6 x 6 x 6 points spread evenly over
// a cube 330 units on a side around the cloud's centre, each cell holding at
// most one puff. The puffs churn by neighbouring cells pairing up and trading
// places along an eased path, each over 5 to 10 seconds, alpha and light
// blending from the one cell's to the other's on the way. Cell (x, y, z) has
// index x + (y + z * 6) * 6.
#pragma once

#include "cl_dll/clienteffects/particles/iparticleeffect.h"
#include "ostrum1/mathlib/vector.h"

#include <array>

struct SmokeGrenadePuff : public Particle
{
	// Radians a second.
	float m_flRollRate;
	// Radians.
	float m_flRoll;
	float m_flAlpha;
	// Where the colour lies between the cloud's least and greatest, 0..255.
	unsigned char m_ucColourBlend;
	unsigned char m_LightColour[3];
};

struct SmokeGrenadeCell
{
	// Null while the point is in solid or the pool gave none.
	SmokeGrenadePuff *m_pPuff = nullptr;
	// The cell this one trades its puff with; -1 while it has none.
	int m_iPartner = -1;
	float m_flTransitionTime = 0.0f;
	float m_flTransitionDuration = 0.0f;
	float m_flAlpha = 0.0f;
	unsigned char m_LightColour[3] = {0, 0, 0};
};

class CSmokeGrenadeLattice
{
public:
	static constexpr int SIDE = 6;
	static constexpr int CELL_COUNT = SIDE * SIDE * SIDE;
	static constexpr float HALF_EXTENT = 165.0f;

	// Every cell empty, the side at SIDE.
	void Open();
	// The side becomes 0: no cell is reached afterwards.
	void Close() { m_nSide = 0; }
	int Side() const { return m_nSide; }

	static int CellIndex(int x, int y, int z) { return x + (y + z * SIDE) * SIDE; }
	// The point's offset from the centre: -165, -99, -33, 33, 99 or 165 on each axis.
	static Vector PointOffset(int x, int y, int z);
	static Vector PointOffsetOf(int index);

	SmokeGrenadeCell &Cell(int index) { return m_Cells[static_cast<size_t>(index)]; }
	const SmokeGrenadeCell &Cell(int index) const { return m_Cells[static_cast<size_t>(index)]; }

	// One update of every cell with a puff: one without a partner shows its own
	// alpha and light and looks for one; the lower cell of a pair moves both
	// puffs on.
	void Churn(float flTimeDelta);

private:
	void ChoosePartner(int index);
	void AdvanceTransition(int index);

	std::array<SmokeGrenadeCell, CELL_COUNT> m_Cells{};
	int m_nSide = 0;
};
