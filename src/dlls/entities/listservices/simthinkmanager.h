// The simulation list: the entities the frame step visits each tick, those that
// have a think scheduled or a move type that needs game physics. Each entity-list
// slot remembers its position in the list, so adding, finding and removing are
// constant time. The list holds at most one entry per slot, so it lives in a
// fixed array: a change of list never allocates. The server's list is a plain
// object, zero at load, so that every think reaches it without a call.
#pragma once

#include "dlls/entities/list/entitylist.h"

#include <cstdint>

class CSimThinkManager final : public IEntityListener
{
public:
	constexpr CSimThinkManager() = default;

	// Lists or unlists the entity after ENTFLAG_NO_THINK or
	// ENTFLAG_NO_GAME_SIMULATION may have changed.
	void EntityChanged(CBaseEntity *pEntity);
	// An entity given its move type before it had a slot is listed once it has one.
	void OnEntityCreated(CBaseEntity *pEntity) override { EntityChanged(pEntity); }
	void OnEntityDeleted(CBaseEntity *pEntity) override;
	int ListCount() const { return m_nCount; }
	// The entities of the first min(count, maximum) entries, in list order.
	int GetSimulationList(CBaseEntity **ppList, int maximum) const;
	// Orders the list by next think time, the unscheduled last.
	void SortByNextThink();
	// Orders the list by entity index, as a client entering the game leaves it.
	void SortByEntityIndex();
	void Clear();

private:
	static constexpr uint16_t NOT_LISTED = 0;
	static_assert(NUM_ENT_ENTRIES < 0xFFFF, "a position plus one fits in 16 bits");

	void RemoveSlot(int slot);
	void RebuildPositions();

	// Each slot's position in the list plus one; NOT_LISTED for a slot not in it.
	uint16_t m_Position[NUM_ENT_ENTRIES] = {};
	uint16_t m_List[NUM_ENT_ENTRIES] = {};
	int m_nCount = 0;
};

extern constinit CSimThinkManager g_SimThinkManager;

inline CSimThinkManager &SimThinkManager()
{
	return g_SimThinkManager;
}

inline void SimThink_EntityChanged(CBaseEntity *pEntity)
{
	g_SimThinkManager.EntityChanged(pEntity);
}

int SimThink_ListCount();
void SimThink_ListSort();
