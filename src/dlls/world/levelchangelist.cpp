#include "dlls/world/levelchangelist.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/util/checkclient.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/savegamedata.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <vector>

namespace
{
struct Traveller_t
{
	CBaseEntity *m_pEntity;
	int m_nFlags;
};

// How an entity may cross: ETABLE_MOVEABLE by its capabilities, ETABLE_GLOBAL
// as a global entity that is awake here; 0 when it stays.
int TransitionFlags(CBaseEntity *pEntity)
{
	const int caps = pEntity->ObjectCaps();
	if (caps & FCAP_NOT_SAVED)
		return 0;
	int flags = (caps & FCAP_CROSSES_LEVELS) ? ETABLE_MOVEABLE : 0;
	if (pEntity->m_iGlobalname != STRING_NONE && !pEntity->IsDormant())
		flags |= ETABLE_GLOBAL;
	return flags;
}

// The entities the landmark sees that may cross, at most MAX_TRANSITION_ENTITIES.
std::vector<Traveller_t> CollectTravellers(CBaseEntity *pLandmark)
{
	std::vector<unsigned char> pvs(PVS_BYTES);
	const int cluster = g_pEngineServer->GetClusterForOrigin(pLandmark->GetAbsOrigin());
	const int nPVSBytes = g_pEngineServer->GetPVSForCluster(cluster, PVS_BYTES, pvs.data());
	std::vector<Traveller_t> travellers;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (!pEntity->edict())
			continue;
		Vector mins, maxs;
		pEntity->GetRootMoveParent()->CollisionProp()->GetWorldSurroundingBounds(&mins, &maxs);
		if (!g_pEngineServer->CheckBoxInPVS(mins, maxs, pvs.data(), nPVSBytes))
			continue;
		const int flags = TransitionFlags(pEntity);
		if (flags == 0)
			continue;
		if (static_cast<int>(travellers.size()) == MAX_TRANSITION_ENTITIES)
		{
			Warning("Too many entities across a transition!\n");
			break;
		}
		travellers.push_back({pEntity, flags});
	}
	return travellers;
}

// Flags the rows of the travellers and of what they depend on with the link's bit.
void MarkTravellers(CSave &save, const std::vector<Traveller_t> &travellers, int linkBit)
{
	IEntitySaveUtils *pSaveUtils = GetEntitySaveUtils();
	std::vector<CBaseEntity *> needed;
	for (const Traveller_t &traveller : travellers)
	{
		save.EntityFlagsSet(save.EntityIndex(traveller.m_pEntity), traveller.m_nFlags | linkBit);
		needed.resize(static_cast<size_t>(pSaveUtils->GetDependencyCount(traveller.m_pEntity)));
		const int count =
			pSaveUtils->GetDependencies(traveller.m_pEntity, static_cast<int>(needed.size()), needed.data());
		for (int i = 0; i < count; ++i)
			save.EntityFlagsSet(save.EntityIndex(needed[static_cast<size_t>(i)]), ETABLE_MOVEABLE | linkBit);
	}
}

bool IsRepeatedLink(const CSaveGameInfo &info, int count, const SaveLevelLink_t &link)
{
	for (int i = 0; i < count; ++i)
	{
		const SaveLevelLink_t &kept = info.levelList[i];
		if (kept.pentLandmark == link.pentLandmark && Q_stricmp(kept.mapName, link.mapName) == 0)
			return true;
	}
	return false;
}
} // namespace

CBaseEntity *FindLandmark(const char *pszLandmarkName)
{
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, pszLandmarkName); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, pszLandmarkName))
	{
		if (pEntity->ClassMatches("info_landmark"))
			return pEntity;
	}
	Warning("Can't find landmark %s\n", pszLandmarkName);
	return nullptr;
}

int BuildTransitionList(CSaveGameData *pSaveData)
{
	CSaveGameInfo &info = pSaveData->m_GameInfo;
	const char *pszCurrentMap = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	const int named = std::clamp(info.levelLinkCount, 0, MAX_LEVEL_CONNECTIONS);
	std::vector<CBaseEntity *> landmarks;
	int count = 0;
	for (int i = 0; i < named; ++i)
	{
		SaveLevelLink_t link = info.levelList[i];
		link.mapName[sizeof(link.mapName) - 1] = '\0';
		link.landmarkName[sizeof(link.landmarkName) - 1] = '\0';
		if (!link.mapName[0] || !link.landmarkName[0] || Q_stricmp(link.mapName, pszCurrentMap) == 0)
			continue;
		CBaseEntity *pLandmark = FindLandmark(link.landmarkName);
		if (!pLandmark || !pLandmark->edict())
			continue;
		link.pentLandmark = pLandmark->edict();
		link.vecLandmarkOrigin = pLandmark->GetAbsOrigin();
		if (IsRepeatedLink(info, count, link))
			continue;
		info.levelList[count++] = link;
		landmarks.push_back(pLandmark);
	}
	info.levelLinkCount = count;
	if (!info.m_pTable || info.m_nEntities == 0)
		return count;
	CSave save(pSaveData);
	for (int i = 0; i < count; ++i)
		MarkTravellers(save, CollectTravellers(landmarks[static_cast<size_t>(i)]), 1 << i);
	return count;
}
