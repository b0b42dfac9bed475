/*
 * Finds table rows through two hash maps, one by entity and one by id, which each lookup first
 * brings up to date with the table it is given.
 */
#include "game_shared/saverestore/entitytableindex.h"

#include "game_shared/saverestore/savegamedata.h"

void CEntityTableIndex::Rebuild(const entitytable_t *pTable, int nRows)
{
	if (pTable == m_pTable && nRows == m_nRows)
		return;
	m_pTable = pTable;
	m_nRows = nRows;
	m_RowByEntity.clear();
	m_RowById.clear();
	for (int row = 0; row < nRows; ++row)
	{
		// try_emplace keeps the entry already there, so if rows 2 and 5 share an id, row 2 is
		// answered.
		m_RowById.try_emplace(pTable[row].id, row);
		if (const CBaseEntity *pEntity = pTable[row].entityhandle.Get())
			m_RowByEntity.try_emplace(pEntity, row);
	}
}

int CEntityTableIndex::RowOfEntity(const entitytable_t *pTable, int nRows, const CBaseEntity *pEntity)
{
	Rebuild(pTable, nRows);
	const auto it = m_RowByEntity.find(pEntity);
	return it != m_RowByEntity.end() ? it->second : -1;
}

int CEntityTableIndex::RowOfId(const entitytable_t *pTable, int nRows, int id)
{
	Rebuild(pTable, nRows);
	const auto it = m_RowById.find(id);
	return it != m_RowById.end() ? it->second : -1;
}
