/*
 * Saves and restores the client's entity table and the client-only entities behind its rows. On
 * saving, PreSave fills m_Table, Save writes the entities and puts class names into their rows,
 * and WriteSaveHeaders then writes the finished table. On loading, ReadRestoreHeaders reads and
 * checks the table, Restore recreates entities from it, and FinishRestore notifies them. The
 * save's game information points into m_Table, so the vector must not be resized between these
 * steps. A refused load releases what it created, and later steps do nothing until PreRestore
 * resets the state.
 */
#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/saverestore/restoredentities.h"
#include "cl_dll/hud/hudmanager.h"
#include "game_shared/gamesystem.h"
#include "game_shared/saverestore/entitytable.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/restore.h"
#include "ostrum0/dbg.h"

namespace
{
CEntitySaveRestoreBlockHandler g_EntitySaveRestoreBlockHandler;

// The smallest "ETABLE" record: its header and its field count.
constexpr int MIN_TABLE_ROW_BYTES = 8;

bool TakesPartInSaves(C_BaseEntity *pEntity)
{
	return (pEntity->ObjectCaps() & FCAP_SAVE_CLIENT_ONLY) != 0;
}

// The size of the data a reader reads; 0 when it is not the save code's reader.
int BufferSizeOf(IRestore *pRestore)
{
	const auto *pReader = dynamic_cast<CRestore *>(pRestore);
	const CSaveGameData *pData = pReader ? pReader->GetSaveData() : nullptr;
	return pData ? pData->m_nBufferSize : 0;
}

// Whether the row's data lies inside a buffer of that size.
bool RowDataFits(const entitytable_t &row, int nBufferSize)
{
	// Widening before the addition keeps a sum such as 2147483647 + 10 from overflowing an int and
	// slipping under the limit.
	return row.location >= 0 && row.size >= 0 &&
		   static_cast<long long>(row.location) + row.size <= static_cast<long long>(nBufferSize);
}
} // namespace

CEntitySaveRestoreBlockHandler &EntitySaveRestoreBlockHandler()
{
	return g_EntitySaveRestoreBlockHandler;
}

ISaveRestoreBlockHandler *GetEntitySaveRestoreBlockHandler()
{
	return &g_EntitySaveRestoreBlockHandler;
}

void AddEntityToSaveTable(C_BaseEntity *pEntity, CSaveGameData *pSaveData, int &nRow)
{
	CSaveGameInfo &info = pSaveData->m_GameInfo;
	// During PreSave's walk m_nEntities still holds the table's capacity, so this keeps a surplus
	// entity from being written past the end.
	if (nRow < 0 || nRow >= info.m_nEntities)
		return;
	// The table's rows start cleared: no data, flags, names or landmark.
	entitytable_t &row = info.m_pTable[nRow];
	row.id = nRow;
	row.saveentityindex = pEntity ? pEntity->entindex() : -1;
	row.entityhandle = pEntity;
	row.modelname = pEntity ? pEntity->m_ModelName : STRING_NONE;
	++nRow;
}

bool RestoreClientEntity(C_BaseEntity *pEntity, IRestore *pRestore, bool *pbReadWhole)
{
	// Taken before the restore because the entity may be removed while it reads its data;
	// afterwards only the handle can tell.
	const CBaseEntityHandle handle = pEntity;
	CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
	int result = 0;
	{
		CScopedCacheLock lock;
		pInfo->m_pCurrentEntity = pEntity;
		result = pEntity->Restore(*pRestore);
		pInfo->m_pCurrentEntity = nullptr;
	}
	if (pbReadWhole)
		*pbReadWhole = result != 0;
	return handle.Get() != nullptr;
}

template <typename Fn> void CEntitySaveRestoreBlockHandler::ForEachSavedEntity(Fn fn)
{
	CClientEntityList &list = ClientEntityList();
	const int highest = list.GetHighestEntityIndex();
	for (int index = 0; index <= highest; ++index)
	{
		if (C_BaseEntity *pEntity = list.GetBaseEntity(index))
			fn(pEntity);
	}
	const CClientEntityList::BaseEntityList_t &entities = list.BaseEntities();
	for (unsigned short i = entities.Head(); i != entities.InvalidIndex(); i = entities.Next(i))
	{
		C_BaseEntity *pEntity = entities[i];
		// Entities with an index of 0 or above belong to the loop before this one; taking them
		// here as well would give them a second row.
		if (pEntity->entindex() < 0 && TakesPartInSaves(pEntity))
			fn(pEntity);
	}
}

void CEntitySaveRestoreBlockHandler::PreSave(CSaveGameData *pSaveData)
{
	GameSystems_OnSave();
	m_SaveUtils.PreSave();
	// Bone access is opened for the OnSave calls alone; the push and the pop must stay paired.
	CBoneAccess::PushBoneAccess(true, true);
	ForEachSavedEntity([](C_BaseEntity *pEntity) { pEntity->OnSave(); });
	CBoneAccess::PopBoneAccess();

	m_Table.assign(static_cast<size_t>(ClientEntityList().NumberOfEntities(true)), entitytable_t{});
	CSaveGameInfo &info = pSaveData->m_GameInfo;
	info.SetEntityTable(m_Table.data(), static_cast<int>(m_Table.size()));
	int nRow = 0;
	ForEachSavedEntity([&](C_BaseEntity *pEntity) { AddEntityToSaveTable(pEntity, pSaveData, nRow); });
	// Lowers the count from capacity to rows in use: with room for 10 and 7 entities added, rows 0
	// to 6 are filled and the count becomes 7.
	info.m_nEntities = nRow;
}

void CEntitySaveRestoreBlockHandler::Save(ISave *pSave)
{
	CSaveGameInfo *pInfo = pSave->GetGameSaveInfo();
	for (int i = 0; i < pInfo->m_nEntities; ++i)
	{
		// Restore passes over rows without a class name, so this assignment decides which entities
		// can come back. It has to happen before WriteSaveHeaders writes the rows.
		if (C_BaseEntity *pEntity = WriteRowEntity(pSave, pInfo->m_pTable[i]))
			pInfo->m_pTable[i].classname = POOLED_STRING(pEntity->m_pszClassnameText);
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

void CEntitySaveRestoreBlockHandler::PreRestore()
{
	m_bAbandoned = false;
	m_bRestoredRows = false;
	// Only the handles are forgotten; entities left from an earlier restore are not released.
	m_Created.clear();
	m_pRestoreInfo = nullptr;
}

void CEntitySaveRestoreBlockHandler::AbandonRestore(const char *pszReason)
{
	if (!m_bAbandoned)
		Warning("Client restore abandoned: %s\n", pszReason);
	m_bAbandoned = true;
	m_bRestoredRows = false;
	for (const EHANDLE &handle : m_Created)
	{
		if (C_BaseEntity *pEntity = handle.Get())
			pEntity->Release();
	}
	m_Created.clear();
	// RestoreRow has already queued finished entities for the partition update; released ones must
	// not wait there.
	ClearRestoredEntities();
	if (m_pRestoreInfo)
		m_pRestoreInfo->SetEntityTable(nullptr, 0);
	m_Table.clear();
}

void CEntitySaveRestoreBlockHandler::ReadRestoreHeaders(IRestore *pRestore)
{
	CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
	m_pRestoreInfo = pInfo;
	const int nBufferSize = BufferSizeOf(pRestore);
	// Lets the row count be bounded before any table is allocated: with 100 bytes left, 12 rows
	// need at least 96 and pass, while 13 need 104 and are refused.
	const int nLeft = nBufferSize - pRestore->GetReadPos();
	const int count = pRestore->ReadInt();
	// Every row takes bytes of the block, and no level holds more entities than
	// the entity list has slots.
	if (count < 0 || count > NUM_ENT_ENTRIES || static_cast<long long>(count) * MIN_TABLE_ROW_BYTES > nLeft)
	{
		AbandonRestore("the entity table's row count does not fit the save");
		return;
	}
	m_Table.assign(static_cast<size_t>(count), entitytable_t{});
	pInfo->SetEntityTable(m_Table.data(), count);
	if (ReadEntityTableRows(pRestore, pInfo) < count)
	{
		AbandonRestore("the entity table is cut short");
		return;
	}
	// All rows are checked before Restore creates its first entity, so a bad last row is refused
	// while there is nothing to undo.
	for (const entitytable_t &row : m_Table)
	{
		if (!RowDataFits(row, nBufferSize))
		{
			AbandonRestore("an entity's data lies outside the save");
			return;
		}
	}
}

bool CEntitySaveRestoreBlockHandler::RestoreRow(IRestore *pRestore, entitytable_t &row)
{
	const char *pszClassname = STRING(row.classname);
	C_BaseEntity *pEntity = C_BaseEntity::CreateEntityByName(pszClassname);
	// True means that the restore may go on: a class the client cannot create costs only its own
	// row.
	if (!pEntity)
		return true;
	// Save takes the row's class name from this field, so an entity whose constructor left it
	// unset would otherwise have no name in the next save.
	if (!pEntity->m_pszClassnameText)
		pEntity->SetClassnameText(pszClassname);
	if (!pEntity->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY))
	{
		pEntity->Release();
		return true;
	}
	// Listed before its data is read, so that AbandonRestore can release it when the read fails.
	m_Created.emplace_back(pEntity);
	pRestore->SetReadPos(row.location);
	bool bReadWhole = false;
	const bool bExists = RestoreClientEntity(pEntity, pRestore, &bReadWhole);
	// Reading must end inside the row: at location 1000 with size 200, position 1200 passes and
	// 1201 abandons the restore. This is tested before bExists, so bad data counts even when the
	// entity has gone.
	if (!bReadWhole || pRestore->GetReadPos() > row.location + row.size)
	{
		AbandonRestore("an entity's data does not read back");
		return false;
	}
	if (!bExists)
		return true;
	// The save keeps the entity's absolute placement; a client-only entity has no
	// parent, so its local placement is the same, else its next frame would put
	// it back at the world's origin.
	const Vector origin = pEntity->GetAbsOrigin();
	const QAngle angles = pEntity->GetAbsAngles();
	pEntity->SetLocalOrigin(origin);
	pEntity->SetLocalAngles(angles);
	row.entityhandle = pEntity;
	AddRestoredEntity(pEntity);
	return true;
}

void CEntitySaveRestoreBlockHandler::Restore(IRestore *pRestore, bool)
{
	if (m_bAbandoned)
		return;
	CSaveGameInfo *pInfo = pRestore->GetGameSaveInfo();
	m_pRestoreInfo = pInfo;
	// A level transition carries no client-only entities.
	const bool bTransition = pInfo->fUseLandmark != 0;
	for (int i = 0; i < pInfo->m_nEntities; ++i)
	{
		entitytable_t &row = pInfo->m_pTable[i];
		// A row skipped below keeps this empty handle and so refers to no entity.
		row.entityhandle = EHANDLE();
		if (row.classname == STRING_NONE || row.size == 0 || bTransition)
			continue;
		if (!RestoreRow(pRestore, row))
			return;
	}
	// A level transition gets here too, so FinishRestore still notifies the game systems and
	// resets the HUD, with no entities to finish.
	m_bRestoredRows = true;
}

void CEntitySaveRestoreBlockHandler::FinishRestore()
{
	if (!m_bRestoredRows)
		return;
	m_bRestoredRows = false;
	for (const EHANDLE &handle : m_Created)
	{
		// An earlier entity's OnRestore may have removed this one, so each handle is resolved just
		// before use.
		if (C_BaseEntity *pEntity = handle.Get())
			pEntity->OnRestore();
	}
	m_Created.clear();
	GameSystems_OnRestore();
	gHUD.ResetHud();
}
