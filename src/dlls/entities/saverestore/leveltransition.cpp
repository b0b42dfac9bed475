/*
 * Carries saved entities into the running level in three passes that share the save data's entity
 * table. The first creates an entity for a travelling row and stores it in row.entityhandle. The
 * second moves the read position to a row's data and either restores its entity or merges a global
 * into its counterpart. The last walks the plainly restored rows backwards and drops those stuck
 * in solid. The order matters, since later passes find their entities through the handles that
 * earlier ones set, and the hierarchy is repaired after the last arrival is known.
 */
#include "dlls/entities/saverestore/leveltransition.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "game_shared/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/savegamedata.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <vector>

namespace
{
bool Travels(const entitytable_t &row, int levelMask)
{
	// One shared bit is enough: flags 0x5 with mask 0x4 leave 0x4, so the row travels, while mask
	// 0x2 leaves 0 and it stays behind.
	return (row.flags & levelMask) != 0;
}

bool IsClientEdictIndex(int edictIndex)
{
	// Index 0 is the world's, so clients start at 1: with 4 as the maximum, 1 to 4 are client
	// slots. Without the frame state no index counts as one.
	return edictIndex >= 1 && g_pFrameState && edictIndex <= g_pFrameState->m_nMaxClients;
}

const char *CurrentMapName()
{
	// Falls back to an empty name, so that callers get a string in either case.
	return g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
}

// Restores a travelling row that is no global; false when its entity is to go.
bool TransferEntity(CEntitySaveRestoreBlockHandler &handler, CSaveGameData *pSaveData, CBaseEntity *pEntity,
					entitytable_t &row)
{
	DevMsg(2, "Transferring %s (%d)\n", STRING(row.classname), pEntity->entindex());
	CRestore restore(pSaveData);
	// Just -1 means the entity is to go; any other answer, 0 included, keeps it.
	return handler.RestoreEntity(pEntity, &restore, &row) != -1;
}
} // namespace

void CreateTransitionEntities(CSaveGameData *pSaveData, int levelMask)
{
	CSaveGameInfo &info = pSaveData->m_GameInfo;
	for (int i = 0; i < info.m_nEntities; ++i)
	{
		entitytable_t &row = info.m_pTable[i];
		// Cleared before the checks below, so that a skipped row keeps no handle from earlier; the
		// restore pass takes an empty handle as nothing to do.
		row.entityhandle = EHANDLE();
		if (row.size == 0 || row.edictindex == 0)
			continue;
		if (row.classname == STRING_NONE)
		{
			Msg("Entity with data saved, but with no classname\n");
			continue;
		}
		if (!Travels(row, levelMask))
			continue;
		// A client's entity is made on the edict of that slot rather than on a new one. If the
		// slot is free, nobody is there to receive the data and the row stays without an entity. A
		// row lacking the player flag is reported but still created.
		if (IsClientEdictIndex(row.edictindex))
		{
			entityslot_t *pEdict = g_pEngineServer ? g_pEngineServer->EdictOfIndex(row.edictindex) : nullptr;
			if (!pEdict || pEdict->IsFree())
				continue;
			if (!(row.flags & ETABLE_PLAYER))
				Warning("ENTITY IS NOT A PLAYER: %d\n", i);
			row.entityhandle = CBasePlayer::CreateForEdict(STRING(row.classname), pEdict);
			continue;
		}
		if (CBaseEntity *pEntity = CreateEntityByName(STRING(row.classname)))
			row.entityhandle = pEntity;
	}
}

// Counts merged globals at once but other travellers after the solid test. With one global merged,
// three rows restored and one of those three stuck in solid, the answer is 1 + 2 = 3.
int RestoreTransitionEntities(CSaveGameData *pSaveData, int levelMask)
{
	// All entities exist before any data is read, so a saved reference to a later row can already
	// find its entity.
	CreateTransitionEntities(pSaveData, levelMask);
	CEntitySaveRestoreBlockHandler &handler = EntitySaveRestoreBlockHandler();
	CSaveGameInfo &info = pSaveData->m_GameInfo;
	int count = 0;
	// Row numbers rather than pointers: the last pass looks the entity up again through its row's
	// handle, which shows whether it still exists.
	std::vector<int> transferred;
	// The entities that arrived, whose restored links are checked once all are in.
	std::vector<CBaseEntity *> arrived;
	for (int i = 0; i < info.m_nEntities; ++i)
	{
		entitytable_t &row = info.m_pTable[i];
		CBaseEntity *pEntity = row.entityhandle.Get();
		if (row.location >= 0 && row.location < pSaveData->m_nBufferSize)
		{
			// The used-byte count and the data pointer describe the same position and must move
			// together: location 120 gives 120 used bytes and a pointer 120 past the base.
			pSaveData->m_nUsedBytes = row.location;
			pSaveData->m_pCurrentData = pSaveData->m_pBaseData + row.location;
		}
		info.modelSpaceOffset = Vector(0.0f, 0.0f, 0.0f);
		if (!pEntity || !Travels(row, levelMask))
			continue;
		if (row.flags & ETABLE_GLOBAL)
		{
			DevMsg(2, "Merging changes for global: %s\n", STRING(row.classname));
			// A merge that gets as far as the counterpart repoints row.entityhandle at it, so the
			// traveller needs a handle of its own to be removed by when the merge fails.
			const EHANDLE hTraveller(pEntity);
			if (handler.MergeGlobalEntity(pEntity, pSaveData, &row))
			{
				CBaseEntity *pMerged = row.entityhandle.Get();
				++count;
				row.restoreindex = pMerged->entindex();
				AddRestoredEntity(pMerged);
				arrived.push_back(pMerged);
			}
			else
				UTIL_RemoveImmediate(hTraveller.Get());
		}
		else if (TransferEntity(handler, pSaveData, pEntity, row))
			transferred.push_back(i);
		else
			UTIL_RemoveImmediate(row.entityhandle.Get());
		// Frees what this row marked for removal, such as the traveller a global was merged from,
		// before the next row is handled.
		gEntList.CleanupDeleteList();
	}
	// The last restored is tested first, so that what it carries is still there.
	for (auto it = transferred.rbegin(); it != transferred.rend(); ++it)
	{
		entitytable_t &row = info.m_pTable[*it];
		CBaseEntity *pEntity = row.entityhandle.Get();
		if (!pEntity)
			continue;
		// Players are exempt: they arrive even when they overlap something solid.
		if (!(row.flags & ETABLE_PLAYER) && UTIL_EntityInSolid(pEntity))
		{
			DevMsg(2, "Suppressing %s\n", STRING(row.classname));
			UTIL_RemoveImmediate(pEntity);
			gEntList.CleanupDeleteList();
			continue;
		}
		++count;
		// Replaces the flags instead of adding to them, so the level bits that made the row travel
		// do not survive.
		row.flags = ETABLE_REMOVED;
		row.restoreindex = pEntity->entindex();
		AddRestoredEntity(pEntity);
		arrived.push_back(pEntity);
	}
	RepairRestoredHierarchy(arrived);
	return count;
}

// Restores the traveller's data into the entity of the same global name that the new level already
// has. The two early exits return 0 before touching the traveller or the row, and leave the
// removal to the caller. Past them, the counterpart takes over the row and the traveller is marked
// for removal.
int CEntitySaveRestoreBlockHandler::MergeGlobalEntity(CBaseEntity *pEntity, CSaveGameData *pSaveData,
													  entitytable_t *pRow)
{
	CRestore restore(pSaveData);
	CSaveGameInfo &info = pSaveData->m_GameInfo;
	const int index = GlobalEntity_GetIndex(STRING(pRow->globalname));
	// Only the level that defines the global hands its state on.
	const char *pszDefiningMap = GlobalEntity_GetMap(index);
	// szCurrentMapName comes from the save data, unlike CurrentMapName(), which names the running
	// level.
	if (!pszDefiningMap || Q_stricmp(pszDefiningMap, info.szCurrentMapName) != 0)
		return 0;
	CBaseEntity *pCounterpart = FindGlobalEntity(pRow->classname, pRow->globalname);
	if (!pCounterpart)
	{
		DevMsg("Warning: No match for global entity %s found in destination level\n", STRING(pRow->globalname));
		return 0;
	}
	restore.SetGlobalMode(true);
	// The difference between the landmark's place in the saved model and in the counterpart's
	// model: (100, 0, 0) less (40, 0, 0) shifts by (60, 0, 0). It must be set before
	// RestoreEntityData reads the fields and is cleared right after.
	info.modelSpaceOffset = pRow->landmarkModelSpace - GetModelLandmark(pCounterpart->GetModelIndex());
	UTIL_Remove(pEntity);
	pRow->entityhandle = pCounterpart;
	pCounterpart->DestroyPhysicsObject();
	// The running level now defines the global, so its own save data passes the map test above at
	// the next transition.
	GlobalEntity_SetMap(index, CurrentMapName());
	const bool bStillThere = RestoreEntityData(pCounterpart, &restore);
	info.modelSpaceOffset = Vector(0.0f, 0.0f, 0.0f);
	return bStillThere ? 1 : 0;
}

// The first entity in list order with the global name decides, case ignored. If its class differs,
// the search does not go on to another of that name and the answer is null.
CBaseEntity *CEntitySaveRestoreBlockHandler::FindGlobalEntity(string_t classname, string_t globalname)
{
	CBaseEntity *pFound = nullptr;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity && !pFound; pEntity = gEntList.NextEntity(pEntity))
	{
		if (pEntity->m_iGlobalname != STRING_NONE &&
			Q_stricmp(STRING(pEntity->m_iGlobalname), STRING(globalname)) == 0)
			pFound = pEntity;
	}
	if (!pFound)
		return nullptr;
	// Equal string handles settle it cheaply; otherwise the texts are compared, as equal names may
	// have different handles.
	if (pFound->m_iClassname == classname || Q_stricmp(pFound->GetClassname(), STRING(classname)) == 0)
		return pFound;
	Msg("Global entity found %s, wrong class %s [expects class %s]\n", STRING(globalname), pFound->GetClassname(),
		STRING(classname));
	return nullptr;
}
