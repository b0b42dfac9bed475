/*
 * Keeps a symmetric square table of pairs, where a pair with an index out of range collides and
 * cannot be switched off.
 */
#include "qphysics/environment/solidpairrules.h"

#include <algorithm>

CSolidPairRules::CSolidPairRules(int solidCount)
	: m_nSolids(std::max(solidCount, 0)), m_Off(static_cast<size_t>(m_nSolids) * static_cast<size_t>(m_nSolids), 0)
{
}

bool CSolidPairRules::ShouldCollide(int solid0, int solid1) const
{
	if (!Holds(solid0) || !Holds(solid1))
		return true;
	return !m_Off[static_cast<size_t>(solid0 * m_nSolids + solid1)];
}

void CSolidPairRules::SetPair(int solid0, int solid1, bool bOff)
{
	if (!Holds(solid0) || !Holds(solid1))
		return;
	// With 3 solids, pair (0, 2) sets entries 2 and 6.
	m_Off[static_cast<size_t>(solid0 * m_nSolids + solid1)] = bOff;
	m_Off[static_cast<size_t>(solid1 * m_nSolids + solid0)] = bOff;
}
