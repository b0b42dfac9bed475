// CEdictTable: the engine's one array of edicts, slot 0 for the world and slots
// 1 .. maximum clients kept for the clients; other slots are handed out lowest
// free first.
#pragma once

#include "interfaces/edict.h"

class CEdictTable
{
public:
	CEdictTable();

	// Slots 1 .. nMaxClients are only taken by forced index.
	void SetClientSlots(int nMaxClients) { m_nClientSlots = nMaxClients; }

	// The slot of a forced index (taken whether free or not), or with -1 the
	// lowest free slot after the client slots; null out of range or when full.
	entityslot_t *Create(int iForceEdictIndex);
	void Remove(entityslot_t *pEdict);
	// -1 for null or a pointer that is not one of the table's slots.
	int IndexOf(const entityslot_t *pEdict) const;
	// Null outside 0 .. MAX_EDICTS-1.
	entityslot_t *Edict(int index);
	// Slots in use.
	int CountInUse() const;
	// Frees every slot.
	void Clear();

private:
	static void Reset(entityslot_t &edict);

	entityslot_t m_Edicts[MAX_EDICTS];
	int m_nClientSlots = 1;
};
