#include "dlls/gameinterface/recipientfilter.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/util.h"

#include <algorithm>

int CRecipientFilter::GetRecipientIndex(int slot) const
{
	return slot >= 0 && slot < GetRecipientCount() ? m_Recipients[slot] : -1;
}

void CRecipientFilter::AddRecipient(const CBaseEntity *pPlayer)
{
	if (!pPlayer || !pPlayer->IsPlayer())
		return;
	int index = UTIL_EntIndex(pPlayer);
	if (std::find(m_Recipients.begin(), m_Recipients.end(), index) == m_Recipients.end())
		m_Recipients.push_back(index);
}

void CRecipientFilter::RemoveRecipient(const CBaseEntity *pPlayer)
{
	if (!pPlayer)
		return;
	int index = UTIL_EntIndex(pPlayer);
	m_Recipients.erase(std::remove(m_Recipients.begin(), m_Recipients.end(), index), m_Recipients.end());
}

void CRecipientFilter::AddAllPlayers()
{
	if (!gpGlobals)
		return;
	for (int index = 1; index <= gpGlobals->m_nMaxClients; ++index)
		AddRecipient(UTIL_PlayerByIndex(index));
}
