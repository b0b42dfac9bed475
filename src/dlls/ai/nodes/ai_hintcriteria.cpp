/*
 * Stores the hint type range and the zones of a search and tests a hint's type or position against
 * them.
 */
#include "dlls/ai/nodes/ai_hintcriteria.h"

#include "ostrum0/dbg.h"

void HintCriteria::SetHintType(int first, int last)
{
	// A last type of 0 asks for the first type alone: it is no backward range.
	if (last != 0 && last < first)
	{
		DevMsg(2, "Hint Type Range is backwards - Fixing up.\n");
		m_nTypeFirst = last;
		m_nTypeLast = first;
		return;
	}
	m_nTypeFirst = first;
	m_nTypeLast = last;
}

bool HintCriteria::MatchesHintType(int hintType) const
{
	if (m_nTypeFirst == -1)
		return true;
	// With first 5 and last 0 only type 5 matches; with 5 and 10, types 5 to 10 do.
	if (m_nTypeLast == 0)
		return hintType == m_nTypeFirst;
	return hintType >= m_nTypeFirst && hintType <= m_nTypeLast;
}

void HintCriteria::AddIncludePosition(const Vector &position, float radius)
{
	// Squared here so that InZone can compare squared lengths without a square root: a radius of
	// 100 is kept as 10000.
	m_IncludeZones.push_back({position, radius * radius});
}

void HintCriteria::AddExcludePosition(const Vector &position, float radius)
{
	m_ExcludeZones.push_back({position, radius * radius});
}

bool HintCriteria::InZone(const std::vector<Zone> &zones, const Vector &point)
{
	for (const Zone &zone : zones)
	{
		if ((point - zone.m_vecPosition).LengthSqr() < zone.m_flRadiusSqr)
			return true;
	}
	return false;
}
