// CSlotsFilter: a recipient filter over a fixed list of client entity indices,
// for tests that send messages or temporary entities.
#pragma once

#include "interfaces/irecipientfilter.h"

#include <cstddef>
#include <utility>
#include <vector>

class CSlotsFilter final : public IRecipientFilter
{
public:
	explicit CSlotsFilter(std::vector<int> slots, bool bReliable = false)
		: m_Slots(std::move(slots)), m_bReliable(bReliable)
	{
	}
	bool IsReliable() const override { return m_bReliable; }
	bool IsInitMessage() const override { return false; }
	int GetRecipientCount() const override { return static_cast<int>(m_Slots.size()); }
	int GetRecipientIndex(int slot) const override { return m_Slots[static_cast<size_t>(slot)]; }

private:
	std::vector<int> m_Slots;
	bool m_bReliable;
};
