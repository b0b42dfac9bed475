/*
 * Keeps, on the watched entity, a list of the entities to be told when it moves. Attaching creates
 * the list as a data object on first need, and broadcasting walks it in order, dropping entries
 * whose watcher is gone.
 */
#include "dlls/entities/dataobjects/positionwatcher.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"

#include <cstddef>
#include <vector>

void CBaseEntity::AttachPositionWatcher(CBaseEntity *pWatcher, CBaseEntity *pEntity)
{
	if (!pWatcher || !pEntity)
		return;
	// The interface is separate from CBaseEntity, so only a run-time cast can find it; an entity
	// that lacks it is ignored.
	auto *pInterface = dynamic_cast<IPositionWatcher *>(pWatcher);
	if (!pInterface)
		return;
	auto *pList = static_cast<CPositionWatcherList *>(pEntity->GetDataObject(POSITIONWATCHER));
	if (!pList)
		pList = static_cast<CPositionWatcherList *>(pEntity->MakeDataObject(POSITIONWATCHER));
	if (!pList)
		return;
	// Attaching the same watcher twice leaves one entry, so it is told once per move.
	for (const CPositionWatcherList::Entry &entry : pList->m_Watchers)
	{
		if (entry.m_hWatcher.Get() == pWatcher)
			return;
	}
	pList->m_Watchers.push_back({pWatcher, pInterface});
}

void CBaseEntity::DetachPositionWatcher(CBaseEntity *pWatcher, CBaseEntity *pEntity)
{
	auto *pList = pEntity ? static_cast<CPositionWatcherList *>(pEntity->GetDataObject(POSITIONWATCHER)) : nullptr;
	if (!pList || !pWatcher)
		return;
	std::erase_if(pList->m_Watchers,
				  [pWatcher](const CPositionWatcherList::Entry &entry) { return entry.m_hWatcher.Get() == pWatcher; });
}

void CBaseEntity::BroadcastPositionChange(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	// A watcher may attach or detach watchers while it hears the news: the list
	// is looked up again after each call and walked by position.
	for (size_t i = 0;;)
	{
		auto *pList = static_cast<CPositionWatcherList *>(pEntity->GetDataObject(POSITIONWATCHER));
		if (!pList || i >= pList->m_Watchers.size())
			return;
		// Copied, because the call below may change the vector and leave a reference dangling.
		const CPositionWatcherList::Entry entry = pList->m_Watchers[i];
		CBaseEntity *pWatcher = entry.m_hWatcher.Get();
		if (!pWatcher || !entry.m_pWatcher)
		{
			// The next entry slides into this position, so the index stays.
			pList->m_Watchers.erase(pList->m_Watchers.begin() + static_cast<std::ptrdiff_t>(i));
			continue;
		}
		entry.m_pWatcher->OnWatchedEntityMoved(pEntity);
		pList = static_cast<CPositionWatcherList *>(pEntity->GetDataObject(POSITIONWATCHER));
		// Advances only if the same watcher is still here. When the first of two watchers detaches
		// itself, the second moves to position 0 and is told next.
		if (pList && i < pList->m_Watchers.size() && pList->m_Watchers[i].m_hWatcher.Get() == pWatcher)
			++i;
	}
}
