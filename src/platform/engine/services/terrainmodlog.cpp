/*
 * Keeps terrain deformations in a bounded queue and formats them as text only when the lines are
 * asked for.
 */
#include "engine/services/terrainmodlog.h"

#include "ostrum0/dbg.h"

#include <cstdio>

void CTerrainModLog::Record(int tick, int nType, const TerrainModRecord_t &record)
{
	m_Entries.Push({tick, nType, record});
}

std::vector<std::string> CTerrainModLog::Lines() const
{
	std::vector<std::string> lines;
	lines.reserve(Entries().size());
	for (const TerrainModLogEntry_t &entry : Entries())
	{
		const TerrainModRecord_t &record = entry.m_Record;
		char line[256];
		// Nine significant digits tell any two floats apart, so radius and strength can be read
		// back exactly; the vectors are rounded to six digits for reading.
		std::snprintf(line, sizeof(line),
					  "tick %d: terrain type %d centre (%g %g %g) normal (%g %g %g) flags %d radius %.9g strength %.9g",
					  entry.m_nTick, entry.m_nType, record.m_vecCenter.x, record.m_vecCenter.y, record.m_vecCenter.z,
					  record.m_vecNormal.x, record.m_vecNormal.y, record.m_vecNormal.z, record.m_nFlags,
					  record.m_flRadius, record.m_flStrength);
		lines.emplace_back(line);
	}
	return lines;
}

void CTerrainModLog::Print() const
{
	Msg("%zu terrain modifications\n", Entries().size());
	for (const std::string &line : Lines())
		Msg("%s\n", line.c_str());
}
