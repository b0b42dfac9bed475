/*
 * Owns the server's string tables and hands out plain pointers to them, which hold until
 * RemoveAllTables. A table's id is its position in m_Tables, so tables are only appended or all
 * dropped together.
 */
#include "engine/services/stringtableset.h"

#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

namespace
{
CStringTableSet g_NetworkStringTables;
}

CStringTableSet &NetworkStringTables()
{
	return g_NetworkStringTables;
}

IQStringTable *CStringTableSet::CreateStringTable(const char *pszTableName, int nMaxEntries)
{
	if (!pszTableName || !pszTableName[0])
	{
		Warning("CreateStringTable: a string table needs a name\n");
		return nullptr;
	}
	// Names are compared without case, so "Items" is refused once "items" exists.
	if (FindTable(pszTableName))
	{
		Warning("CreateStringTable: string table \"%s\" already exists\n", pszTableName);
		return nullptr;
	}
	if (nMaxEntries < 1 || nMaxEntries > MAX_TABLE_ENTRIES)
	{
		Warning("CreateStringTable: string table \"%s\" cannot hold %d entries (1 to %d)\n", pszTableName,
				nMaxEntries, MAX_TABLE_ENTRIES);
		return nullptr;
	}
	// The id is taken before the table is added, so the first gets 0. Each table is given the
	// address of m_nTick, which lets one SetTick reach them all.
	m_Tables.push_back(std::make_unique<CNetworkStringTable>(GetNumTables(), pszTableName, nMaxEntries, &m_nTick));
	return m_Tables.back().get();
}

IQStringTable *CStringTableSet::FindTable(const char *pszTableName) const
{
	for (const std::unique_ptr<CNetworkStringTable> &pTable : m_Tables)
	{
		if (pszTableName && Q_stricmp(pTable->GetTableName(), pszTableName) == 0)
			return pTable.get();
	}
	return nullptr;
}

IQStringTable *CStringTableSet::GetTable(int nTableId) const
{
	return Table(nTableId);
}

CNetworkStringTable *CStringTableSet::Table(int nTableId) const
{
	// A negative or too large id gives null.
	return nTableId >= 0 && nTableId < GetNumTables() ? m_Tables[nTableId].get() : nullptr;
}

PUBLISH_INTERFACE_OBJECT(CStringTableSet, IQEngineServerStringTable,
								  QENGINESERVERSTRINGTABLE_INTERFACE_VERSION, g_NetworkStringTables);
