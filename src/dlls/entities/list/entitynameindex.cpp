/*
 * Keeps one bucket of slots per text, sorted by arrival number, and for each slot a pointer back
 * to its bucket. Filing and removal use that pointer to find a slot's old entry, while searches
 * hash the text and then search the bucket by halves. Both sides must stay in step: a filled
 * m_Slots entry means exactly one entry in the bucket it points to.
 */
#include "dlls/entities/list/entitynameindex.h"

#include "dlls/entities/util/asciicase.h"

#include <algorithm>

namespace
{
// Orders an arrival number against a bucket's entries, for the binary searches.
struct ArrivalOrder
{
	template <typename Entry> bool operator()(uint64_t arrival, const Entry &entry) const
	{
		return arrival < entry.m_nArrival;
	}
	template <typename Entry> bool operator()(const Entry &entry, uint64_t arrival) const
	{
		return entry.m_nArrival < arrival;
	}
};
} // namespace

// Must fold letters the same way as FoldedEqual; texts that compare equal but hash differently
// would not be found.
size_t CEntityNameIndex::FoldedHash::operator()(std::string_view text) const
{
	// FNV-1a over the folded bytes.
	uint64_t hash = 14695981039346656037ull;
	for (char c : text)
	{
		hash ^= static_cast<uint64_t>(AsciiToLower(c));
		hash *= 1099511628211ull;
	}
	return static_cast<size_t>(hash);
}

bool CEntityNameIndex::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); ++i)
	{
		if (AsciiToLower(a[i]) != AsciiToLower(b[i]))
			return false;
	}
	return true;
}

void CEntityNameIndex::File(int slot, uint64_t arrival, const char *pszText)
{
	const std::string_view text = pszText ? std::string_view(pszText) : std::string_view();
	SlotFiling_t &filing = m_Slots[slot];
	// Filing the same text and arrival again changes nothing. A new arrival number under the same
	// text does go on, because the entry's place in the bucket depends on it.
	if (filing.m_pBucket && filing.m_nArrival == arrival && FoldedEqual()(filing.m_pBucket->first, text))
		return;
	Remove(slot);
	if (text.empty())
		return;
	auto found = m_Buckets.find(text);
	if (found == m_Buckets.end())
		found = m_Buckets.emplace(std::string(text), Bucket()).first;
	Bucket &bucket = found->second;
	// Sorted insertion lets an older entity that is renamed late take its proper place: arrival 5
	// goes between 3 and 9.
	auto place = std::upper_bound(bucket.begin(), bucket.end(), arrival, ArrivalOrder());
	bucket.insert(place, Filed_t{arrival, slot});
	filing.m_pBucket = &*found;
	filing.m_nArrival = arrival;
}

void CEntityNameIndex::Remove(int slot)
{
	SlotFiling_t &filing = m_Slots[slot];
	if (!filing.m_pBucket)
		return;
	Bucket &bucket = filing.m_pBucket->second;
	auto place = std::lower_bound(bucket.begin(), bucket.end(), filing.m_nArrival, ArrivalOrder());
	if (place != bucket.end() && place->m_nSlot == slot)
		bucket.erase(place);
	// Empty buckets are dropped, so texts no longer in use do not pile up. No other slot can still
	// point to this one, and the slot's own pointer is reset just below.
	if (bucket.empty())
		m_Buckets.erase(m_Buckets.find(std::string_view(filing.m_pBucket->first)));
	filing = SlotFiling_t();
}

int CEntityNameIndex::NextSlot(std::string_view text, uint64_t afterArrival) const
{
	auto found = m_Buckets.find(text);
	if (found == m_Buckets.end())
		return -1;
	const Bucket &bucket = found->second;
	auto next = std::upper_bound(bucket.begin(), bucket.end(), afterArrival, ArrivalOrder());
	return next == bucket.end() ? -1 : next->m_nSlot;
}
