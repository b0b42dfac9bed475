// CStaticDecals: the decals placed on the world or on brush entities for the rest
// of the level, in the order they were placed.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

struct StaticDecal_t
{
	Vector m_vecOrigin;
	int m_nDecalIndex;
	// 0 for the world.
	int m_nEntityIndex;
	int m_nModelIndex;
	bool m_bLowPriority;
};

class CStaticDecals
{
public:
	void Add(const StaticDecal_t &decal) { m_Decals.push_back(decal); }
	const std::vector<StaticDecal_t> &Decals() const { return m_Decals; }
	void Clear() { m_Decals.clear(); }

private:
	std::vector<StaticDecal_t> m_Decals;
};
