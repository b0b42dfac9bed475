/*
 * Keeps an unordered list of flagged entities, fed by flag changes and deletions and rebuilt from
 * the entity list on request. The free functions pass their calls on to the one shared manager.
 */
#include "dlls/entities/listservices/aimtargetmanager.h"

#include "dlls/entities/base/baseentity.h"

#include <algorithm>

CAimTargetManager &AimTargetManager()
{
	static CAimTargetManager s_Manager;
	return s_Manager;
}

void CAimTargetManager::ReportChangedFlags(CBaseEntity *pEntity, int oldFlags, int newFlags)
{
	// The exclusive or leaves only the bits that changed, so a call where the flag was set both
	// before and after adds no second entry.
	if (pEntity->IsMarkedForDeletion() || ((oldFlags ^ newFlags) & FL_AUTOAIM_TARGET) == 0)
		return;
	if (newFlags & FL_AUTOAIM_TARGET)
		m_Targets.push_back(pEntity);
	else
		Remove(pEntity);
}

void CAimTargetManager::OnEntityDeleted(CBaseEntity *pEntity)
{
	if (pEntity->GetFlags() & FL_AUTOAIM_TARGET)
		Remove(pEntity);
}

// Fills the hole with the last entry instead of shifting the rest, so the order changes: removing
// A from A, B, C leaves C, B. An entity that is not listed is ignored.
void CAimTargetManager::Remove(CBaseEntity *pEntity)
{
	auto it = std::find(m_Targets.begin(), m_Targets.end(), pEntity);
	if (it == m_Targets.end())
		return;
	*it = m_Targets.back();
	m_Targets.pop_back();
}

void CAimTargetManager::ForceRepopulate()
{
	m_Targets.clear();
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if ((pEntity->GetFlags() & FL_AUTOAIM_TARGET) && !pEntity->IsMarkedForDeletion())
			m_Targets.push_back(pEntity);
	}
}

int CAimTargetManager::ListCopy(CBaseEntity **ppList, int maximum) const
{
	// With 10 targets and a maximum of 4, the first 4 are copied and 4 is returned.
	int count = std::min(ListCount(), maximum);
	std::copy_n(m_Targets.begin(), count, ppList);
	return count;
}

void AimTarget_ReportChangedFlags(CBaseEntity *pEntity, int oldFlags, int newFlags)
{
	AimTargetManager().ReportChangedFlags(pEntity, oldFlags, newFlags);
}

void AimTarget_ForceRepopulateList()
{
	AimTargetManager().ForceRepopulate();
}

int AimTarget_ListCount()
{
	return AimTargetManager().ListCount();
}

int AimTarget_ListCopy(CBaseEntity **ppList, int maximum)
{
	return AimTargetManager().ListCopy(ppList, maximum);
}
