/*
 * Attaches an entity table to the game information and blanks its rows, with -1 for unset ids and
 * indices; the rows are kept by pointer, not copied.
 */
#include "game_shared/saverestore/savegamedata.h"

void CSaveGameInfo::SetEntityTable(entitytable_t *pTable, int count)
{
	m_pTable = pTable;
	m_nEntities = count;
	for (int i = 0; i < count; ++i)
	{
		entitytable_t &row = pTable[i];
		row.id = -1;
		row.edictindex = -1;
		row.saveentityindex = -1;
		row.restoreindex = -1;
		row.entityhandle = EHANDLE();
		row.location = 0;
		row.size = 0;
		row.flags = 0;
		row.classname = STRING_NONE;
		row.globalname = STRING_NONE;
		row.landmarkModelSpace = Vector(0.0f, 0.0f, 0.0f);
		row.modelname = STRING_NONE;
	}
}
