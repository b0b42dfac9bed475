/*
 * Gives each name of one resource kind a stable index. Lookups use the name's uniform form, while
 * the entry keeps the spelling it was first added with. Entries are only appended, so an index
 * holds until Clear.
 */
#include "engine/services/precachetable.h"

#include "engine/level/resourcename.h"
#include "ostrum0/dbg.h"

CPrecacheTable::CPrecacheTable(const char *pszKind, int nMaxEntries) : m_pszKind(pszKind), m_nMaxEntries(nMaxEntries)
{
	Clear();
}

int CPrecacheTable::Add(const char *pszName, bool bPreload)
{
	if (!pszName || !pszName[0])
		return -1;
	std::string key = UniformResourceName(pszName);
	auto it = m_Index.find(key);
	if (it != m_Index.end())
	{
		m_Entries[it->second].m_bPreload |= bPreload;
		return it->second;
	}
	// Count() includes entry 0, so a table made for 4 entries takes 3 names.
	if (Count() >= m_nMaxEntries)
	{
		Warning("Precache of %s \"%s\" refused: the table of %d entries is full\n", m_pszKind, pszName, m_nMaxEntries);
		return -1;
	}
	int nIndex = Count();
	m_Entries.push_back({pszName, bPreload});
	m_Index.emplace(std::move(key), nIndex);
	return nIndex;
}

int CPrecacheTable::Find(const char *pszName) const
{
	if (!pszName || !pszName[0])
		return -1;
	auto it = m_Index.find(UniformResourceName(pszName));
	return it == m_Index.end() ? -1 : it->second;
}

const char *CPrecacheTable::Name(int nIndex) const
{
	return nIndex >= 1 && nIndex < Count() ? m_Entries[nIndex].m_Name.c_str() : nullptr;
}

bool CPrecacheTable::IsPreloaded(int nIndex) const
{
	return nIndex >= 1 && nIndex < Count() && m_Entries[nIndex].m_bPreload;
}

void CPrecacheTable::Clear()
{
	// Entry 0 is put back at once, so that the first name added gets index 1.
	m_Entries.assign(1, Entry{"", false});
	m_Index.clear();
}
