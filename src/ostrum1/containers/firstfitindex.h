// CFirstFitIndex: the room left in each of a growing row of slots, answering
// which is the first slot, in slot order, with at least a given room, in time
// logarithmic in the number of slots (a tree of maxima over the slots).
#pragma once

#include <algorithm>
#include <vector>

class CFirstFitIndex
{
public:
	// The first slot with at least this room (above 0); Count() when none has it.
	int FirstWithRoom(unsigned int room) const
	{
		if (m_nCount == 0 || m_Max[1] < room)
			return m_nCount;
		int node = 1;
		while (node < m_nLeaves)
			node = m_Max[2 * node] >= room ? 2 * node : 2 * node + 1;
		return node - m_nLeaves;
	}
	// Sets a slot's room; slot Count() appends a slot.
	void SetRoom(int slot, unsigned int room)
	{
		if (slot >= m_nLeaves)
			Grow(slot + 1);
		m_nCount = std::max(m_nCount, slot + 1);
		int node = m_nLeaves + slot;
		m_Max[node] = room;
		for (node /= 2; node >= 1; node /= 2)
			m_Max[node] = std::max(m_Max[2 * node], m_Max[2 * node + 1]);
	}
	int Count() const { return m_nCount; }
	void Clear()
	{
		m_Max.clear();
		m_nLeaves = 0;
		m_nCount = 0;
	}

private:
	void Grow(int slots)
	{
		int leaves = std::max(m_nLeaves, 8);
		while (leaves < slots)
			leaves *= 2;
		std::vector<unsigned int> grown(2 * static_cast<size_t>(leaves), 0);
		for (int i = 0; i < m_nCount; ++i)
			grown[leaves + i] = m_Max[m_nLeaves + i];
		for (int node = leaves - 1; node >= 1; --node)
			grown[node] = std::max(grown[2 * node], grown[2 * node + 1]);
		m_Max.swap(grown);
		m_nLeaves = leaves;
	}

	std::vector<unsigned int> m_Max;
	int m_nLeaves = 0;
	int m_nCount = 0;
};
