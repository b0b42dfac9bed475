#include "dlls/entities/list/entitylist.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iservernetworkable.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"

#include <algorithm>

CGlobalEntityList gEntList;

namespace
{
constexpr int SERIAL_MASK = (1 << NUM_SERIAL_NUM_BITS) - 1;

// The delete list: networkables queued for release, in the order they were queued.
std::vector<IServerNetworkable *> &DeleteList()
{
	static std::vector<IServerNetworkable *> s_DeleteList;
	return s_DeleteList;
}

void LinkBefore(entitylistslot_t *pSlot, entitylistslot_t *pNext)
{
	pSlot->m_pNext = pNext;
	pSlot->m_pPrev = pNext->m_pPrev;
	pNext->m_pPrev->m_pNext = pSlot;
	pNext->m_pPrev = pSlot;
}

void Unlink(entitylistslot_t *pSlot)
{
	pSlot->m_pPrev->m_pNext = pSlot->m_pNext;
	pSlot->m_pNext->m_pPrev = pSlot->m_pPrev;
	pSlot->m_pPrev = pSlot->m_pNext = pSlot;
}

CBaseEntity *AsEntity(IHandleEntity *pHandleEntity)
{
	return pHandleEntity ? static_cast<IServerUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
}
} // namespace

CBaseEntity *LookupEntity(const CBaseHandle &handle)
{
	return AsEntity(gEntList.LookupEntity(handle));
}

const CBaseHandle &HandleOfEntity(const CBaseEntity *pEntity)
{
	static const CBaseHandle s_Invalid;
	return pEntity ? pEntity->GetRefEHandle() : s_Invalid;
}

CBaseEntityList::CBaseEntityList()
{
	for (entitylistslot_t *pHead : {&m_ActiveHead, &m_FreeHead})
	{
		pHead->m_pEntity = nullptr;
		pHead->m_nSerialNumber = 0;
		pHead->m_pPrev = pHead->m_pNext = pHead;
	}
	for (entitylistslot_t &slot : m_Slots)
	{
		slot.m_pEntity = nullptr;
		slot.m_nSerialNumber = RandomInt(0, SERIAL_MASK);
		slot.m_pPrev = slot.m_pNext = &slot;
	}
	for (int i = FIRST_NON_NETWORKED_SLOT; i < NUM_ENT_ENTRIES; ++i)
		LinkBefore(&m_Slots[i], &m_FreeHead);
}

CBaseEntityList::~CBaseEntityList()
{
	while (m_ActiveHead.m_pNext != &m_ActiveHead)
		RemoveEntityAtSlot(SlotIndex(m_ActiveHead.m_pNext));
}

CBaseHandle CBaseEntityList::AddNetworkableEntity(IHandleEntity *pEntity, int index, int forcedSerial)
{
	if (index < 0 || index > MAX_NETWORKED_SLOT)
		Error("CBaseEntityList::AddNetworkableEntity: index %d is not a networked slot\n", index);
	if (m_Slots[index].m_pEntity)
		Error("CBaseEntityList::AddNetworkableEntity: slot %d is taken\n", index);
	return AddEntityAtSlot(pEntity, index, forcedSerial);
}

CBaseHandle CBaseEntityList::AddNonNetworkableEntity(IHandleEntity *pEntity)
{
	entitylistslot_t *pSlot = m_FreeHead.m_pNext;
	if (pSlot == &m_FreeHead)
		return CBaseHandle();
	Unlink(pSlot);
	return AddEntityAtSlot(pEntity, SlotIndex(pSlot), -1);
}

CBaseHandle CBaseEntityList::AddEntityAtSlot(IHandleEntity *pEntity, int index, int forcedSerial)
{
	entitylistslot_t &slot = m_Slots[index];
	slot.m_pEntity = pEntity;
	if (forcedSerial != -1)
		slot.m_nSerialNumber = forcedSerial & SERIAL_MASK;
	LinkBefore(&slot, &m_ActiveHead);
	CBaseHandle handle(index, slot.m_nSerialNumber);
	pEntity->SetRefEHandle(handle);
	OnAddEntity(pEntity, handle);
	return handle;
}

void CBaseEntityList::RemoveEntity(const CBaseHandle &handle)
{
	if (handle.IsValid())
		RemoveEntityAtSlot(handle.GetEntryIndex());
}

void CBaseEntityList::RemoveEntityAtSlot(int index)
{
	entitylistslot_t &slot = m_Slots[index];
	if (!slot.m_pEntity)
		return;
	IHandleEntity *pEntity = slot.m_pEntity;
	CBaseHandle oldHandle = pEntity->GetRefEHandle();
	pEntity->SetRefEHandle(CBaseHandle());
	OnRemoveEntity(pEntity, oldHandle);
	slot.m_pEntity = nullptr;
	slot.m_nSerialNumber = (slot.m_nSerialNumber + 1) & SERIAL_MASK;
	Unlink(&slot);
	if (index > MAX_NETWORKED_SLOT)
		LinkBefore(&slot, &m_FreeHead);
}

IHandleEntity *CBaseEntityList::LookupEntity(const CBaseHandle &handle) const
{
	if (!handle.IsValid())
		return nullptr;
	const entitylistslot_t &slot = m_Slots[handle.GetEntryIndex()];
	return slot.m_nSerialNumber == handle.GetSerialNumber() ? slot.m_pEntity : nullptr;
}

IHandleEntity *CBaseEntityList::LookupEntityByIndex(int index) const
{
	return index >= 0 && index < NUM_ENT_ENTRIES ? m_Slots[index].m_pEntity : nullptr;
}

IServerNetworkable *CBaseEntityList::GetServerNetworkable(const CBaseHandle &handle) const
{
	IHandleEntity *pEntity = LookupEntity(handle);
	return pEntity ? static_cast<IServerUnknown *>(pEntity)->GetNetworkable() : nullptr;
}

CBaseHandle CBaseEntityList::FirstHandle() const
{
	const entitylistslot_t *pSlot = m_ActiveHead.m_pNext;
	return pSlot == &m_ActiveHead ? CBaseHandle() : CBaseHandle(SlotIndex(pSlot), pSlot->m_nSerialNumber);
}

CBaseHandle CBaseEntityList::NextHandle(const CBaseHandle &handle) const
{
	if (!handle.IsValid())
		return CBaseHandle();
	const entitylistslot_t *pSlot = m_Slots[handle.GetEntryIndex()].m_pNext;
	return pSlot == &m_ActiveHead || pSlot == &m_FreeHead ? CBaseHandle()
														  : CBaseHandle(SlotIndex(pSlot), pSlot->m_nSerialNumber);
}

void CBaseEntityList::OnAddEntity(IHandleEntity *, const CBaseHandle &)
{
}

void CBaseEntityList::OnRemoveEntity(IHandleEntity *, const CBaseHandle &)
{
}

void CGlobalEntityList::OnAddEntity(IHandleEntity *pHandleEntity, const CBaseHandle &handle)
{
	++m_nEntities;
	m_nHighestIndex = std::max(m_nHighestIndex, handle.GetEntryIndex());
	CBaseEntity *pEntity = AsEntity(pHandleEntity);
	if (pEntity->edict())
		++m_nEdicts;
	for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
		(*it)->OnEntityCreated(pEntity);
}

void CGlobalEntityList::OnRemoveEntity(IHandleEntity *pHandleEntity, const CBaseHandle &)
{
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

void CGlobalEntityList::NotifySpawnListeners(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
		(*it)->OnEntitySpawned(pEntity);
}

void CGlobalEntityList::NotifyRemoveEntity(const CBaseHandle &handle)
{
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
	CBaseHandle next = NextHandle(pCurrent->GetRefEHandle());
	return next.IsValid() ? AsEntity(LookupEntityByIndex(next.GetEntryIndex())) : nullptr;
}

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
	if (pNetworkable && pNetworkable->GetBaseEntity()->GetRefEHandle().IsValid())
		DeleteList().push_back(pNetworkable);
}

void CGlobalEntityList::CleanupDeleteList()
{
	std::vector<IServerNetworkable *> &deleteList = DeleteList();
	// Destructors may queue more entities; they are released in the same pass.
	for (size_t i = 0; i < deleteList.size(); ++i)
		deleteList[i]->Release();
	deleteList.clear();
}

int CGlobalEntityList::ResetDeleteList()
{
	int count = static_cast<int>(DeleteList().size());
	DeleteList().clear();
	return count;
}

void CGlobalEntityList::Clear()
{
	m_bClearing = true;
	for (CBaseHandle handle = FirstHandle(); handle.IsValid(); handle = NextHandle(handle))
	{
		CBaseEntity *pEntity = ::LookupEntity(handle);
		if (pEntity && pEntity->NetworkProp())
			UTIL_Remove(pEntity);
	}
	CleanupDeleteList();
	DeleteList().shrink_to_fit();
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
		CBaseEntity *pEntity = AsEntity(LookupEntityByIndex(*it));
		if (pEntity)
			pEntity->RemoveEffects(EF_NOINTERP);
	}
	m_PostClientMessageEntities.clear();
}
