/*
 * Keeps the client's own copy of each server string table. The host calls Update with the server's
 * set: it makes a mirror for each table not yet copied, then has every mirror pull new strings and
 * changed user data from its source and tell the callback set for it. Clients reach the mirrors by
 * name or id, and their write calls only warn. A table's id is its position in m_Tables, which
 * holds because tables are only appended until Clear.
 */
#include "engine/services/clientstringtables.h"

#include "engine/services/networkstringtable.h"
#include "engine/services/stringtableset.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
// The client's copies take no stamps of their own.
constexpr int MIRROR_TICK = 0;
} // namespace

// One copy: the client reads it; only the host's update writes it.
class CClientStringTables::CMirrorTable final : public IQStringTable
{
public:
	CMirrorTable(int nTableId, const char *pszName, int nMaxEntries)
		: m_Copy(nTableId, pszName, nMaxEntries, &MIRROR_TICK)
	{
	}

	const char *GetTableName() const override { return m_Copy.GetTableName(); }
	int GetTableId() const override { return m_Copy.GetTableId(); }
	int GetNumStrings() const override { return m_Copy.GetNumStrings(); }
	int GetMaxStrings() const override { return m_Copy.GetMaxStrings(); }
	int AddString(const char *pszString, int, const void *) override
	{
		Warning("String table %s: the client cannot add \"%s\"; the server's table is the source\n", GetTableName(),
				pszString ? pszString : "");
		return INVALID_STRING_INDEX;
	}
	const char *GetString(int nIndex) const override { return m_Copy.GetString(nIndex); }
	void SetStringUserData(int nIndex, int, const void *) override
	{
		Warning("String table %s: the client cannot change string %d; the server's table is the source\n",
				GetTableName(), nIndex);
	}
	const void *GetStringUserData(int nIndex, int *pLength) const override
	{
		return m_Copy.GetStringUserData(nIndex, pLength);
	}
	int FindStringIndex(const char *pszString) const override { return m_Copy.FindStringIndex(pszString); }

	// Takes the server table's new strings and changed user data, telling the callback of each.
	void Update(const IQStringTable &source)
	{
		// Strings are matched by index: with 3 strings here and 5 in the source, 0 to 2 are
		// compared by user data, and 3 and 4 are added. Each added string must therefore get the
		// next index.
		for (int nIndex = 0; nIndex < source.GetNumStrings(); ++nIndex)
		{
			int nLength = 0;
			const void *pData = source.GetStringUserData(nIndex, &nLength);
			const bool bNew = nIndex >= m_Copy.GetNumStrings();
			if (bNew)
				m_Copy.AddString(source.GetString(nIndex));
			else if (!UserDataDiffers(nIndex, pData, nLength))
				continue;
			m_Copy.SetStringUserData(nIndex, nLength, pData);
			// The callback runs once string and data are both stored, and gets the mirror's own
			// pointers. Strings at higher indices may not have arrived yet.
			if (m_fnChanged)
				m_fnChanged(m_pObject, this, nIndex, m_Copy.GetString(nIndex), m_Copy.GetStringUserData(nIndex, nullptr));
		}
	}

	void SetCallback(void *pObject, StringTableChangedFn fn)
	{
		m_pObject = pObject;
		m_fnChanged = fn;
	}

private:
	bool UserDataDiffers(int nIndex, const void *pData, int nLength) const
	{
		int nOwnLength = 0;
		const void *pOwn = m_Copy.GetStringUserData(nIndex, &nOwnLength);
		return nOwnLength != nLength || (nLength > 0 && memcmp(pOwn, pData, static_cast<size_t>(nLength)) != 0);
	}

	CNetworkStringTable m_Copy;
	void *m_pObject = nullptr;
	StringTableChangedFn m_fnChanged = nullptr;
};

// Defined here, where CMirrorTable is complete, because the unique_ptr elements must be able to
// delete it.
CClientStringTables::CClientStringTables() = default;
CClientStringTables::~CClientStringTables() = default;

namespace
{
CClientStringTables g_ClientStringTables;
}

PUBLISH_INTERFACE_OBJECT(CClientStringTables, IQEngineClientStringTable,
								  QENGINECLIENTSTRINGTABLE_INTERFACE_VERSION, g_ClientStringTables);

CClientStringTables &ClientStringTables()
{
	return g_ClientStringTables;
}

// Destroys the mirrors with their callbacks, so table pointers handed out earlier dangle. The next
// Update starts again from id 0.
void CClientStringTables::Clear()
{
	m_Tables.clear();
}

IQStringTable *CClientStringTables::FindTable(const char *pszTableName) const
{
	if (!pszTableName)
		return nullptr;
	for (const auto &pTable : m_Tables)
	{
		if (Q_stricmp(pTable->GetTableName(), pszTableName) == 0)
			return pTable.get();
	}
	return nullptr;
}

IQStringTable *CClientStringTables::GetTable(int nTableId) const
{
	return nTableId >= 0 && nTableId < GetNumTables() ? m_Tables[nTableId].get() : nullptr;
}

// Compares addresses instead of casting, so null or a table that is not one of the mirrors gives
// null.
CClientStringTables::CMirrorTable *CClientStringTables::Mirror(const IQStringTable *pTable) const
{
	for (const auto &pMirror : m_Tables)
	{
		if (pMirror.get() == pTable)
			return pMirror.get();
	}
	return nullptr;
}

bool CClientStringTables::SetStringChangedCallback(IQStringTable *pTable, void *pObject, StringTableChangedFn fn)
{
	CMirrorTable *pMirror = Mirror(pTable);
	if (!pMirror)
		return false;
	// Each mirror has one callback, so this replaces the last one; strings already copied are not
	// reported to it.
	pMirror->SetCallback(pObject, fn);
	return true;
}

std::vector<std::string> CClientStringTables::Update(const CStringTableSet &server)
{
	std::vector<std::string> added;
	// The missing mirrors are made before strings are copied, so a callback can already find the
	// new tables. With 3 mirrors and 5 server tables, ids 3 and 4 are made.
	for (int nTableId = GetNumTables(); nTableId < server.GetNumTables(); ++nTableId)
	{
		const IQStringTable *pSource = server.GetTable(nTableId);
		m_Tables.push_back(std::make_unique<CMirrorTable>(nTableId, pSource->GetTableName(), pSource->GetMaxStrings()));
		added.emplace_back(pSource->GetTableName());
	}
	for (int nTableId = 0; nTableId < GetNumTables(); ++nTableId)
	{
		if (const IQStringTable *pSource = server.GetTable(nTableId))
			m_Tables[nTableId]->Update(*pSource);
	}
	return added;
}
