/*
 * Gathers entities in m_Queue and checks them as a batch from m_Checking once per frame. Deletions
 * are taken out of both, so neither keeps a pointer to a deleted entity.
 */
#include "dlls/entities/listservices/entitytouchmanager.h"

#include "dlls/entities/base/baseentity.h"
#include "ostrum0/vprof.h"

#include <algorithm>

CEntityTouchManager &EntityTouchManager()
{
	static CEntityTouchManager s_Manager;
	return s_Manager;
}

void CEntityTouchManager::Add(CBaseEntity *pEntity)
{
	if (pEntity && !pEntity->IsMarkedForDeletion())
		m_Queue.push_back(pEntity);
}

void CEntityTouchManager::OnEntityDeleted(CBaseEntity *pEntity)
{
	if (!pEntity->IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED))
		return;
	// Also from the batch being checked, so that a later entry never reaches it.
	for (std::vector<CBaseEntity *> *pList : {&m_Queue, &m_Checking})
	{
		auto it = std::find(pList->begin(), pList->end(), pEntity);
		if (it == pList->end())
			continue;
		// The waiting queue may be reordered, so its last entry fills the hole. The batch is being
		// walked by index, so its entry is only set to null; moving entries could make the walk
		// miss one.
		if (pList == &m_Queue)
		{
			*it = pList->back();
			pList->pop_back();
		}
		else
		{
			*it = nullptr;
		}
	}
}

void CEntityTouchManager::FrameUpdatePostEntityThink()
{
	PROFILE_SCOPE("CEntityTouchManager::FrameUpdatePostEntityThink");
	// The batch was left empty by the previous frame, so the swap moves the queue over without
	// copying.
	m_Checking.swap(m_Queue);
	m_Queue.clear();
	for (size_t i = 0; i < m_Checking.size(); ++i)
	{
		CBaseEntity *pEntity = m_Checking[i];
		if (pEntity && pEntity->IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED))
			PhysicsCheckForEntityUntouch(pEntity);
	}
	m_Checking.clear();
}

void EntityTouch_Add(CBaseEntity *pEntity)
{
	EntityTouchManager().Add(pEntity);
}

void PhysicsCheckForEntityUntouch(CBaseEntity *pEntity)
{
	pEntity->PhysicsRecheckUntouch();
}
