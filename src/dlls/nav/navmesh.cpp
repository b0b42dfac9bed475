/*
 * Records the level's name with an area count of zero and answers whether its mesh file exists,
 * without opening it.
 */
#include "dlls/nav/navmesh.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqfilesystem.h"

CNavMesh *TheNavMesh = nullptr;

bool CNavMesh::Load(const char *pszMapName)
{
	m_MapName = pszMapName ? pszMapName : "";
	m_nAreaCount = 0;
	const std::string path = "maps/" + m_MapName + ".nav";
	return g_pFileSystem && g_pFileSystem->FileExists(path.c_str(), "GAME");
}

void CNavMesh::Update()
{
}
