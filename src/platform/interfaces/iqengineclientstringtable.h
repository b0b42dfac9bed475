// IQEngineClientStringTable, "QEngineClientStringTable001": the client's
// copies of the server's string tables. The client reads them; the engine
// brings them up to date from the server's and tells a table's callback of
// every string that arrived or whose user data changed.
#pragma once

#include "interfaces/iqstringtable.h"

#define QENGINECLIENTSTRINGTABLE_INTERFACE_VERSION "QEngineClientStringTable001"

// Told of one string of the table that arrived or changed: its index, text and
// user data (null when it has none).
using StringTableChangedFn = void (*)(void *pObject, IQStringTable *pTable, int nStringIndex,
									  const char *pszString, const void *pUserData);

class IQEngineClientStringTable
{
public:
	// Tables by name (without regard to case) or by id; null when absent.
	virtual IQStringTable *FindTable(const char *pszTableName) const = 0;
	virtual IQStringTable *GetTable(int nTableId) const = 0;
	virtual int GetNumTables() const = 0;
	// Installs the table's one callback (null removes it); false for a table
	// that is not one of this service's.
	virtual bool SetStringChangedCallback(IQStringTable *pTable, void *pObject, StringTableChangedFn fn) = 0;

protected:
	~IQEngineClientStringTable() = default;
};
