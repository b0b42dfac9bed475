/*
 * Follows entities as they enter and leave the shared slot list and answers lookups by index or
 * handle. The slot list calls OnAddEntity and OnRemoveEntity, which keep the counts, the per-slot
 * cache, the base-entity list and the PVS notifiers in step; whatever one records, the other must
 * undo. Most lookups fetch the IClientUnknown from its slot and ask it for the wanted interface,
 * giving null when the slot or handle resolves to nothing. The iterators walk the base-entity list
 * directly, so they depend on its links staying intact between calls.
 */
#include "cl_dll/clientframework/entitylist/cliententitylist.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iclientthinkable.h"
#include "interfaces/icliententity.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

namespace
{
// The capability of a client-only entity counted beside the server's entities.
constexpr int CAP_CLIENT_NONNETWORKABLE = 0x400;

CClientEntityList g_ClientEntityList;

bool IsSlotIndex(int entityIndex)
{
	return entityIndex >= 0 && entityIndex < NUM_ENT_ENTRIES;
}

// Networked slots are the low part of the slot range, with MAX_NETWORKED_SLOT itself included;
// entities above it are left out of the server count and the highest index.
bool IsNetworkedIndex(int entityIndex)
{
	return entityIndex >= 0 && entityIndex <= MAX_NETWORKED_SLOT;
}

bool CountsAsNonNetworkable(C_BaseEntity *pEntity)
{
	return (pEntity->ObjectCaps() & CAP_CLIENT_NONNETWORKABLE) != 0;
}

// One interface part of an entity, or null without the entity.
template <typename Part> Part *PartOf(IClientUnknown *pUnknown, Part *(IClientUnknown::*getPart)())
{
	return pUnknown ? (pUnknown->*getPart)() : nullptr;
}

IPVSNotify *PVSNotifyOf(IClientUnknown *pUnknown, IClientRenderable *&pRenderable)
{
	// The renderable is handed back as well, because AddPVSNotifier stores it beside the notify
	// interface.
	pRenderable = pUnknown->GetClientRenderable();
	return pRenderable ? pRenderable->GetPVSNotifyInterface() : nullptr;
}
} // namespace

PUBLISH_INTERFACE_OBJECT(CClientEntityList, IClientEntityList, VCLIENTENTITYLIST_INTERFACE_VERSION,
								  g_ClientEntityList);

CClientEntityList &ClientEntityList()
{
	return g_ClientEntityList;
}

CClientEntityList::CClientEntityList()
{
	ResetCounts();
}

CClientEntityList::~CClientEntityList()
{
	// Release must come first: removing entities runs OnRemoveEntity, which still needs the lists
	// and the map that are emptied below.
	Release();
	m_BaseEntities.Purge();
	m_PVSNotifyList.Purge();
	m_PVSNotifierMap.clear();
}

void CClientEntityList::ResetCounts()
{
	m_iNumServerEnts = 0;
	m_iMaxServerEnts = 0;
	m_nClientOnlyCount = 0;
	m_nHighestServerIndex = -1;
}

void CClientEntityList::Release()
{
	// Each pass starts again from the first handle, since releasing one entity may take others off
	// the list and make a saved next handle stale.
	for (CEntityHandleBase handle = FirstHandle(); handle.IsValid(); handle = FirstHandle())
	{
		// The networkable is the preferred way to release an entity; one without it is released
		// through its thinkable, if it has one.
		if (IClientNetworkable *pNetworkable = GetClientNetworkableFromHandle(handle))
		{
			pNetworkable->Release();
		}
		else if (IClientUnknown *pUnknown = GetClientUnknownFromHandle(handle))
		{
			if (IClientThinkable *pThinkable = pUnknown->GetClientThinkable())
				pThinkable->Release();
		}
		// An entity's release takes it off the list; this covers one that did not.
		RemoveEntity(handle);
	}
	// Removals bring the other counts down by themselves, but the maximum set by SetMaxEntities is
	// cleared only here.
	ResetCounts();
}

IClientUnknown *CClientEntityList::GetClientUnknown(int entityIndex) const
{
	// The cast relies on every registered handle entity being an IClientUnknown, as OnAddEntity
	// and OnRemoveEntity also do.
	return static_cast<IClientUnknown *>(LookupEntityByIndex(entityIndex));
}

IClientNetworkable *CClientEntityList::GetClientNetworkable(int entityIndex)
{
	// Answers from the cache filled in OnAddEntity, without asking the entity again; a slot above
	// the networked range gives null even when it is occupied.
	return IsSlotIndex(entityIndex) ? m_EntityCacheInfo[entityIndex].m_pNetworkable : nullptr;
}

IClientNetworkable *CClientEntityList::GetClientNetworkableFromHandle(CEntityHandleBase handle)
{
	return PartOf(GetClientUnknownFromHandle(handle), &IClientUnknown::GetClientNetworkable);
}

IClientUnknown *CClientEntityList::GetClientUnknownFromHandle(CEntityHandleBase handle)
{
	return static_cast<IClientUnknown *>(LookupEntity(handle));
}

IClientEntity *CClientEntityList::GetClientEntity(int entityIndex)
{
	return PartOf(GetClientUnknown(entityIndex), &IClientUnknown::GetIClientEntity);
}

IClientEntity *CClientEntityList::GetClientEntityFromHandle(CEntityHandleBase handle)
{
	return PartOf(GetClientUnknownFromHandle(handle), &IClientUnknown::GetIClientEntity);
}

int CClientEntityList::NumberOfEntities(bool bIncludeNonNetworkable)
{
	// With 40 networked entities and 5 counted client-only ones, the answer is 45 when they are
	// included and 40 otherwise.
	return bIncludeNonNetworkable ? m_iNumServerEnts + m_nClientOnlyCount : m_iNumServerEnts;
}

int CClientEntityList::GetHighestEntityIndex()
{
	return m_nHighestServerIndex;
}

void CClientEntityList::SetMaxEntities(int maxEntities)
{
	m_iMaxServerEnts = maxEntities;
}

int CClientEntityList::GetMaxEntities()
{
	return m_iMaxServerEnts;
}

C_BaseEntity *CClientEntityList::GetBaseEntity(int entityIndex)
{
	return PartOf(GetClientUnknown(entityIndex), &IClientUnknown::GetBaseEntity);
}

C_BaseEntity *CClientEntityList::GetBaseEntityFromHandle(CEntityHandleBase handle)
{
	return PartOf(GetClientUnknownFromHandle(handle), &IClientUnknown::GetBaseEntity);
}

IClientRenderable *CClientEntityList::GetClientRenderableFromHandle(CEntityHandleBase handle)
{
	return PartOf(GetClientUnknownFromHandle(handle), &IClientUnknown::GetClientRenderable);
}

ICollideable *CClientEntityList::GetCollideable(int entityIndex)
{
	return PartOf(GetClientUnknown(entityIndex), &IClientUnknown::GetCollideable);
}

ICollideable *CClientEntityList::GetCollideableFromHandle(CEntityHandleBase handle)
{
	return PartOf(GetClientUnknownFromHandle(handle), &IClientUnknown::GetCollideable);
}

IClientThinkable *CClientEntityList::GetClientThinkableFromHandle(CEntityHandleBase handle)
{
	return PartOf(GetClientUnknownFromHandle(handle), &IClientUnknown::GetClientThinkable);
}

void CClientEntityList::AddPVSNotifier(IClientUnknown *pUnknown)
{
	IClientRenderable *pRenderable = nullptr;
	IPVSNotify *pNotify = PVSNotifyOf(pUnknown, pRenderable);
	if (!pNotify)
		return;
	// The element's index is kept in the map, so RemovePVSNotifier can unlink the record without
	// searching the list.
	const unsigned short index = m_PVSNotifyList.AddToTail();
	CPVSNotifyInfo &info = m_PVSNotifyList[index];
	info.m_pNotify = pNotify;
	info.m_pRenderable = pRenderable;
	// Zero means the entity has neither been told it is in the PVS nor been seen there this frame.
	info.m_InPVSStatus = 0;
	info.m_nVisibilityNotifierLink = index;
	m_PVSNotifierMap[pUnknown] = index;
}

// A notifier's record goes by the map alone: an entity being destroyed may no
// longer answer with the notify interface it was added with.
void CClientEntityList::RemovePVSNotifier(IClientUnknown *pUnknown)
{
	auto it = m_PVSNotifierMap.find(pUnknown);
	if (it != m_PVSNotifierMap.end())
	{
		m_PVSNotifyList.Remove(it->second);
		m_PVSNotifierMap.erase(it);
		return;
	}
	// Most entities never had a record, so a missing one is reported only when the entity still
	// offers a notify interface.
	IClientRenderable *pRenderable = nullptr;
	if (PVSNotifyOf(pUnknown, pRenderable))
		Warning("PVS notifier not in m_PVSNotifierMap\n");
}

void CClientEntityList::OnAddEntity(IHandleEntity *pHandleEntity, const CEntityHandleBase &handle)
{
	const int entityIndex = handle.GetEntryIndex();
	IClientUnknown *pUnknown = static_cast<IClientUnknown *>(pHandleEntity);
	EntitySlotCache_t &cache = m_EntityCacheInfo[entityIndex];
	if (IsNetworkedIndex(entityIndex))
	{
		++m_iNumServerEnts;
		if (entityIndex > m_nHighestServerIndex)
			m_nHighestServerIndex = entityIndex;
		cache.m_pNetworkable = pUnknown->GetClientNetworkable();
	}

	AddPVSNotifier(pUnknown);

	C_BaseEntity *pEntity = pUnknown->GetBaseEntity();
	if (!pEntity)
	{
		// The invalid index tells OnRemoveEntity that there is no base-entity element to remove
		// for this slot.
		cache.m_BaseEntitiesIndex = BaseEntityList_t::InvalidIndex();
		return;
	}
	cache.m_BaseEntitiesIndex = m_BaseEntities.AddToTail(pEntity);
	cache.m_bCountedNonNetworkable = CountsAsNonNetworkable(pEntity);
	if (cache.m_bCountedNonNetworkable)
		++m_nClientOnlyCount;
}

void CClientEntityList::OnRemoveEntity(IHandleEntity *pHandleEntity, const CEntityHandleBase &handle)
{
	const int entityIndex = handle.GetEntryIndex();
	IClientUnknown *pUnknown = static_cast<IClientUnknown *>(pHandleEntity);
	EntitySlotCache_t &cache = m_EntityCacheInfo[entityIndex];
	if (IsNetworkedIndex(entityIndex))
	{
		cache.m_pNetworkable = nullptr;
		--m_iNumServerEnts;
		// Only losing the top slot needs a new search: with slots 0, 3 and 7 in use, removing 7
		// gives 3, while removing 3 leaves 7.
		if (entityIndex >= m_nHighestServerIndex)
			m_nHighestServerIndex = FindHighestIndexExcept(entityIndex);
	}

	RemovePVSNotifier(pUnknown);

	if (cache.m_bCountedNonNetworkable)
		--m_nClientOnlyCount;
	// The flag is cleared for the slot's next occupant, because OnAddEntity returns before setting
	// it when the entity has no C_BaseEntity.
	cache.m_bCountedNonNetworkable = false;

	if (cache.m_BaseEntitiesIndex != BaseEntityList_t::InvalidIndex())
	{
		m_BaseEntities.Remove(cache.m_BaseEntitiesIndex);
		cache.m_BaseEntitiesIndex = BaseEntityList_t::InvalidIndex();
	}
}

int CClientEntityList::FindHighestIndexExcept(int removedIndex) const
{
	// The scan runs downwards so that the first hit is the highest. The removed slot is skipped by
	// its index, because it may still look occupied while OnRemoveEntity runs.
	for (int i = MAX_NETWORKED_SLOT; i >= 0; --i)
	{
		if (i != removedIndex && LookupEntityByIndex(i))
			return i;
	}
	return -1;
}

C_AllBaseEntityIterator::C_AllBaseEntityIterator()
{
	Restart();
}

void C_AllBaseEntityIterator::Restart()
{
	m_CurBaseEntity = ClientEntityList().BaseEntities().Head();
}

C_BaseEntity *C_AllBaseEntityIterator::Next()
{
	const CClientEntityList::BaseEntityList_t &list = ClientEntityList().BaseEntities();
	// The position stays invalid once the end is reached, so further calls keep returning null
	// until Restart.
	if (m_CurBaseEntity == CClientEntityList::BaseEntityList_t::InvalidIndex())
		return nullptr;
	C_BaseEntity *pEntity = list[m_CurBaseEntity];
	// The position moves on before the entity is handed out, so the caller may remove that entity,
	// but removing the one after it would leave the position on a dead element.
	m_CurBaseEntity = list.Next(m_CurBaseEntity);
	return pEntity;
}

C_BaseEntity *C_BaseEntityIterator::Next()
{
	while (C_BaseEntity *pEntity = m_All.Next())
	{
		if (!pEntity->IsDormant())
			return pEntity;
	}
	return nullptr;
}
