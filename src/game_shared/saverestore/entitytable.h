// The entity table as the "Entities" block's header data: the row count, then
// one "ETABLE" record per row (ids, where each entity's data lies, class,
// global and model names). Both libraries write and read it alike.
#pragma once

class IRestore;
class ISave;
class CSaveGameInfo;

// Writes the record's table: its row count, then every row.
void WriteEntityTable(ISave *pSave);
// Reads rows into the record's installed table, in order; answers how many
// rows read whole, the table's row count when every row did.
int ReadEntityTableRows(IRestore *pRestore, CSaveGameInfo *pInfo);
