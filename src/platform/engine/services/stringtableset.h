// CStringTableSet: the host's "QEngineServerStringTable001", the
// server's string tables of the running level, numbered in creation order.
#pragma once

#include "engine/services/networkstringtable.h"

#include <memory>
#include <vector>

class CStringTableSet : public IQEngineServerStringTable
{
public:
	IQStringTable *CreateStringTable(const char *pszTableName, int nMaxEntries) override;
	IQStringTable *FindTable(const char *pszTableName) const override;
	IQStringTable *GetTable(int nTableId) const override;
	int GetNumTables() const override { return static_cast<int>(m_Tables.size()); }

	// The tick that changes made from now on are stamped with.
	void SetTick(int nTick) { m_nTick = nTick; }
	CNetworkStringTable *Table(int nTableId) const;
	// Drops every table (at the end of a level).
	void RemoveAllTables() { m_Tables.clear(); }

private:
	// The largest table: string indices must stay below INVALID_STRING_INDEX.
	static constexpr int MAX_TABLE_ENTRIES = INVALID_STRING_INDEX;

	int m_nTick = 0;
	std::vector<std::unique_ptr<CNetworkStringTable>> m_Tables;
};

CStringTableSet &NetworkStringTables();
