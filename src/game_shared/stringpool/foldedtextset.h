// CFoldedTextSet: a set of texts that finds a text without regard to case in
// constant expected time. It keeps pointers to texts it does not own, with
// their lengths, hashes and first sixteen bytes case-folded, in one
// open-addressed table (linear probing, at most half full), so a lookup of a
// text of up to sixteen bytes touches one slot and not the text it finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CFoldedTextSet
{
public:
	// The hash the set files a text under.
	static size_t HashOf(std::string_view text);

	// The filed text equal to the text regardless of case, or null; the hash
	// is the text's HashOf.
	const char *Find(std::string_view text, size_t hash) const;
	// Files a text that is not filed yet; it must outlive its filing.
	void Insert(std::string_view text, size_t hash);
	void Clear();

private:
	struct Slot_t
	{
		const char *m_pszText = nullptr;
		uint32_t m_nLength = 0;
		uint32_t m_nTag = 0;
		uint64_t m_Head[2] = {};
	};
	static constexpr size_t INITIAL_SLOTS = 1024;
	static constexpr size_t HEAD_BYTES = sizeof(Slot_t::m_Head);

	size_t SlotOf(size_t hash) const { return hash & (m_Slots.size() - 1); }
	void Place(const Slot_t &slot, size_t hash);
	void Grow();

	std::vector<Slot_t> m_Slots;
	// Each slot's full hash, beside the slots so that growing need not hash again.
	std::vector<size_t> m_Hashes;
	size_t m_nCount = 0;
};
