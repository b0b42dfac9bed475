// CHandleSlots: records kept under 16-bit handles: a freed handle is handed out
// again before the table grows; a handle that holds no record finds nothing.
#pragma once

#include <optional>
#include <vector>

template <class Record> class CHandleSlots
{
public:
	unsigned short Add(const Record &record)
	{
		unsigned short handle;
		if (!m_FreeHandles.empty())
		{
			handle = m_FreeHandles.back();
			m_FreeHandles.pop_back();
		}
		else
		{
			handle = static_cast<unsigned short>(m_Slots.size());
			m_Slots.emplace_back();
		}
		m_Slots[handle] = record;
		return handle;
	}
	void Remove(unsigned short handle)
	{
		if (!Find(handle))
			return;
		m_Slots[handle].reset();
		m_FreeHandles.push_back(handle);
	}
	Record *Find(unsigned short handle)
	{
		return handle < m_Slots.size() && m_Slots[handle] ? &*m_Slots[handle] : nullptr;
	}
	const Record *Find(unsigned short handle) const
	{
		return handle < m_Slots.size() && m_Slots[handle] ? &*m_Slots[handle] : nullptr;
	}
	int Count() const { return static_cast<int>(m_Slots.size() - m_FreeHandles.size()); }
	// One past the highest handle given out.
	int Limit() const { return static_cast<int>(m_Slots.size()); }
	void Clear()
	{
		m_Slots.clear();
		m_FreeHandles.clear();
	}

private:
	std::vector<std::optional<Record>> m_Slots;
	std::vector<unsigned short> m_FreeHandles;
};
