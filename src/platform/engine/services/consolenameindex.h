// CConsoleNameIndex: the console's entries by name without regard to case, so
// that a lookup costs the same however many entries the console holds. Each
// name keeps its entries in the console list's order (the most recently
// registered first); entries whose names hash alike share a bucket and are
// told apart by their names.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class ConCommandBase;

class CConsoleNameIndex
{
public:
	using Entries = std::vector<ConCommandBase *>;

	// A newly registered entry: first of its name, as at the head of the list.
	void Add(ConCommandBase *pEntry);
	// An entry unlinked from the list.
	void Remove(const ConCommandBase *pEntry);
	// The entries that may bear the name, in list order; each caller compares
	// the names. Null when none does.
	const Entries *Candidates(const char *pszName) const;

	// The hash every case of a name shares.
	static uint64_t HashName(const char *pszName);

private:
	std::unordered_map<uint64_t, Entries> m_Buckets;
};
