// The entity table as the "Entities" block's header data: the row count, then
// one "ETABLE" record per row (ids, where each entity's data lies, class,
// global and model names). Both libraries write and read it alike.
#pragma once

#include "dlls/entities/base/entityflags.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savegamedata.h"

// The data description of a table row, "entitytable_t", without a base map.
datadescmap_t *EntityTableDataDesc();
// Writes the record's table: its row count, then every row.
void WriteEntityTable(ISave *pSave);
// Reads rows into the record's installed table, in order; answers how many
// rows read whole, the table's row count when every row did.
int ReadEntityTableRows(IRestore *pRestore, CSaveGameInfo *pInfo);

// Writes the entity of a table row where the writer stands, as the save's
// current entity, and records where its data lies. Answers the entity written,
// or null (the row's size 0) when the row's entity is gone or is never saved.
template <typename Entity = CBaseEntity> Entity *WriteRowEntity(ISave *pSave, entitytable_t &row)
{
	row.location = pSave->GetWritePos();
	row.size = 0;
	Entity *pEntity = row.entityhandle.Get();
	if (!pEntity || (pEntity->ObjectCaps() & FCAP_NOT_SAVED))
		return nullptr;
	CSaveGameInfo *pInfo = pSave->GetGameSaveInfo();
	pInfo->m_pCurrentEntity = pEntity;
	pEntity->Save(*pSave);
	pInfo->m_pCurrentEntity = nullptr;
	row.size = pSave->GetWritePos() - row.location;
	return pEntity;
}
