/*
 * Keeps one shared table from decal names to engine indices, filled by AddDecal and read by
 * PickDecalIndex.
 */
#include "dlls/effects/decalemitter.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

void CDecalEmitterSystem::AddDecal(const char *pszName)
{
	if (!pszName || !pszName[0] || !g_pEngineServer)
		return;
	// Adding a known name again replaces its index.
	m_Decals[pszName] = g_pEngineServer->PrecacheDecal(pszName);
}

int CDecalEmitterSystem::PickDecalIndex(const char *pszName) const
{
	if (!pszName || !pszName[0])
		return -1;
	auto found = m_Decals.find(pszName);
	return found == m_Decals.end() ? -1 : found->second;
}

CDecalEmitterSystem *DecalSystem()
{
	static CDecalEmitterSystem s_DecalSystem;
	return &s_DecalSystem;
}
