// VarMapping_t: an entity's list of interpolated members, each with its type
// flags, the member's address and its interpolated variable. A mapping may link
// to a further one; every walk over a mapping continues along that link.
#pragma once

#include <vector>

class IInterpolatedVar;

struct VarMapEntry_t
{
	unsigned short m_nType;
	void *m_pData;
	IInterpolatedVar *m_pWatcher;
};

struct VarMapping_t
{
	std::vector<VarMapEntry_t> m_Entries;
	bool m_bInitialized = false;
	VarMapping_t *m_pNext = nullptr;

	// Calls fn(entry) for every entry of this mapping and of those it links to.
	template <class Fn> void ForEachEntry(Fn &&fn)
	{
		for (VarMapping_t *pMap = this; pMap; pMap = pMap->m_pNext)
		{
			for (VarMapEntry_t &entry : pMap->m_Entries)
				fn(entry);
		}
	}
};
