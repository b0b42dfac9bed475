/*
 * Stores entries in registration order and finds them by name through a string table that holds
 * each entry's position, or by number through a linear scan. Shared and private registration both
 * end in AddEntry, which keeps table and vector in step and raises the highest number. A returned
 * entry pointer is good only until the next addition or Free, since the vector may move its
 * storage.
 */
#include "game_shared/animation/namednumberregistry.h"

#include "ostrum0/dbg.h"

#include <algorithm>

void CNamedNumberRegistry::EnsureNameTable()
{
	if (m_bNamesReady)
		return;
	m_Names.Init();
	m_bNamesReady = true;
}

// The scan starts from 0, so an empty registry, or one holding only negative numbers, ends with a
// highest of 0.
void CNamedNumberRegistry::ResetHighest()
{
	m_nHighest = 0;
	for (const Entry_t &entry : m_Entries)
		m_nHighest = std::max(m_nHighest, entry.m_nNumber);
}

void CNamedNumberRegistry::Free()
{
	m_Names.Clear();
	m_bNamesReady = false;
	m_Entries.clear();
	m_Entries.shrink_to_fit();
	m_nHighest = 0;
	++m_nVersion;
}

const CNamedNumberRegistry::Entry_t *CNamedNumberRegistry::AddEntry(const char *pszName, int nNumber, bool bPrivate,
																	  int nType)
{
	if (!pszName)
		return nullptr;
	if (Count() >= MAX_ENTRIES)
	{
		Warning("The %s registry is full at %d entries: \"%s\" not added\n", m_pszKind, MAX_ENTRIES, pszName);
		return nullptr;
	}
	EnsureNameTable();
	// The name is stored with the position its entry is about to take, so the push below has to
	// follow before anything else is added.
	const unsigned short nKey = m_Names.Add(pszName, Count());
	if (nKey == CStringIndexRegistry::INVALID_ENTRY)
		return nullptr;
	m_Entries.push_back({nNumber, nType, nKey, static_cast<unsigned char>(bPrivate ? 1 : 0)});
	if (nNumber > m_nHighest)
		m_nHighest = nNumber;
	return &m_Entries.back();
}

bool CNamedNumberRegistry::RegisterShared(const char *pszName, int nNumber, int nType)
{
	if (FindByName(pszName) || FindByNumber(nNumber))
		return false;
	return AddEntry(pszName, nNumber, false, nType) != nullptr;
}

int CNamedNumberRegistry::RegisterPrivate(const char *pszName, int nType)
{
	if (const Entry_t *pEntry = FindByName(pszName))
	{
		if (pEntry->m_nPrivate)
			return pEntry->m_nNumber;
		Warning("***\nShared<->Private %s collision!\n***\n", m_pszKind);
		return -1;
	}
	// With a highest number of 41 a new name gets 42, and AddEntry raises the highest to 42 for
	// the next one.
	const Entry_t *pEntry = AddEntry(pszName, m_nHighest + 1, true, nType);
	return pEntry ? pEntry->m_nNumber : -1;
}

const CNamedNumberRegistry::Entry_t *CNamedNumberRegistry::FindByName(const char *pszName)
{
	if (!pszName || !m_bNamesReady)
		return nullptr;
	const int nPosition = m_Names.GetIndex(pszName);
	if (nPosition < 0 || nPosition >= Count())
		return nullptr;
	return &m_Entries[nPosition];
}

const CNamedNumberRegistry::Entry_t *CNamedNumberRegistry::FindByNumber(int nNumber) const
{
	for (const Entry_t &entry : m_Entries)
	{
		if (entry.m_nNumber == nNumber)
			return &entry;
	}
	return nullptr;
}

int CNamedNumberRegistry::NumberForName(const char *pszName)
{
	const Entry_t *pEntry = FindByName(pszName);
	return pEntry ? pEntry->m_nNumber : -1;
}

const char *CNamedNumberRegistry::NameForNumber(int nNumber) const
{
	const Entry_t *pEntry = FindByNumber(nNumber);
	return pEntry ? m_Names.GetStringByIndex(pEntry->m_nNameKey) : nullptr;
}
