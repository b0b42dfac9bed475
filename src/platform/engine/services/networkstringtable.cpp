/*
 * Keeps strings in the order they were added, with a map from string to index; none is removed, so
 * an index stays good for the table's life. Additions and user data changes go through
 * MarkChanged, which stamps the entry and the table with the current tick, and ChangedSince picks
 * entries by that stamp.
 */
#include "engine/services/networkstringtable.h"

CNetworkStringTable::CNetworkStringTable(int nTableId, const char *pszName, int nMaxEntries, const int *pnCurrentTick)
	: m_nTableId(nTableId), m_Name(pszName), m_nMaxEntries(nMaxEntries), m_pnCurrentTick(pnCurrentTick)
{
}

void CNetworkStringTable::MarkChanged(Entry &entry)
{
	entry.m_nChangedTick = *m_pnCurrentTick;
	m_nLastChangedTick = *m_pnCurrentTick;
}

int CNetworkStringTable::AddString(const char *pszString, int nUserDataLength, const void *pUserData)
{
	if (!pszString)
		return INVALID_STRING_INDEX;
	auto it = m_Index.find(pszString);
	int nIndex = it != m_Index.end() ? it->second : GetNumStrings();
	if (it == m_Index.end())
	{
		// A full table refuses new strings only; one it already holds still gets its index and new
		// user data.
		if (GetNumStrings() >= m_nMaxEntries)
			return INVALID_STRING_INDEX;
		// nIndex is the count before the push, hence this entry's index; MarkChanged replaces the
		// 0 tick.
		m_Strings.push_back({pszString, {}, 0});
		m_Index.emplace(pszString, nIndex);
		MarkChanged(m_Strings.back());
	}
	// Adding a known string without data leaves the data it has.
	if (nUserDataLength > 0 && pUserData)
		SetStringUserData(nIndex, nUserDataLength, pUserData);
	return nIndex;
}

const char *CNetworkStringTable::GetString(int nIndex) const
{
	return IsValidIndex(nIndex) ? m_Strings[nIndex].m_String.c_str() : nullptr;
}

void CNetworkStringTable::SetStringUserData(int nIndex, int nUserDataLength, const void *pUserData)
{
	if (!IsValidIndex(nIndex))
		return;
	Entry &entry = m_Strings[nIndex];
	std::vector<uint8_t> userData;
	if (nUserDataLength > 0 && pUserData)
	{
		const uint8_t *pBytes = static_cast<const uint8_t *>(pUserData);
		userData.assign(pBytes, pBytes + nUserDataLength);
	}
	// Equal bytes leave the stamp alone, so setting the same data again is not reported as a
	// change.
	if (userData != entry.m_UserData)
	{
		entry.m_UserData = std::move(userData);
		MarkChanged(entry);
	}
}

const void *CNetworkStringTable::GetStringUserData(int nIndex, int *pLength) const
{
	const std::vector<uint8_t> *pData = IsValidIndex(nIndex) ? &m_Strings[nIndex].m_UserData : nullptr;
	bool bHasData = pData && !pData->empty();
	if (pLength)
		*pLength = bHasData ? static_cast<int>(pData->size()) : 0;
	return bHasData ? pData->data() : nullptr;
}

int CNetworkStringTable::FindStringIndex(const char *pszString) const
{
	auto it = pszString ? m_Index.find(pszString) : m_Index.end();
	return it == m_Index.end() ? INVALID_STRING_INDEX : it->second;
}

std::vector<int> CNetworkStringTable::ChangedSince(int nTick) const
{
	std::vector<int> changed;
	for (int nIndex = 0; nIndex < GetNumStrings(); ++nIndex)
	{
		// An entry stamped 7 is reported for tick 6 but not for 7.
		if (m_Strings[nIndex].m_nChangedTick > nTick)
			changed.push_back(nIndex);
	}
	return changed;
}
