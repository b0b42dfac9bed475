/*
 * Looks up texts without regard to ASCII case in an open-addressed table with linear probing. The
 * caller passes the hash to both Find and Insert, and it must be the HashOf of the same text.
 * Slots keep the caller's pointer rather than a copy, so inserted texts must outlive their entry.
 * Insert does not look for an equal text already present.
 */
#include "game_shared/stringpool/foldedtextset.h"

#include "game_shared/stringpool/foldedtext.h"

namespace
{
uint32_t TagOf(size_t hash)
{
	// Widening to 64 bits first keeps the shift defined where size_t has 32 bits; every tag is
	// then 0.
	return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32);
}
} // namespace

size_t CFoldedTextSet::HashOf(std::string_view text)
{
	return FoldedTextHash()(text);
}

const char *CFoldedTextSet::Find(std::string_view text, size_t hash) const
{
	if (m_Slots.empty())
		return nullptr;
	const uint32_t tag = TagOf(hash);
	const uint64_t head0 = FoldedTextWord(text, 0);
	const uint64_t head1 = FoldedTextWord(text, 1);
	// The mask wraps the probe only if the slot count is a power of two. An empty slot ends the
	// search.
	for (size_t i = SlotOf(hash);; i = (i + 1) & (m_Slots.size() - 1))
	{
		const Slot_t &slot = m_Slots[i];
		if (!slot.m_pszText)
			return nullptr;
		if (slot.m_nTag != tag || slot.m_nLength != text.size() || slot.m_Head[0] != head0 || slot.m_Head[1] != head1)
			continue;
		if (text.size() <= HEAD_BYTES ||
			FoldedTextEqual()(std::string_view(slot.m_pszText, slot.m_nLength).substr(HEAD_BYTES),
							  text.substr(HEAD_BYTES)))
			return slot.m_pszText;
	}
}

void CFoldedTextSet::Insert(std::string_view text, size_t hash)
{
	// Keeps the table at most half full, so probes meet an empty slot: with 8 slots the fifth
	// insert makes 10 > 8 and doubles them to 16.
	if ((m_nCount + 1) * 2 > m_Slots.size())
		Grow();
	const Slot_t slot{text.data(), static_cast<uint32_t>(text.size()), TagOf(hash),
					  {FoldedTextWord(text, 0), FoldedTextWord(text, 1)}};
	Place(slot, hash);
	++m_nCount;
}

void CFoldedTextSet::Clear()
{
	m_Slots.clear();
	m_Hashes.clear();
	m_nCount = 0;
}

void CFoldedTextSet::Place(const Slot_t &slot, size_t hash)
{
	size_t i = SlotOf(hash);
	while (m_Slots[i].m_pszText)
		i = (i + 1) & (m_Slots.size() - 1);
	m_Slots[i] = slot;
	m_Hashes[i] = hash;
}

void CFoldedTextSet::Grow()
{
	std::vector<Slot_t> oldSlots(m_Slots.empty() ? INITIAL_SLOTS : m_Slots.size() * 2);
	std::vector<size_t> oldHashes(oldSlots.size());
	// Place writes to the members, so the new empty tables must be swapped in before the old
	// entries are placed again by their stored hashes.
	oldSlots.swap(m_Slots);
	oldHashes.swap(m_Hashes);
	for (size_t i = 0; i < oldSlots.size(); ++i)
	{
		if (oldSlots[i].m_pszText)
			Place(oldSlots[i], oldHashes[i]);
	}
}
