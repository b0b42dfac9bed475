/*
 * Keeps the server's entity counts, name and class indexes, listeners and delete queue on top of
 * the shared slot list. OnAddEntity and OnRemoveEntity keep counts and indexes in step with the
 * slots. Entities put on the delete list stay there until CleanupDeleteList releases them in queue
 * order. Listeners are told in reverse order of registration.
 */
#include "dlls/entities/list/entitylist.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iservernetworkable.h"
#include "ostrum0/dbg.h"

#include <algorithm>

CGlobalEntityList gEntList;

namespace
{
// The delete list: networkables queued for release, in the order they were queued.
std::vector<IServerNetworkable *> &DeleteList()
{
	static std::vector<IServerNetworkable *> s_DeleteList;
	return s_DeleteList;
}

// The cast is unchecked: whatever is put in the list must be an IServerUnknown.
CBaseEntity *AsEntity(IHandleEntity *pHandleEntity)
{
	return pHandleEntity ? static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
}
} // namespace

CBaseEntity *LookupEntity(const CEntityHandleBase &handle)
{
	return AsEntity(gEntList.LookupEntity(handle));
}

// Returns a reference, so the invalid handle given for null has to be a static.
const CEntityHandleBase &HandleOfEntity(const CBaseEntity *pEntity)
{
	static const CEntityHandleBase s_Invalid;
	return pEntity ? pEntity->GetRefEHandle() : s_Invalid;
}

IServerNetworkable *CGlobalEntityList::GetServerNetworkable(const CEntityHandleBase &handle) const
{
	IHandleEntity *pEntity = LookupEntity(handle);
	return pEntity ? static_cast<IServerUnknown *>(pEntity)->GetNetworkable() : nullptr;
}

void CGlobalEntityList::OnAddEntity(IHandleEntity *pHandleEntity, const CEntityHandleBase &handle)
{
	++m_nEntities;
	// Only rises while entities come and go; removal does not lower it, and Clear sets it back to
	// 0.
	m_nHighestIndex = std::max(m_nHighestIndex, handle.GetEntryIndex());
	CBaseEntity *pEntity = AsEntity(pHandleEntity);
	// Numbered before UpdateEntityIndex, which files the entity under this number. A reused slot
	// gets a fresh one: if slot 5 held arrival 1 and is taken again after arrival 8, it becomes 9.
	m_SlotArrival[handle.GetEntryIndex()] = ++m_nLastArrival;
	UpdateEntityIndex(pEntity);
	if (pEntity->edict())
		++m_nEdicts;
	for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
		(*it)->OnEntityCreated(pEntity);
}

void CGlobalEntityList::OnRemoveEntity(IHandleEntity *pHandleEntity, const CEntityHandleBase &handle)
{
	m_NameIndex.Remove(handle.GetEntryIndex());
	m_ClassIndex.Remove(handle.GetEntryIndex());
	// The edict must be the one present when the entity was added, or m_nEdicts drifts from the
	// true count.
	if (AsEntity(pHandleEntity)->edict())
		--m_nEdicts;
	--m_nEntities;
}

void CGlobalEntityList::AddListenerEntity(IEntityListener *pListener)
{
	if (std::find(m_Listeners.begin(), m_Listeners.end(), pListener) == m_Listeners.end())
		m_Listeners.push_back(pListener);
}

void CGlobalEntityList::RemoveListenerEntity(IEntityListener *pListener)
{
	auto it = std::find(m_Listeners.begin(), m_Listeners.end(), pListener);
	if (it != m_Listeners.end())
		m_Listeners.erase(it);
}

void CGlobalEntityList::UpdateEntityIndex(CBaseEntity *pEntity)
{
	const CEntityHandleBase &handle = pEntity->GetRefEHandle();
	// An entity not in the list, or whose handle now resolves to another, is not filed;
	// OnAddEntity files it on arrival.
	if (!handle.IsValid() || AsEntity(LookupEntity(handle)) != pEntity)
		return;
	const int slot = handle.GetEntryIndex();
	m_NameIndex.File(slot, m_SlotArrival[slot], STRING(pEntity->GetEntityName()));
	m_ClassIndex.File(slot, m_SlotArrival[slot], STRING(pEntity->m_iClassname));
}

void CGlobalEntityList::NotifySpawnListeners(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	// Filed again before the listeners run, so their searches find the entity under the name it
	// spawned with.
	UpdateEntityIndex(pEntity);
	for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
		(*it)->OnEntitySpawned(pEntity);
}

void CGlobalEntityList::NotifyRemoveEntity(const CEntityHandleBase &handle)
{
	// Has to be called while the handle still resolves; afterwards no listener hears of the
	// deletion.
	CBaseEntity *pEntity = ::LookupEntity(handle);
	if (!pEntity)
		return;
	for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
		(*it)->OnEntityDeleted(pEntity);
}

CBaseEntity *CGlobalEntityList::NextEntity(const CBaseEntity *pCurrent) const
{
	if (!pCurrent)
		return FirstActiveSlot() == ActiveEnd() ? nullptr : AsEntity(FirstActiveSlot()->m_pEntity);
	CEntityHandleBase next = NextHandle(pCurrent->GetRefEHandle());
	return next.IsValid() ? AsEntity(LookupEntityByIndex(next.GetEntryIndex())) : nullptr;
}

// pTest is only compared, never read, so it may point at freed memory or at something that is no
// entity.
bool CGlobalEntityList::IsEntityPtr(const void *pTest) const
{
	if (!pTest)
		return false;
	for (const entitylistslot_t *pSlot = FirstActiveSlot(); pSlot != ActiveEnd(); pSlot = pSlot->m_pNext)
	{
		if (AsEntity(pSlot->m_pEntity) == pTest)
			return true;
	}
	return false;
}

void CGlobalEntityList::AddToDeleteList(IServerNetworkable *pNetworkable)
{
	// Duplicates are not filtered out: an entity queued twice would be released twice, so callers
	// queue it once.
	if (pNetworkable && pNetworkable->GetBaseEntity()->GetRefEHandle().IsValid())
		DeleteList().push_back(pNetworkable);
}

void CGlobalEntityList::CleanupDeleteList()
{
	// The loop goes by index and rereads the size because a push_back during Release can move the
	// storage. With three queued and the second queuing another, it runs four times.
	std::vector<IServerNetworkable *> &deleteList = DeleteList();
	// Destructors may queue more entities; they are released in the same pass.
	for (size_t i = 0; i < deleteList.size(); ++i)
		deleteList[i]->Release();
	deleteList.clear();
}

// Forgets the queue without releasing anything in it, and returns how many entries were dropped.
int CGlobalEntityList::ResetDeleteList()
{
	int count = static_cast<int>(DeleteList().size());
	DeleteList().clear();
	return count;
}

void CGlobalEntityList::Clear()
{
	m_bClearing = true;
	for (CEntityHandleBase handle = FirstHandle(); handle.IsValid(); handle = NextHandle(handle))
	{
		CBaseEntity *pEntity = ::LookupEntity(handle);
		if (pEntity && pEntity->NetworkProp())
			UTIL_Remove(pEntity);
	}
	CleanupDeleteList();
	DeleteList().shrink_to_fit();
	// Zeroed after the release pass: OnRemoveEntity lowers m_nEntities, so zeroing it first could
	// leave the count negative.
	m_nHighestIndex = 0;
	m_nEntities = 0;
	m_bClearing = false;
}

void CGlobalEntityList::AddPostClientMessageEntity(CBaseEntity *pEntity)
{
	m_PostClientMessageEntities.push_back(static_cast<uint16_t>(pEntity->GetRefEHandle().GetEntryIndex()));
}

void CGlobalEntityList::PostClientMessagesSent()
{
	for (auto it = m_PostClientMessageEntities.rbegin(); it != m_PostClientMessageEntities.rend(); ++it)
	{
		// Slots are stored instead of pointers, so an entity that went away before the messages
		// were sent comes back null and is skipped.
		CBaseEntity *pEntity = AsEntity(LookupEntityByIndex(*it));
		if (pEntity)
			pEntity->RemoveEffects(EF_NO_INTERPOLATION);
	}
	m_PostClientMessageEntities.clear();
}
