/*
 * Files console entries in buckets keyed by a hash of the lower-cased name, leaving the exact name
 * comparison to the caller.
 */
#include "engine/services/consolenameindex.h"

#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr uint64_t NAME_HASH_OFFSET = 14695981039346656037ull;
constexpr uint64_t NAME_HASH_PRIME = 1099511628211ull;
} // namespace

uint64_t CConsoleNameIndex::HashName(const char *pszName)
{
	uint64_t hash = NAME_HASH_OFFSET;
	for (const char *p = pszName; p && *p; ++p)
	{
		// The cast to unsigned char is needed because tolower is undefined for negative values
		// other than EOF.
		hash ^= static_cast<uint64_t>(std::tolower(static_cast<unsigned char>(*p)));
		hash *= NAME_HASH_PRIME;
	}
	return hash;
}

void CConsoleNameIndex::Add(ConCommandBase *pEntry)
{
	Entries &entries = m_Buckets[HashName(pEntry->GetName())];
	entries.insert(entries.begin(), pEntry);
}

void CConsoleNameIndex::Remove(const ConCommandBase *pEntry)
{
	// The bucket is found from the entry's current name, so the name must not have changed since
	// Add.
	auto bucket = m_Buckets.find(HashName(pEntry->GetName()));
	if (bucket == m_Buckets.end())
		return;
	Entries &entries = bucket->second;
	entries.erase(std::remove(entries.begin(), entries.end(), pEntry), entries.end());
	// Dropping empty buckets lets Candidates return null instead of an empty list.
	if (entries.empty())
		m_Buckets.erase(bucket);
}

const CConsoleNameIndex::Entries *CConsoleNameIndex::Candidates(const char *pszName) const
{
	if (!pszName)
		return nullptr;
	auto bucket = m_Buckets.find(HashName(pszName));
	return bucket == m_Buckets.end() ? nullptr : &bucket->second;
}
