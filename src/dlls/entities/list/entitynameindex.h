// CEntityNameIndex: the entity list's lookup of entities by a text, their name
// or their class name, without regard to case. Each text keeps its entities in
// list order (the arrival number the list gives every entity), so a search that
// goes on after a given entity finds the next one without walking the list.
#pragma once

#include "interfaces/basehandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CEntityNameIndex
{
public:
	// Files the slot's entity under the text (under none for a null or empty
	// text), in place of the text it was filed under before.
	void File(int slot, uint64_t arrival, const char *pszText);
	void Remove(int slot);
	// The slot of the first entity filed under the text (ignoring case) that
	// arrived after the given arrival number; -1 when there is none.
	int NextSlot(std::string_view text, uint64_t afterArrival) const;

private:
	struct FoldedHash
	{
		using is_transparent = void;
		size_t operator()(std::string_view text) const;
	};
	struct FoldedEqual
	{
		using is_transparent = void;
		bool operator()(std::string_view a, std::string_view b) const;
	};
	struct Filed_t
	{
		uint64_t m_nArrival;
		int m_nSlot;
	};
	using Bucket = std::vector<Filed_t>;
	using BucketMap = std::unordered_map<std::string, Bucket, FoldedHash, FoldedEqual>;

	// Where a slot is filed; the map keeps its elements in place as it grows.
	struct SlotFiling_t
	{
		BucketMap::value_type *m_pBucket = nullptr;
		uint64_t m_nArrival = 0;
	};

	BucketMap m_Buckets;
	std::array<SlotFiling_t, NUM_ENT_ENTRIES> m_Slots{};
};
