// CTerrainModLog: the host has no displacement terrain, so each deformation
// the server asks for is only written down, with the tick, for "standin_log".
#pragma once

#include "engine/services/boundedqueue.h"
#include "interfaces/terrainmodrecord.h"

#include <deque>
#include <string>
#include <vector>

struct TerrainModLogEntry_t
{
	int m_nTick;
	int m_nType;
	TerrainModRecord_t m_Record;
};

class CTerrainModLog
{
public:
	// Records kept; older ones are dropped.
	static constexpr size_t MAX_ENTRIES = 1024;

	void Record(int tick, int nType, const TerrainModRecord_t &record);
	void Clear() { m_Entries.Clear(); }
	const std::deque<TerrainModLogEntry_t> &Entries() const { return m_Entries.Entries(); }
	// "tick 12: terrain type 1 centre (0 0 64) normal (0 0 -1) radius 100 strength 3", oldest first.
	std::vector<std::string> Lines() const;
	void Print() const;

private:
	CBoundedQueue<TerrainModLogEntry_t> m_Entries{"Terrain modification log", MAX_ENTRIES};
};
