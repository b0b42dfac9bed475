// The smoke volume's grid: one cell per box of the spacing, each holding at
// most one smoke particle, and the records of both. Cell (x, y, z) has index
// x + (y + z * countY) * countX and its centre at the volume's lowest corner
// plus (2 * (x, y, z) + 1) half-spacings.
#pragma once

#include "cl_dll/clienteffects/particles/iparticleeffect.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

struct SmokeVolumeParticle : public Particle
{
	// -1..1: how fast and which way the sprite turns.
	float m_flRotationFactor;
	// Radians.
	float m_flRotation;
	float m_flAlpha;
	// Where the colour lies between the volume's low and high colour, 0..255.
	unsigned char m_ucColourMix;
	unsigned char m_LightColour[3];
};

struct SmokeVolumeCell
{
	// Null while the cell's centre is in solid or the pool gave none.
	SmokeVolumeParticle *m_pParticle = nullptr;
	// The cell this one swaps its particle with; -1 while idle.
	int m_iPartner = -1;
	float m_flSwapTime = 0.0f;
	float m_flSwapDuration = 0.0f;
	// 0..1: how far the walls near the centre let the smoke show.
	float m_flFade = 1.0f;
	unsigned char m_LightColour[3] = {0, 0, 0};
};

class CSmokeVolumeGrid
{
public:
	// Grids larger than this are not made.
	static constexpr long MAX_CELLS = 65536;

	// The cells of a box of that size at that spacing, each axis rounded to the
	// nearest whole count; none when the spacing is not positive or the grid
	// would hold more than MAX_CELLS cells. False in those two cases.
	bool Build(const Vector &size, float flSpacing);
	// No cell is reached afterwards.
	void Clear();

	int CountX() const { return m_nCountX; }
	int CountY() const { return m_nCountY; }
	int CountZ() const { return m_nCountZ; }
	int CellCount() const { return m_nCountX * m_nCountY * m_nCountZ; }
	int CellIndex(int x, int y, int z) const { return x + (y + z * m_nCountY) * m_nCountX; }
	bool Contains(int x, int y, int z) const
	{
		return x >= 0 && x < m_nCountX && y >= 0 && y < m_nCountY && z >= 0 && z < m_nCountZ;
	}
	// The grid coordinates of the cell with that index.
	void CellCoordinates(int index, int &x, int &y, int &z) const;
	static Vector CellCentre(const Vector &lowestCorner, float flHalfSpacing, int x, int y, int z);

	SmokeVolumeCell &Cell(int index) { return m_Cells[static_cast<size_t>(index)]; }
	const SmokeVolumeCell &Cell(int index) const { return m_Cells[static_cast<size_t>(index)]; }

private:
	std::vector<SmokeVolumeCell> m_Cells;
	int m_nCountX = 0;
	int m_nCountY = 0;
	int m_nCountZ = 0;
};
