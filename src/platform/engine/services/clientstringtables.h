// CClientStringTables: the host's "QEngineClientStringTable001", the client's
// read-only copies of the server's string tables. The host's client side
// brings them up to date once per frame, in the server's order: new tables
// first (it announces each to the client library), then each table's new and
// changed strings, each told to the table's callback.
#pragma once

#include "interfaces/iqengineclientstringtable.h"

#include <memory>
#include <string>
#include <vector>

class CStringTableSet;

class CClientStringTables final : public IQEngineClientStringTable
{
public:
	CClientStringTables();
	~CClientStringTables();

	IQStringTable *FindTable(const char *pszTableName) const override;
	IQStringTable *GetTable(int nTableId) const override;
	int GetNumTables() const override { return static_cast<int>(m_Tables.size()); }
	bool SetStringChangedCallback(IQStringTable *pTable, void *pObject, StringTableChangedFn fn) override;

	// Copies what changed in the server's tables; the names of the tables
	// the client did not have yet, in the server's order.
	std::vector<std::string> Update(const CStringTableSet &server);
	// Forgets every table (the level ended).
	void Clear();

private:
	class CMirrorTable;

	CMirrorTable *Mirror(const IQStringTable *pTable) const;

	std::vector<std::unique_ptr<CMirrorTable>> m_Tables;
};

CClientStringTables &ClientStringTables();
