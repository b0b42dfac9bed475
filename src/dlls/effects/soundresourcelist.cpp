// The resource list of a level's precached sound-script names, written under
// "-makereslists" as "reslists\MAP.snd": one quoted name a line, each name
// once a level, in the order of first precache.
#include "game_shared/sound/soundemittersystem.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"

#include <cstdio>
#include <string>

namespace
{
constexpr int SOUND_RESOURCE_LIST_PATH_LENGTH = 260;
} // namespace

void CSoundEmitterSystem::OpenResourceList()
{
	m_LoggedNames.clear();
	if (!m_bLogPrecache || m_hResourceList || !g_pFileSystem)
		return;
	const char *pszMap = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	char szPath[SOUND_RESOURCE_LIST_PATH_LENGTH];
	snprintf(szPath, sizeof(szPath), "reslists\\%s.snd", pszMap);
	g_pFileSystem->CreateDirHierarchy("reslists", "GAME");
	m_hResourceList = g_pFileSystem->Open(szPath, "wt", "GAME");
}

void CSoundEmitterSystem::AddToResourceList(const char *pszName)
{
	if (!m_bLogPrecache || !pszName || m_LoggedNames.count(pszName))
		return;
	if (!m_hResourceList)
		OpenResourceList();
	m_LoggedNames.insert(pszName);
	if (!m_hResourceList || !g_pFileSystem)
	{
		Warning("Disabling precache logging due to file i/o problem!!!\n");
		m_bLogPrecache = false;
		return;
	}
	const std::string line = std::string("\"").append(pszName).append("\"\n");
	g_pFileSystem->Write(line.data(), static_cast<int>(line.size()), m_hResourceList);
}

void CSoundEmitterSystem::CloseResourceList()
{
	if (m_hResourceList && g_pFileSystem)
		g_pFileSystem->Close(m_hResourceList);
	m_hResourceList = nullptr;
	m_LoggedNames.clear();
}
