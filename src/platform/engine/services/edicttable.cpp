/*
 * Hands out and takes back the slots of one fixed array, so a slot's address and index stay the
 * same while the table lives. A slot is in use while m_bFree is false: Create clears that flag,
 * and Remove or Clear puts the slot back to its blank state.
 */
#include "engine/services/edicttable.h"

#include <cstdint>

CEdictTable::CEdictTable()
{
	Clear();
}

void CEdictTable::Reset(entityslot_t &edict)
{
	edict = entityslot_t{0, 0, nullptr, nullptr, true};
}

entityslot_t *CEdictTable::Create(int iForceEdictIndex)
{
	if (iForceEdictIndex >= 0)
	{
		entityslot_t *pEdict = Edict(iForceEdictIndex);
		if (pEdict)
			pEdict->m_bFree = false;
		return pEdict;
	}
	// Any negative index leads here. With 4 client slots the search starts at 5, so slot 0 is not
	// handed out either.
	for (int index = m_nClientSlots + 1; index < MAX_EDICTS; ++index)
	{
		if (m_Edicts[index].m_bFree)
		{
			m_Edicts[index].m_bFree = false;
			return &m_Edicts[index];
		}
	}
	return nullptr;
}

void CEdictTable::Remove(entityslot_t *pEdict)
{
	if (IndexOf(pEdict) >= 0)
		Reset(*pEdict);
}

int CEdictTable::IndexOf(const entityslot_t *pEdict) const
{
	// Compared as addresses so that a pointer from elsewhere gives -1, not an index.
	uintptr_t address = reinterpret_cast<uintptr_t>(pEdict);
	uintptr_t first = reinterpret_cast<uintptr_t>(&m_Edicts[0]);
	// The remainder test refuses an address in the middle of a slot.
	if (address < first || address >= first + sizeof(m_Edicts) || (address - first) % sizeof(entityslot_t) != 0)
		return -1;
	return static_cast<int>((address - first) / sizeof(entityslot_t));
}

entityslot_t *CEdictTable::Edict(int index)
{
	return index >= 0 && index < MAX_EDICTS ? &m_Edicts[index] : nullptr;
}

int CEdictTable::CountInUse() const
{
	int count = 0;
	for (const entityslot_t &edict : m_Edicts)
		count += edict.m_bFree ? 0 : 1;
	return count;
}

void CEdictTable::Clear()
{
	for (entityslot_t &edict : m_Edicts)
		Reset(edict);
}
