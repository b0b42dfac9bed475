/*
 * Keeps a dense array of entity slots to simulate, beside a table that leads from each slot back
 * to its place in the array. EntityChanged lists or unlists a slot by the entity's flags, and
 * deletion goes to RemoveSlot. Removal disturbs the order, so a caller that needs one sorts first;
 * both sorts then rebuild the table.
 */
#include "dlls/entities/listservices/simthinkmanager.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/think/thinktick.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

constinit CSimThinkManager g_SimThinkManager;

void CSimThinkManager::EntityChanged(CBaseEntity *pEntity)
{
	if (!pEntity || pEntity->IsMarkedForDeletion())
		return;
	// The server entity's own handle, read without a virtual call.
	const CEntityHandleBase &handle = pEntity->CBaseEntity::GetRefEHandle();
	if (!handle.IsValid())
		return;
	int slot = handle.GetEntryIndex();
	// Either kind of work is enough to stay listed; only both flags together take the slot out.
	if (pEntity->IsEFlagSet(ENTFLAG_NO_THINK) && pEntity->IsEFlagSet(ENTFLAG_NO_GAME_SIMULATION))
	{
		RemoveSlot(slot);
		return;
	}
	if (m_Position[slot] != NOT_LISTED)
		return;
	m_List[m_nCount++] = static_cast<uint16_t>(slot);
	m_Position[slot] = static_cast<uint16_t>(m_nCount);
}

void CSimThinkManager::OnEntityDeleted(CBaseEntity *pEntity)
{
	if (pEntity && pEntity->GetRefEHandle().IsValid())
		RemoveSlot(pEntity->GetRefEHandle().GetEntryIndex());
}

void CSimThinkManager::RemoveSlot(int slot)
{
	const uint16_t position = m_Position[slot];
	if (position == NOT_LISTED)
		return;
	// The last entry fills the gap, so nothing shifts: removing 5 from {5, 9, 7} leaves {7, 9},
	// with 7 at position 1. When the slot is itself the last entry, the write to m_Position[last]
	// restores its position, so NOT_LISTED has to be stored after it.
	const uint16_t last = m_List[--m_nCount];
	m_List[position - 1] = last;
	m_Position[last] = position;
	m_Position[slot] = NOT_LISTED;
}

int CSimThinkManager::GetSimulationList(CBaseEntity **ppList, int maximum) const
{
	int count = std::min(ListCount(), maximum);
	for (int i = 0; i < count; ++i)
		ppList[i] = static_cast<CBaseEntity *>(gEntList.LookupEntityByIndex(m_List[i]));
	return count;
}

void CSimThinkManager::SortByNextThink()
{
	// Unscheduled entities (never, or not scheduled) come after every scheduled one.
	auto sortKey = [](uint16_t slot) {
		auto *pEntity = static_cast<CBaseEntity *>(gEntList.LookupEntityByIndex(slot));
		int tick = pEntity ? pEntity->GetNextThinkTick() : NEVER_THINK_TICK;
		// Zero and negative ticks become the largest key, and the stable sort keeps equal keys in
		// their earlier order.
		return tick > 0 ? static_cast<int64_t>(tick) : INT64_MAX;
	};
	std::stable_sort(m_List, m_List + m_nCount,
					 [&](uint16_t a, uint16_t b) { return sortKey(a) < sortKey(b); });
	RebuildPositions();
}

void CSimThinkManager::SortByEntityIndex()
{
	// A networked entity's slot is its entity index.
	std::sort(m_List, m_List + m_nCount);
	RebuildPositions();
}

void CSimThinkManager::RebuildPositions()
{
	for (int i = 0; i < m_nCount; ++i)
		m_Position[m_List[i]] = static_cast<uint16_t>(i + 1);
}

void CSimThinkManager::Clear()
{
	m_nCount = 0;
	std::fill(std::begin(m_Position), std::end(m_Position), NOT_LISTED);
}

int SimThink_ListCount()
{
	return SimThinkManager().ListCount();
}

void SimThink_ListSort()
{
	SimThinkManager().SortByNextThink();
}
