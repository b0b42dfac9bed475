/*
 * Describes the saved members of an entity table row once and uses that description both to write
 * the table and to read it back. The writer puts the row count first; the reader takes the count
 * from the save info, so that count and the table must be set before rows are read.
 */
#include "game_shared/saverestore/entitytable.h"

#include "game_shared/saverestore/savedfield.h"

#include <cstddef>
#include <iterator>

namespace
{
// The saved entries of a table row, "entitytable_t".
const fielddesc_t s_TableEntries[] = {
	DataDescSavedField(FIELD_INTEGER, "id", offsetof(entitytable_t, id)),
	DataDescSavedField(FIELD_INTEGER, "edictindex", offsetof(entitytable_t, edictindex)),
	DataDescSavedField(FIELD_INTEGER, "saveentityindex", offsetof(entitytable_t, saveentityindex)),
	DataDescSavedField(FIELD_INTEGER, "location", offsetof(entitytable_t, location)),
	DataDescSavedField(FIELD_INTEGER, "size", offsetof(entitytable_t, size)),
	DataDescSavedField(FIELD_INTEGER, "flags", offsetof(entitytable_t, flags)),
	DataDescSavedField(FIELD_STRING, "classname", offsetof(entitytable_t, classname)),
	DataDescSavedField(FIELD_STRING, "globalname", offsetof(entitytable_t, globalname)),
	DataDescSavedField(FIELD_VECTOR, "landmarkModelSpace", offsetof(entitytable_t, landmarkModelSpace)),
	DataDescSavedField(FIELD_STRING, "modelname", offsetof(entitytable_t, modelname)),
};
constexpr int TABLE_ENTRY_COUNT = static_cast<int>(std::size(s_TableEntries));
} // namespace

datadescmap_t *EntityTableDataDesc()
{
	// The map's entry pointer is not const, hence the cast; the array itself is const, so nothing
	// may write through the map.
	static datadescmap_t s_Map = {const_cast<fielddesc_t *>(s_TableEntries), TABLE_ENTRY_COUNT, "entitytable_t",
								  nullptr};
	return &s_Map;
}

void WriteEntityTable(ISave *pSave)
{
	CSaveGameInfo *pInfo = pSave->GetGameSaveInfo();
	const int count = pInfo->m_nEntities;
	pSave->WriteInt(&count);
	for (int i = 0; i < count; ++i)
		pSave->WriteFields("ETABLE", &pInfo->m_pTable[i], nullptr, s_TableEntries, TABLE_ENTRY_COUNT);
}

int ReadEntityTableRows(IRestore *pRestore, CSaveGameInfo *pInfo)
{
	for (int i = 0; i < pInfo->m_nEntities; ++i)
	{
		// Rows follow each other without an index, so reading cannot go on past a failed one.
		if (!pRestore->ReadFields("ETABLE", &pInfo->m_pTable[i], nullptr, s_TableEntries, TABLE_ENTRY_COUNT))
			return i;
	}
	return pInfo->m_nEntities;
}
