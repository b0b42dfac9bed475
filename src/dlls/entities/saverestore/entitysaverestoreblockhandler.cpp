/*
 * Writes the entities of a level into a save and brings them back. Saving runs the hooks, builds
 * one row per entity, writes each entity's data and then the table. Loading reads the table first,
 * creates the entities, restores their fields from the positions in the rows and finally repairs
 * the hierarchy. Both directions share the rows in m_Table, and a row's handle tells the later
 * steps whether its entity still exists. Restored globals are also checked against the global
 * state table, which can remove them or make them dormant.
 */
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/saverestore/isaverestore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/entitytable.h"
#include "game_shared/saverestore/savegamedata.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

namespace
{
CEntitySaveRestoreBlockHandler g_EntitySaveRestoreBlockHandler;

int EdictIndexOf(const CBaseEntity *pEntity)
{
	// An entity without an edict gives -1, which keeps it apart from the world's index 0.
	entityslot_t *pEdict = pEntity->edict();
	return pEdict ? g_pEngineServer->IndexOfEdict(pEdict) : -1;
}

void ForgetRowEntity(entitytable_t &row)
{
	row.entityhandle = EHANDLE();
	row.restoreindex = -1;
}

// An entity off the world's edict whose restored class name makes it a world.
bool IsSecondWorld(const CBaseEntity *pEntity)
{
	return EdictIndexOf(pEntity) != 0 && pEntity->ClassMatches("worldspawn");
}
} // namespace

ISaveRestoreBlockHandler *GetEntitySaveRestoreBlockHandler()
{
	return &g_EntitySaveRestoreBlockHandler;
}

CEntitySaveRestoreBlockHandler &EntitySaveRestoreBlockHandler()
{
	return g_EntitySaveRestoreBlockHandler;
}

IEntitySaveUtils *GetEntitySaveUtils()
{
	return g_EntitySaveRestoreBlockHandler.GetSaveUtils();
}

Vector GetModelLandmark(int modelIndex)
{
	// Without a model interface or a model the result is the origin, as for a model that is not a
	// brush.
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	if (pModel && g_pModelInfo->GetModelType(pModel) == MODELKIND_BRUSH)
	{
		Vector mins, maxs;
		g_pModelInfo->GetModelBounds(pModel, mins, maxs);
		return mins;
	}
	return Vector(0.0f, 0.0f, 0.0f);
}

void CEntitySaveRestoreBlockHandler::PreSave(CSaveGameData *pSaveData)
{
	m_SaveUtils.PreSave();
	GameSystems_OnSave();
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		pEntity->OnSave(&m_SaveUtils);
	// The table is built last, so it lists the entities as the save hooks left them.
	CollectEntities(pSaveData);
}

void CEntitySaveRestoreBlockHandler::CollectEntities(CSaveGameData *pSaveData)
{
	CSaveGameInfo *pInfo = &pSaveData->m_GameInfo;
	InstallEntityTable(pInfo, gEntList.NumberOfEntities());
	int n = 0;
	// The row count was taken before the loop; the second condition keeps the writes inside the
	// table.
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity && n < pInfo->m_nEntities;
		 pEntity = gEntList.NextEntity(pEntity), ++n)
	{
		entitytable_t &row = pInfo->m_pTable[n];
		row.id = n;
		row.edictindex = pEntity->RequiredEdictIndex();
		row.saveentityindex = EdictIndexOf(pEntity);
		row.restoreindex = -1;
		row.entityhandle = pEntity;
	}
}

void CEntitySaveRestoreBlockHandler::Save(ISave *pSave)
{
	CSaveGameInfo *pInfo = pSave->GetGameSaveInfo();
	for (int i = 0; i < pInfo->m_nEntities; ++i)
	{
		entitytable_t &row = pInfo->m_pTable[i];
		CBaseEntity *pEntity = WriteRowEntity(pSave, row);
		// The class name is filled in only past this check, and Restore skips rows that have none.
		if (!pEntity)
			continue;
		row.classname = pEntity->m_iClassname;
		row.globalname = pEntity->m_iGlobalname;
		row.landmarkModelSpace = GetModelLandmark(pEntity->GetModelIndex());
		const int edictIndex = EdictIndexOf(pEntity);
		// Player edicts follow the world's: with 4 clients, indices 1 to 4 are marked.
		if (edictIndex >= 1 && edictIndex <= MaxClients())
			row.flags |= ETABLE_PLAYER;
	}
}

void CEntitySaveRestoreBlockHandler::WriteSaveHeaders(ISave *pSave)
{
	WriteEntityTable(pSave);
}

void CEntitySaveRestoreBlockHandler::PostSave()
{
	m_SaveUtils.PostSave();
}

void CEntitySaveRestoreBlockHandler::ReadRestoreHeaders(IRestore *pRestore)
{
	CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
	// The count comes from the save data, so it is checked before it sizes the table.
	int count = pRestore->ReadInt();
	// No level holds more entities than the entity list has slots.
	if (count < 0 || count > NUM_ENT_ENTRIES)
	{
		Warning("Entity table of %d rows does not fit the save; no entities restored\n", count);
		count = 0;
	}
	InstallEntityTable(pInfo, count);
	const int nRead = ReadEntityTableRows(pRestore, pInfo);
	if (nRead < count)
	{
		Warning("Entity table cut short at row %d of %d\n", nRead, count);
		// If 10 rows were announced and 7 could be read, the restore goes on with rows 0 to 6.
		pInfo->m_nEntities = nRead;
	}
}

void CEntitySaveRestoreBlockHandler::Restore(IRestore *pRestore, bool bCreatePlayers)
{
	CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
	bool bWorldCreated = false;
	for (int i = 0; i < pInfo->m_nEntities; ++i)
	{
		entitytable_t &row = pInfo->m_pTable[i];
		// Handles and indices from the time of the save mean nothing in this level, so they are
		// cleared even for rows that are then skipped.
		ForgetRowEntity(row);
		if (row.classname == STRING_NONE || row.size == 0 || (row.flags & ETABLE_REMOVED))
			continue;
		// There is one world: a save naming it twice keeps the first.
		const bool bWorld = row.edictindex == 0 || Q_stricmp(STRING(row.classname), "worldspawn") == 0;
		// Either sign of a world counts, edict 0 or the class name, so a "worldspawn" row at edict
		// 5 is dropped once row 0 was taken.
		if (bWorld && bWorldCreated)
		{
			Warning("Entity table row %d: a second world is left out\n", i);
			continue;
		}
		// Set before the creation is tried, so a later world row is left out even if this one
		// fails.
		bWorldCreated |= bWorld;
		CreateRowEntity(pRestore, row, bCreatePlayers);
	}
	for (int i = 0; i < pInfo->m_nEntities; ++i)
	{
		entitytable_t &row = pInfo->m_pTable[i];
		// The world was already restored in the first pass, by CreateRowEntity.
		if (row.edictindex == 0)
			continue;
		// The handle is read afresh for each row, because restoring one entity may remove another.
		if (CBaseEntity *pEntity = row.entityhandle.Get())
		{
			// Each row seeks to its own data, so the place where the previous read ended does not
			// matter.
			pRestore->SetReadPos(row.location);
			RestoreRowEntity(pEntity, pRestore, row);
		}
	}
	// Collected only after the second pass, so that the repair sees the survivors and no removed
	// entity.
	std::vector<CBaseEntity *> restored;
	for (int i = 0; i < pInfo->m_nEntities; ++i)
	{
		if (CBaseEntity *pEntity = pInfo->m_pTable[i].entityhandle.Get())
			restored.push_back(pEntity);
	}
	RepairRestoredHierarchy(restored);
}

void CEntitySaveRestoreBlockHandler::CreateRowEntity(IRestore *pRestore, entitytable_t &row, bool bCreatePlayers)
{
	const char *pszClassName = STRING(row.classname);
	CBaseEntity *pEntity = nullptr;
	if (row.edictindex == 0)
	{
		pEntity = CreateEntityByName(pszClassName);
		if (!pEntity)
			return;
		pRestore->SetReadPos(row.location);
		RestoreRowEntity(pEntity, pRestore, row);
		// Restoring may have removed the world; the row's handle is then empty and the function
		// ends below.
		pEntity = row.entityhandle.Get();
	}
	else if (row.edictindex >= 1 && row.edictindex <= MaxClients())
	{
		if (!(row.flags & ETABLE_PLAYER))
			Warning("ENTITY IS NOT A PLAYER: %d\n", row.id);
		entityslot_t *pEdict = g_pEngineServer ? g_pEngineServer->EdictOfIndex(row.edictindex) : nullptr;
		// When players are not to be created the row keeps its empty handle, and the second pass
		// passes over it.
		if (pEdict && bCreatePlayers)
			pEntity = CBasePlayer::CreateForEdict(pszClassName, pEdict);
	}
	else
		pEntity = CreateEntityByName(pszClassName);
	if (!pEntity)
		return;
	row.entityhandle = pEntity;
	row.restoreindex = EdictIndexOf(pEntity);
	// Index 0 belongs to the world, so an entity of another class does not keep it as its restore
	// index.
	if (row.restoreindex == 0 && !pEntity->ClassMatches("worldspawn"))
		row.restoreindex = -1;
}

void CEntitySaveRestoreBlockHandler::RestoreRowEntity(CBaseEntity *pEntity, IRestore *pRestore, entitytable_t &row)
{
	const EHANDLE hEntity(pEntity);
	const int result = RestoreEntity(pEntity, pRestore, &row);
	// The entity may be gone already, removed by its own restore, spawn or precache.
	pEntity = hEntity.Get();
	// A result of -1 asks for removal, but the entity can also have vanished during the restore
	// with a result of 0. Both cases clear the row, and only a survivor is queued for its restore
	// hook.
	if (result == -1 && pEntity)
		UTIL_RemoveImmediate(pEntity);
	if (result == -1 || !pEntity)
	{
		ForgetRowEntity(row);
		return;
	}
	row.entityhandle = pEntity;
	AddRestoredEntity(pEntity);
}

int CEntitySaveRestoreBlockHandler::RestoreEntity(CBaseEntity *pEntity, IRestore *pRestore, entitytable_t *)
{
	// Zero here does not mean that the entity exists; RestoreRowEntity finds that out through its
	// handle.
	if (!RestoreEntityData(pEntity, pRestore))
		return 0;
	if (pEntity->m_iGlobalname == STRING_NONE)
		return 0;
	const char *pszGlobalName = STRING(pEntity->m_iGlobalname);
	const char *pszMapName = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	const int index = GlobalEntity_GetIndex(pszGlobalName);
	if (index < 0)
	{
		Msg("Global Entity %s (%s) not in table!!!\n", pszGlobalName, pEntity->GetClassname());
		// A global missing from the table is entered as on and owned by this map, so the entity
		// stays active.
		GlobalEntity_Add(pszGlobalName, pszMapName, GLOBAL_ON);
		return 0;
	}
	// A dead global must not come back with the load, so its entity is given up.
	if (GlobalEntity_GetState(index) == GLOBAL_DEAD)
		return -1;
	// The global's defining copy is in another level: this one waits for it.
	if (Q_stricmp(GlobalEntity_GetMap(index), pszMapName) != 0)
		pEntity->MakeDormant();
	return 0;
}

bool CEntitySaveRestoreBlockHandler::RestoreEntityData(CBaseEntity *pEntity, IRestore *pRestore)
{
	const EHANDLE hEntity(pEntity);
	CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
	CScopedCacheLock lock;
	// Kept from before the read, since the record can overwrite the class name and the warning
	// below should name the class that was created.
	const string_t createdClass = pEntity->m_iClassname;
	// The current entity is set only while its fields are being read.
	pInfo->m_pCurrentEntity = pEntity;
	const int restored = pEntity->Restore(*pRestore);
	// From here on the handle decides whether pEntity may still be used.
	pInfo->m_pCurrentEntity = nullptr;
	// A record that ends early leaves a half-restored entity: it goes, not kept as whole.
	if (!restored && hEntity.Get())
	{
		Warning("Restore of a %s failed; the entity is removed\n", pEntity->GetClassname());
		UTIL_RemoveImmediate(pEntity);
		return false;
	}
	// The level has one world; a record that renames its entity to one goes before it spawns.
	if (hEntity.Get() && IsSecondWorld(pEntity))
	{
		Warning("Restore of a %s \"%s\" would make a second world; the entity is removed\n", STRING(createdClass),
				STRING(pEntity->GetEntityName()));
		UTIL_RemoveImmediate(pEntity);
		return false;
	}
	if (CBaseEntity *pStill = hEntity.Get())
	{
		if (pStill->ObjectCaps() & FCAP_SPAWN_ON_RESTORE)
			pStill->Spawn();
		else
			pStill->Precache();
	}
	// Spawn or Precache may have removed the entity, so the handle is asked once more.
	return hEntity.Get() != nullptr;
}

void CEntitySaveRestoreBlockHandler::InstallEntityTable(CSaveGameInfo *pInfo, int count)
{
	// Replacing the rows can move their storage, so row pointers taken from an earlier table no
	// longer hold.
	m_Table.assign(static_cast<size_t>(count), entitytable_t{});
	pInfo->SetEntityTable(m_Table.data(), count);
}
