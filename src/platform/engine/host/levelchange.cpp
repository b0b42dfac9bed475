// The host's level change by landmark. The old level is saved with the new one
// named as its level link; the server completes the link with the landmark and
// marks the entities that travel. The new level then starts as the next level
// of the game, and the server restores the travellers from the old level's data:
// positions are saved as they stood in the old level and read moved by the
// landmark's displacement from the old level to the new one.
#include "engine/host/serverhost.h"

#include "engine/level/hostlevel.h"
#include "engine/level/vectortext.h"
#include "engine/services/engineserver.h"
#include "interfaces/iservergamedll.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

namespace
{
// Level and landmark names travel in 32-character fields.
constexpr size_t MAX_LINK_NAME = 31;

void CopyName(char *pszDest, size_t nDestSize, const std::string &name)
{
	const size_t n = name.copy(pszDest, nDestSize - 1);
	pszDest[n] = '\0';
}

// The link the server kept for the new level and landmark; -1 when it dropped it.
int FindLink(const SaveGameLevelInfo_t &info, const std::string &map, const std::string &landmark)
{
	for (int i = 0; i < info.levelLinkCount && i < MAX_LEVEL_CONNECTIONS; ++i)
	{
		const SaveLevelLink_t &link = info.levelList[i];
		if (Q_stricmp(link.mapName, map.c_str()) == 0 && Q_stricmp(link.landmarkName, landmark.c_str()) == 0)
			return i;
	}
	return -1;
}
} // namespace

bool FindLevelLandmark(const CLevel &level, const std::string &name, Vector &origin)
{
	for (const MapEntity_t &entity : level.Entities())
	{
		const char *pszClass = entity.ValueForKey("classname");
		const char *pszName = entity.ValueForKey("targetname");
		if (!pszClass || !pszName || Q_stricmp(pszClass, "info_landmark") != 0 ||
			Q_stricmp(pszName, name.c_str()) != 0)
			continue;
		const char *pszOrigin = entity.ValueForKey("origin");
		origin = Vector(0.0f, 0.0f, 0.0f);
		return !pszOrigin || ParseVectorText(pszOrigin, origin);
	}
	return false;
}

bool CServerHost::ChangeLevel(const std::string &map, const std::string &landmark)
{
	if (!m_pServer || !m_bLevelRunning)
	{
		Warning("changelevel: no level is running\n");
		return false;
	}
	if (!HostLevel().AllowsReplacement("changelevel"))
		return false;
	if (map.size() > MAX_LINK_NAME || landmark.size() > MAX_LINK_NAME)
	{
		Warning("changelevel: level and landmark names have at most %zu characters\n", MAX_LINK_NAME);
		return false;
	}
	std::unique_ptr<CLevel> pLevel = HostLevel().Read(map);
	if (!pLevel)
		return false;
	// The level is linked and run under the name it was read by ("demo" for "demo.map").
	const std::string level = pLevel->Name();
	// The server links the running level only to other levels: nothing would travel.
	if (Q_stricmp(level.c_str(), m_LevelName.c_str()) == 0)
	{
		Warning("changelevel: %s is the running level; a level change leads to another level; it goes on\n",
				m_LevelName.c_str());
		return false;
	}
	auto pChange = std::make_unique<CLevelChangeSave>();
	if (!FindLevelLandmark(*pLevel, landmark, pChange->m_vecNewLandmark))
	{
		Warning("changelevel: maps/%s.map has no info_landmark \"%s\"; level %s goes on\n", level.c_str(),
				landmark.c_str(), m_LevelName.c_str());
		return false;
	}
	const CLevelStartScope start;
	if (!SaveForLevelChange(level, landmark, *pChange))
		return false;
	EndLevel();
	HostLevel().SetLevel(std::move(pLevel));
	BeginLevel(level, LEVEL_FIRST_TICK, true, pChange.get());
	Msg("Level %s started from %s through landmark %s\n", m_LevelName.c_str(), pChange->m_OldLevel.c_str(),
		landmark.c_str());
	return true;
}

bool CServerHost::SaveForLevelChange(const std::string &map, const std::string &landmark, CLevelChangeSave &change)
{
	SaveGameBuffer_t *pData = m_pServer->SaveInit(0);
	if (!pData || !pData->m_pLevelInfo)
	{
		Warning("changelevel: the server made no save data\n");
		if (pData)
			FreeSaveData(pData);
		return false;
	}
	SaveGameLevelInfo_t &info = *pData->m_pLevelInfo;
	CopyName(info.szCurrentMapName, sizeof(info.szCurrentMapName), m_LevelName);
	CopyName(info.szLandmarkName, sizeof(info.szLandmarkName), landmark);
	info.levelLinkCount = 1;
	CopyName(info.levelList[0].mapName, sizeof(info.levelList[0].mapName), map);
	CopyName(info.levelList[0].landmarkName, sizeof(info.levelList[0].landmarkName), landmark);
	m_pServer->PreSave(pData);
	m_pServer->BuildAdjacentMapList();
	m_pServer->Save(pData);
	change.m_Save.m_nHeaderStart = pData->m_nUsedBytes;
	m_pServer->WriteSaveHeaders(pData);
	change.m_Save.m_nGlobalsStart = pData->m_nUsedBytes;
	const int link = FindLink(info, map, landmark);
	const bool bWritten = !pData->m_bWriteFailed;
	if (link >= 0 && bWritten)
	{
		change.m_OldLevel = m_LevelName;
		change.m_Landmark = landmark;
		change.m_nLevelMask = 1 << link;
		change.m_vecOldLandmark = info.levelList[link].vecLandmarkOrigin;
		change.m_Save.m_LevelName = m_LevelName;
		CopySaveData(*pData, change.m_Save);
	}
	FreeSaveData(pData);
	if (link < 0)
		Warning("changelevel: level %s has no info_landmark \"%s\"; it goes on\n", m_LevelName.c_str(),
				landmark.c_str());
	else if (!bWritten)
		Warning("changelevel: level %s could not be saved; it goes on\n", m_LevelName.c_str());
	return link >= 0 && bWritten;
}

void CServerHost::LoadAdjacentEntities()
{
	if (!m_pLevelChange)
		return;
	const CLevelChangeSave &change = *m_pLevelChange;
	SaveGameBuffer_t *pData = m_pServer->SaveInit(0);
	if (!FillSaveData(change.m_Save, pData) || !pData->m_pLevelInfo)
	{
		Warning("changelevel: the server's save data cannot hold the old level\n");
		if (pData)
			FreeSaveData(pData);
		return;
	}
	SaveGameLevelInfo_t &info = *pData->m_pLevelInfo;
	CopyName(info.szCurrentMapName, sizeof(info.szCurrentMapName), change.m_OldLevel);
	CopyName(info.szLandmarkName, sizeof(info.szLandmarkName), change.m_Landmark);
	info.fUseLandmark = 1;
	info.vecLandmarkOffset = change.m_vecNewLandmark - change.m_vecOldLandmark;
	m_pServer->ReadRestoreHeaders(pData);
	// The players that travel are restored into their clients' edicts, so those
	// exist before the travellers arrive.
	CEngineServer &engine = EngineServer();
	for (int index = 1; index <= engine.Clients().MaxClients(); ++index)
	{
		entityslot_t *pEdict = engine.EdictOfIndex(index);
		if (engine.Clients().IsConnected(index) && (!pEdict || pEdict->IsFree()))
			engine.CreateEdict(index);
	}
	const int count = m_pServer->CreateEntityTransitionList(pData, change.m_nLevelMask);
	FreeSaveData(pData);
	Msg("%d entities came across from %s\n", count, change.m_OldLevel.c_str());
}
