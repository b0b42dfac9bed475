// CEntityHandleBase: the 32-bit entity handle the engine and the game libraries share:
// the entity-list slot in bits 0-11 and the slot's 15-bit serial number above
// it; all bits set is the handle of no entity.
#pragma once

#include <cstdint>

constexpr int NUM_ENT_ENTRY_BITS = 12;
constexpr int NUM_ENT_ENTRIES = 1 << NUM_ENT_ENTRY_BITS;
constexpr int ENT_ENTRY_MASK = NUM_ENT_ENTRIES - 1;
constexpr int NUM_SERIAL_NUM_BITS = 15;
constexpr uint32_t INVALID_EHANDLE_INDEX = 0xFFFFFFFF;

class CEntityHandleBase
{
public:
	CEntityHandleBase() = default;
	CEntityHandleBase(int entry, int serialNumber) { Init(entry, serialNumber); }

	void Init(int entry, int serialNumber)
	{
		m_nIndex = static_cast<uint32_t>(entry) | (static_cast<uint32_t>(serialNumber) << NUM_ENT_ENTRY_BITS);
	}

	bool IsValid() const { return m_nIndex != INVALID_EHANDLE_INDEX; }
	int GetEntryIndex() const { return static_cast<int>(m_nIndex & ENT_ENTRY_MASK); }
	int GetSerialNumber() const { return static_cast<int>(m_nIndex >> NUM_ENT_ENTRY_BITS); }
	uint32_t ToInt() const { return m_nIndex; }

	bool operator==(const CEntityHandleBase &other) const { return m_nIndex == other.m_nIndex; }
	bool operator!=(const CEntityHandleBase &other) const { return m_nIndex != other.m_nIndex; }

private:
	uint32_t m_nIndex = INVALID_EHANDLE_INDEX;
};
