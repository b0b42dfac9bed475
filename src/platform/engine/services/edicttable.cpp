#include "engine/services/edicttable.h"

#include <cstdint>

CEdictTable::CEdictTable()
{
	Clear();
}

void CEdictTable::Reset(edict_t &edict)
{
	edict = edict_t{0, 0, nullptr, nullptr, true};
}

edict_t *CEdictTable::Create(int iForceEdictIndex)
{
	if (iForceEdictIndex >= 0)
	{
		edict_t *pEdict = Edict(iForceEdictIndex);
		if (pEdict)
			pEdict->m_bFree = false;
		return pEdict;
	}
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

void CEdictTable::Remove(edict_t *pEdict)
{
	if (IndexOf(pEdict) >= 0)
		Reset(*pEdict);
}

int CEdictTable::IndexOf(const edict_t *pEdict) const
{
	// Compared as addresses so that a pointer from elsewhere gives -1, not an index.
	uintptr_t address = reinterpret_cast<uintptr_t>(pEdict);
	uintptr_t first = reinterpret_cast<uintptr_t>(&m_Edicts[0]);
	if (address < first || address >= first + sizeof(m_Edicts) || (address - first) % sizeof(edict_t) != 0)
		return -1;
	return static_cast<int>((address - first) / sizeof(edict_t));
}

edict_t *CEdictTable::Edict(int index)
{
	return index >= 0 && index < MAX_EDICTS ? &m_Edicts[index] : nullptr;
}

int CEdictTable::CountInUse() const
{
	int count = 0;
	for (const edict_t &edict : m_Edicts)
		count += edict.m_bFree ? 0 : 1;
	return count;
}

void CEdictTable::Clear()
{
	for (edict_t &edict : m_Edicts)
		Reset(edict);
}
