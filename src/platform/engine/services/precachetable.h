// CPrecacheTable: the names of one kind of resource (models, decals, sounds,
// generic files) the server has asked the engine to keep ready, each under a
// fixed index for the rest of the level. Index 0 stands for "none".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class CPrecacheTable
{
public:
	CPrecacheTable(const char *pszKind, int nMaxEntries);

	// The name's index, added when new; -1 for a null or empty name or, with a
	// warning, a full table.
	int Add(const char *pszName, bool bPreload);
	// -1 when the name was not added.
	int Find(const char *pszName) const;
	// Null outside 1 .. Count()-1.
	const char *Name(int nIndex) const;
	bool IsPreloaded(int nIndex) const;
	// Entries including the reserved index 0.
	int Count() const { return static_cast<int>(m_Entries.size()); }
	void Clear();

private:
	struct Entry
	{
		std::string m_Name;
		bool m_bPreload;
	};

	const char *m_pszKind;
	int m_nMaxEntries;
	std::vector<Entry> m_Entries;
	// Names made uniform (lower case, '/' separators) to their indices.
	std::unordered_map<std::string, int> m_Index;
};
