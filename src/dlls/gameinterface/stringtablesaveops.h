// Save operations for a member that holds an index into a network string table
// (an in-world screen's panel name): saved as the string, since indices are
// only valid for one level, and added to the table again on restore.
#pragma once

#include "game_shared/saverestore/saverestoreops.h"

class IQStringTable;

// The operations bound to the "QguiScreen" table.
ISaveRestoreOps *GetQguiScreenStringOps();
// Binds the operations to the table; the server's string-table creation does it.
void SetQguiScreenStringOpsTable(IQStringTable *pTable);
// The table the operations are bound to; null before the server has one.
IQStringTable *GetQguiScreenStringOpsTable();
