// CBaseEntityList: the entity slot list both libraries build on. 4096 slots,
// each with a serial number that changes whenever the slot is emptied, so a
// handle to a removed entity never reaches its successor. Slots 0-2047 are
// taken at the index of a networked entity; slots 2049-4095 go to entities
// without one, from a free list. Each library's list derives from it and hears
// every arrival and departure through OnAddEntity and OnRemoveEntity.
#pragma once

#include "interfaces/basehandle.h"

class IHandleEntity;

constexpr int MAX_NETWORKED_SLOT = 2047;
constexpr int FIRST_NON_NETWORKED_SLOT = 2049;

struct entitylistslot_t
{
	IHandleEntity *m_pEntity;
	int m_nSerialNumber;
	entitylistslot_t *m_pPrev;
	entitylistslot_t *m_pNext;
};

class CBaseEntityList
{
public:
	CBaseEntityList();
	virtual ~CBaseEntityList();
	CBaseEntityList(const CBaseEntityList &) = delete;
	CBaseEntityList &operator=(const CBaseEntityList &) = delete;

	// A networked entity takes the slot of its index; forcedSerial -1 keeps the
	// slot's serial, any other value replaces it.
	CEntityHandleBase AddNetworkableEntity(IHandleEntity *pEntity, int index, int forcedSerial = -1);
	// An entity without a networked index takes the head of the free list; the
	// invalid handle when every slot is taken.
	CEntityHandleBase AddNonNetworkableEntity(IHandleEntity *pEntity);
	void RemoveEntity(const CEntityHandleBase &handle);

	IHandleEntity *LookupEntity(const CEntityHandleBase &handle) const;
	// Null outside 0..4095.
	IHandleEntity *LookupEntityByIndex(int index) const;
	int SerialNumberOfSlot(int index) const { return m_Slots[index].m_nSerialNumber; }

	// Walks the active list in arrival order; the invalid handle ends the walk.
	CEntityHandleBase FirstHandle() const;
	CEntityHandleBase NextHandle(const CEntityHandleBase &handle) const;

protected:
	virtual void OnAddEntity(IHandleEntity *pEntity, const CEntityHandleBase &handle);
	virtual void OnRemoveEntity(IHandleEntity *pEntity, const CEntityHandleBase &handle);

	const entitylistslot_t *FirstActiveSlot() const { return m_ActiveHead.m_pNext; }
	const entitylistslot_t *ActiveEnd() const { return &m_ActiveHead; }
	int SlotIndex(const entitylistslot_t *pSlot) const { return static_cast<int>(pSlot - m_Slots); }

private:
	CEntityHandleBase AddEntityAtSlot(IHandleEntity *pEntity, int index, int forcedSerial);
	void RemoveEntityAtSlot(int index);

	entitylistslot_t m_Slots[NUM_ENT_ENTRIES];
	// Sentinels of the two circular lists.
	entitylistslot_t m_ActiveHead;
	entitylistslot_t m_FreeHead;
};
