/*
 * Keeps entities in a fixed slot array, with occupied slots threaded on a circular active list and
 * empty slots from 2049 up on a circular free list. Both ways of adding choose a slot and meet in
 * AddEntityAtSlot, which links it, gives the entity its handle and then notifies the derived list.
 * Removal notifies while the slot is still filled, then empties it and changes its serial. Lookups
 * index the array directly, without walking either list.
 */
#include "game_shared/entitylist/baseentitylist.h"

#include "interfaces/ihandleentity.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"

#include <initializer_list>

namespace
{
constexpr int SERIAL_MASK = (1 << NUM_SERIAL_NUM_BITS) - 1;

// With a list head as pNext this appends at the tail. The links pSlot already has are overwritten,
// so it must be on no list.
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
	// Linked to itself, the slot is on neither list and ready for LinkBefore.
	pSlot->m_pPrev = pSlot->m_pNext = pSlot;
}
} // namespace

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
	// Slots 0-2047 stay off the free list because their index is chosen by the caller; slot 2048
	// belongs to neither range.
	for (int i = FIRST_NON_NETWORKED_SLOT; i < NUM_ENT_ENTRIES; ++i)
		LinkBefore(&m_Slots[i], &m_FreeHead);
}

CBaseEntityList::~CBaseEntityList()
{
	// Each removal unlinks the first active slot, which ends the loop. The derived part is already
	// destroyed here, so the hook called is this class's empty OnRemoveEntity.
	while (m_ActiveHead.m_pNext != &m_ActiveHead)
		RemoveEntityAtSlot(SlotIndex(m_ActiveHead.m_pNext));
}

CEntityHandleBase CBaseEntityList::AddNetworkableEntity(IHandleEntity *pEntity, int index, int forcedSerial)
{
	if (index < 0 || index > MAX_NETWORKED_SLOT)
		Error("CBaseEntityList::AddNetworkableEntity: index %d is not a networked slot\n", index);
	if (m_Slots[index].m_pEntity)
		Error("CBaseEntityList::AddNetworkableEntity: slot %d is taken\n", index);
	return AddEntityAtSlot(pEntity, index, forcedSerial);
}

CEntityHandleBase CBaseEntityList::AddNonNetworkableEntity(IHandleEntity *pEntity)
{
	// Slots are taken at the head and returned at the tail, so a freed slot is reused after all
	// those already waiting: first 2049, then 2050.
	entitylistslot_t *pSlot = m_FreeHead.m_pNext;
	if (pSlot == &m_FreeHead)
		return CEntityHandleBase();
	Unlink(pSlot);
	return AddEntityAtSlot(pEntity, SlotIndex(pSlot), -1);
}

CEntityHandleBase CBaseEntityList::AddEntityAtSlot(IHandleEntity *pEntity, int index, int forcedSerial)
{
	entitylistslot_t &slot = m_Slots[index];
	slot.m_pEntity = pEntity;
	if (forcedSerial != -1)
		slot.m_nSerialNumber = forcedSerial & SERIAL_MASK;
	LinkBefore(&slot, &m_ActiveHead);
	CEntityHandleBase handle(index, slot.m_nSerialNumber);
	// The entity knows its handle, and the slot is filled and linked, before OnAddEntity runs, so
	// the hook can already look the entity up.
	pEntity->SetRefEHandle(handle);
	OnAddEntity(pEntity, handle);
	return handle;
}

void CBaseEntityList::RemoveEntity(const CEntityHandleBase &handle)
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
	// Saved before the entity's handle is reset, because the hook is told the handle the entity
	// had.
	CEntityHandleBase oldHandle = pEntity->GetRefEHandle();
	pEntity->SetRefEHandle(CEntityHandleBase());
	OnRemoveEntity(pEntity, oldHandle);
	slot.m_pEntity = nullptr;
	// Outstanding handles go stale here: one made with serial 9 no longer matches once the slot
	// holds 10. The mask wraps the highest serial to 0.
	slot.m_nSerialNumber = (slot.m_nSerialNumber + 1) & SERIAL_MASK;
	Unlink(&slot);
	if (index > MAX_NETWORKED_SLOT)
		LinkBefore(&slot, &m_FreeHead);
}

IHandleEntity *CBaseEntityList::LookupEntity(const CEntityHandleBase &handle) const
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

CEntityHandleBase CBaseEntityList::FirstHandle() const
{
	const entitylistslot_t *pSlot = m_ActiveHead.m_pNext;
	return pSlot == &m_ActiveHead ? CEntityHandleBase() : CEntityHandleBase(SlotIndex(pSlot), pSlot->m_nSerialNumber);
}

CEntityHandleBase CBaseEntityList::NextHandle(const CEntityHandleBase &handle) const
{
	if (!handle.IsValid())
		return CEntityHandleBase();
	const entitylistslot_t *pSlot = m_Slots[handle.GetEntryIndex()].m_pNext;
	// An active slot's own link gives the next entity. Meeting either head ends the walk, the free
	// head being reached from a slot that has since gone to the free list's tail.
	return pSlot == &m_ActiveHead || pSlot == &m_FreeHead ? CEntityHandleBase()
														  : CEntityHandleBase(SlotIndex(pSlot), pSlot->m_nSerialNumber);
}

void CBaseEntityList::OnAddEntity(IHandleEntity *, const CEntityHandleBase &)
{
}

void CBaseEntityList::OnRemoveEntity(IHandleEntity *, const CEntityHandleBase &)
{
}
