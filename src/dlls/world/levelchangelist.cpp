/*
 * Builds the list of levels reachable from the running one and flags, in the save table, the
 * entities that go along each link. BuildTransitionList copies the links the engine named, refills
 * the same array through CTransitionListBuilder, then collects and marks the travellers of each
 * entry's landmark. An entry's position gives its flag bit, so the order must not change once
 * marking starts. Of the pending-change globals only g_PendingLandmark is read here, to choose the
 * landmark whose debugging is on.
 */
#include "dlls/world/levelchangelist.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/world/transitionvolume.h"
#include "dlls/world/triggers/changelevel.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/savegamedata.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <vector>

ConVar g_debug_transitions("g_debug_transitions", "0", 0,
						   "Set to 1 and restart the map to be warned if the map has no trigger_transition volumes. "
						   "Set to 2 to see a dump of all entities & associated results during a transition.");

char g_PendingMap[MAX_TRANSITION_NAME + 1];
char g_PendingLandmark[MAX_TRANSITION_NAME + 1];
int g_nPendingTransitionDebug = 0;

namespace
{
// The level of the per-entity dump that prints every entity's fate.
constexpr int TRANSITION_DEBUG_DUMP = 2;
// Overlay bits a debugged landmark and its travellers get.
constexpr int TRANSITION_LANDMARK_OVERLAYS = OVERLAY_NAME_BIT | OVERLAY_BBOX_BIT | OVERLAY_PIVOT_BIT;
constexpr int TRANSITION_TRAVELLER_OVERLAYS = OVERLAY_NAME_BIT | OVERLAY_BBOX_BIT;

struct Traveller_t
{
	CBaseEntity *m_pEntity;
	int m_nFlags;
};

// How an entity may cross: ETABLE_MOVEABLE by its capabilities, ETABLE_GLOBAL
// as a global entity that is awake here; 0 when it stays.
int TransitionFlags(CBaseEntity *pEntity, int debug)
{
	// The line is left open: the verdict that ends it is printed further down or by
	// CollectTravellers, so a new way out needs its own message.
	if (debug >= TRANSITION_DEBUG_DUMP)
		Msg("Trying %s (%s): ", pEntity->GetClassname(), pEntity->GetDebugName());
	const int caps = pEntity->ObjectCaps();
	// Tested before the global name, so an entity that is not saved stays behind even when it is a
	// global one.
	if (caps & FCAP_NOT_SAVED)
	{
		if (debug >= TRANSITION_DEBUG_DUMP)
			Msg("IGNORED due to being marked \"Don't save\".\n");
		return 0;
	}
	// The two flags are independent: an awake global entity that may also cross gets both, while a
	// dormant one with the crossing capability gets ETABLE_MOVEABLE alone.
	int flags = (caps & FCAP_CROSSES_LEVELS) ? ETABLE_MOVEABLE : 0;
	if (pEntity->m_iGlobalname != STRING_NONE && !pEntity->IsDormant())
		flags |= ETABLE_GLOBAL;
	if (flags == 0 && debug >= TRANSITION_DEBUG_DUMP)
		Msg("IGNORED, no across_transition flag & no globalname\n");
	return flags;
}

// The dump level for the landmark: the variable's when it is the pending one.
int TransitionDebugLevel(CBaseEntity *pLandmark)
{
	const int level = g_debug_transitions.GetInt();
	// With no pending landmark name the dump stays off, whatever the variable says.
	if (level == 0 || !g_PendingLandmark[0])
		return 0;
	if (pLandmark->m_iName == STRING_NONE || !pLandmark->NameMatches(g_PendingLandmark))
		return 0;
	pLandmark->m_debugOverlays |= TRANSITION_LANDMARK_OVERLAYS;
	return level;
}

// The entities the landmark sees that may cross and lie in its volumes, at
// most MAX_TRANSITION_ENTITIES.
std::vector<Traveller_t> CollectTravellers(CBaseEntity *pLandmark)
{
	// Besides giving the level, this call switches on the landmark's own overlays when it is the
	// pending one.
	const int debug = TransitionDebugLevel(pLandmark);
	const char *pszLandmarkName = pLandmark->m_iName != STRING_NONE ? STRING(pLandmark->m_iName) : "";
	std::vector<unsigned char> pvs(PVS_BYTES);
	// Visibility is worked out once, from the cluster of the landmark's eye position; each
	// entity's box is then tested against that one set.
	const int cluster = g_pEngineServer->GetClusterForOrigin(pLandmark->EyePosition());
	const int nPVSBytes = g_pEngineServer->GetPVSForCluster(cluster, PVS_BYTES, pvs.data());
	std::vector<Traveller_t> travellers;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		// An entity without an edict is not collected here, though MarkTravellers can still flag
		// it as something a traveller depends on.
		if (!pEntity->edict())
			continue;
		Vector mins, maxs;
		// An attached entity is judged by the box of the topmost parent, so a whole hierarchy
		// passes or fails the visibility test together. Flags and volumes are still tested for the
		// entity itself.
		pEntity->GetRootMoveParent()->CollisionProp()->GetWorldSurroundingBounds(&mins, &maxs);
		if (!g_pEngineServer->CheckBoxInPVS(mins, maxs, pvs.data(), nPVSBytes))
			continue;
		const int flags = TransitionFlags(pEntity, debug);
		if (flags == 0)
			continue;
		if (TestTransitionVolume(pEntity, pszLandmarkName) == TRANSITION_OUTSIDE)
		{
			if (debug >= TRANSITION_DEBUG_DUMP)
				Msg("IGNORED, outside transition volume.\n");
			continue;
		}
		// Reached only by an entity that qualifies: exactly 512 travellers bring no warning, while
		// the 513th brings it and ends the walk, leaving the rest of the entity list unexamined.
		if (static_cast<int>(travellers.size()) == MAX_TRANSITION_ENTITIES)
		{
			Warning("Too many entities across a transition!\n");
			break;
		}
		travellers.push_back({pEntity, flags});
		// Level 2 only has to finish the line begun in TransitionFlags; level 1 printed no such
		// line and so names the entity here.
		if (debug >= TRANSITION_DEBUG_DUMP)
			Msg("ADDED.\n");
		else if (debug)
			Msg("ADDED %s (%s) to transition.\n", pEntity->GetClassname(), pEntity->GetDebugName());
		if (debug)
			pEntity->m_debugOverlays |= TRANSITION_TRAVELLER_OVERLAYS;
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
		// The buffer is resized to each traveller's dependency count before it is filled; the loop
		// trusts only the number GetDependencies returns.
		needed.resize(static_cast<size_t>(pSaveUtils->GetDependencyCount(traveller.m_pEntity)));
		const int count =
			pSaveUtils->GetDependencies(traveller.m_pEntity, static_cast<int>(needed.size()), needed.data());
		// A dependency is flagged as moveable without passing the visibility, capability or volume
		// tests itself, since the traveller needs it on the other side.
		for (int i = 0; i < count; ++i)
			save.EntityFlagsSet(save.EntityIndex(needed[static_cast<size_t>(i)]), ETABLE_MOVEABLE | linkBit);
	}
}

void CopyTransitionName(char *pszDest, size_t nDestSize, const char *pszName)
{
	// The smaller of the field's size and 32 is the limit, end included: a name of 40 characters
	// keeps its first 31.
	Q_strncpy(pszDest, pszName, static_cast<int>(std::min<size_t>(nDestSize, MAX_TRANSITION_NAME + 1)));
}

// The connection list being filled, with the landmark entity of each entry.
class CTransitionListBuilder
{
public:
	CTransitionListBuilder(CSaveGameInfo &info, const char *pszCurrentMap)
		: m_Info(info), m_pszCurrentMap(pszCurrentMap)
	{
	}
	bool IsFull() const { return m_nCount == MAX_LEVEL_CONNECTIONS; }
	int Count() const { return m_nCount; }
	// Entry i here belongs to levelList[i]; the index is not checked and must be below Count().
	CBaseEntity *Landmark(int i) const { return m_Landmarks[static_cast<size_t>(i)]; }

	// Adds the connection unless it leads to the running level or repeats one.
	void Add(const char *pszMap, const char *pszLandmarkName, CBaseEntity *pLandmark)
	{
		// A null landmark is accepted and ignored, so the result of FindLandmark can be passed
		// straight in.
		if (IsFull() || !pszMap || !pszMap[0] || !pszLandmarkName || !pszLandmarkName[0] || !pLandmark ||
			!pLandmark->edict())
			return;
		if (Q_stricmp(pszMap, m_pszCurrentMap) == 0)
			return;
		for (int i = 0; i < m_nCount; ++i)
		{
			const SaveLevelLink_t &kept = m_Info.levelList[i];
			// Only the same map through the same landmark entity is a repeat; two links to one map
			// through different landmarks are both kept. Map names compare without regard to case.
			if (kept.pentLandmark == pLandmark->edict() && Q_stricmp(kept.mapName, pszMap) == 0)
				return;
		}
		// Overwrites the array from entry 0, which is why the engine's links have to be copied out
		// before the first Add.
		SaveLevelLink_t &link = m_Info.levelList[m_nCount++];
		CopyTransitionName(link.mapName, sizeof(link.mapName), pszMap);
		CopyTransitionName(link.landmarkName, sizeof(link.landmarkName), pszLandmarkName);
		link.pentLandmark = pLandmark->edict();
		link.vecLandmarkOrigin = pLandmark->GetAbsOrigin();
		m_Landmarks.push_back(pLandmark);
	}

private:
	// Held by reference and by pointer: the save info and the map name must outlive the builder.
	CSaveGameInfo &m_Info;
	const char *m_pszCurrentMap;
	int m_nCount = 0;
	std::vector<CBaseEntity *> m_Landmarks;
};

// The links the engine named, read before the list is rewritten.
std::vector<SaveLevelLink_t> NamedLinks(const CSaveGameInfo &info)
{
	// The count is not taken on trust: -1 reads as 0 links, and anything above the array's size as
	// a full array.
	const int named = std::clamp(info.levelLinkCount, 0, MAX_LEVEL_CONNECTIONS);
	std::vector<SaveLevelLink_t> links(info.levelList, info.levelList + named);
	for (SaveLevelLink_t &link : links)
	{
		// Forces an end onto both names, because they are compared and searched for as C strings
		// afterwards.
		link.mapName[sizeof(link.mapName) - 1] = '\0';
		link.landmarkName[sizeof(link.landmarkName) - 1] = '\0';
	}
	return links;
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
	// An empty name, used when the running map is unknown, equals no link's map, as links with
	// empty map names are refused anyway.
	const char *pszCurrentMap = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	CTransitionListBuilder list(info, pszCurrentMap);
	for (const SaveLevelLink_t &link : NamedLinks(info))
	{
		// Add would refuse these links too, but its argument is evaluated first; testing here
		// spares a landmark search and its warning for a link that cannot be used.
		if (link.mapName[0] && link.landmarkName[0] && Q_stricmp(link.mapName, pszCurrentMap) != 0)
			list.Add(link.mapName, link.landmarkName, FindLandmark(link.landmarkName));
	}
	// Runs after the engine's links, so when the list fills up it is the level's own triggers that
	// are dropped.
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "trigger_changelevel");
		 pEntity && !list.IsFull(); pEntity = gEntList.FindEntityByClassname(pEntity, "trigger_changelevel"))
	{
		auto *pChange = dynamic_cast<CChangeLevel *>(pEntity);
		if (!pChange || !pChange->m_szLandmarkName[0])
			continue;
		if (CBaseEntity *pLandmark = FindLandmark(pChange->m_szLandmarkName))
			list.Add(pChange->m_szMapName, pChange->m_szLandmarkName, pLandmark);
	}
	const int count = list.Count();
	info.levelLinkCount = count;
	// Without entity rows there is nothing to flag, yet the links already written remain valid.
	if (!info.m_pTable || info.m_nEntities == 0)
		return count;
	CSave save(pSaveData);
	// Entry 0 marks with bit 1, entry 3 with bit 8; at most 16 entries keep the link bits within
	// the low 16.
	for (int i = 0; i < count; ++i)
		MarkTravellers(save, CollectTravellers(list.Landmark(i)), 1 << i);
	return count;
}
