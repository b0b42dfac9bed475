// CNetworkStringTable: one string table of the engine. Every change to a string
// or its user data is stamped with the tick it happened in, so the client side
// can take what changed since it last looked.
#pragma once

#include "interfaces/iqstringtable.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CNetworkStringTable final : public IQStringTable
{
public:
	// pnCurrentTick: the container's tick, read when a change is stamped.
	CNetworkStringTable(int nTableId, const char *pszName, int nMaxEntries, const int *pnCurrentTick);

	const char *GetTableName() const override { return m_Name.c_str(); }
	int GetTableId() const override { return m_nTableId; }
	int GetNumStrings() const override { return static_cast<int>(m_Strings.size()); }
	int GetMaxStrings() const override { return m_nMaxEntries; }
	int AddString(const char *pszString, int nUserDataLength = 0, const void *pUserData = nullptr) override;
	const char *GetString(int nIndex) const override;
	void SetStringUserData(int nIndex, int nUserDataLength, const void *pUserData) override;
	const void *GetStringUserData(int nIndex, int *pLength) const override;
	int FindStringIndex(const char *pszString) const override;

	// The tick of the table's last change; -1 before any.
	int LastChangedTick() const { return m_nLastChangedTick; }
	// The indices of the strings added or changed after the tick, in index order.
	std::vector<int> ChangedSince(int nTick) const;

private:
	struct Entry
	{
		std::string m_String;
		std::vector<uint8_t> m_UserData;
		int m_nChangedTick;
	};

	bool IsValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetNumStrings(); }
	void MarkChanged(Entry &entry);

	int m_nTableId;
	std::string m_Name;
	int m_nMaxEntries;
	const int *m_pnCurrentTick;
	int m_nLastChangedTick = -1;
	std::vector<Entry> m_Strings;
	std::unordered_map<std::string, int> m_Index;
};
