// CNavMesh: the level's mesh of walkable areas, read from "maps/NAME.nav". The
// server creates it at start-up, loads it when a level is activated, updates it
// every frame and deletes it at shutdown. The mesh file reader is not built
// yet: a level's mesh has no areas, whether or not its file exists.
#pragma once

#include <string>

class CNavMesh
{
public:
	// Forgets the previous level's mesh and takes the named level's; false
	// when the level has no mesh file.
	bool Load(const char *pszMapName);
	// The per-frame upkeep; an empty mesh has none.
	void Update();
	int AreaCount() const { return m_nAreaCount; }
	const std::string &MapName() const { return m_MapName; }

private:
	std::string m_MapName;
	int m_nAreaCount = 0;
};

// The server's mesh; null outside start-up and shutdown.
extern CNavMesh *TheNavMesh;
