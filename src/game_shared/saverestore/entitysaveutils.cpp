/*
 * Keeps, for each entity, a list without duplicates of the other entities it needs, in the order
 * they were added, and hands out its length or a copy.
 */
#include "game_shared/saverestore/entitysaveutils.h"

#include <algorithm>

void CEntitySaveUtils::AddTransitionDependency(CBaseEntity *pEntity, CBaseEntity *pNeeded)
{
	if (!pEntity || !pNeeded || pEntity == pNeeded)
		return;
	std::vector<CBaseEntity *> &needed = m_Dependencies[pEntity];
	if (std::find(needed.begin(), needed.end(), pNeeded) == needed.end())
		needed.push_back(pNeeded);
}

int CEntitySaveUtils::GetDependencyCount(CBaseEntity *pEntity)
{
	const auto it = m_Dependencies.find(pEntity);
	return it != m_Dependencies.end() ? static_cast<int>(it->second.size()) : 0;
}

int CEntitySaveUtils::GetDependencies(CBaseEntity *pEntity, int nCapacity, CBaseEntity **ppList)
{
	const auto it = m_Dependencies.find(pEntity);
	if (it == m_Dependencies.end() || nCapacity <= 0 || !ppList)
		return 0;
	// The list is cut to the caller's room: with 5 recorded and a capacity of 3, the first 3 are
	// copied.
	const int count = std::min(nCapacity, static_cast<int>(it->second.size()));
	std::copy_n(it->second.begin(), count, ppList);
	return count;
}
