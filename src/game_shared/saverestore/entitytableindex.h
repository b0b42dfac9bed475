// CEntityTableIndex: finds rows of a save's entity table by entity or by id in
// constant time, so that converting entity references never scans the table.
// Built on first use and again whenever another table is installed; the rows'
// ids and handles must not change while one reader or writer uses it.
#pragma once

#include "game_shared/sharedclassnames.h"

#include <unordered_map>

struct entitytable_t;

class CEntityTableIndex
{
public:
	// The first row whose handle resolves to the entity; -1 when none.
	int RowOfEntity(const entitytable_t *pTable, int nRows, const CBaseEntity *pEntity);
	// The first row with the id; -1 when none.
	int RowOfId(const entitytable_t *pTable, int nRows, int id);

private:
	void Rebuild(const entitytable_t *pTable, int nRows);

	const entitytable_t *m_pTable = nullptr;
	int m_nRows = -1;
	std::unordered_map<const CBaseEntity *, int> m_RowByEntity;
	std::unordered_map<int, int> m_RowById;
};
