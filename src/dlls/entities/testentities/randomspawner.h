// The random entity spawner of the developer test commands: a row of slots that
// "Test_SpawnRandomEntities" fills with entities made by randomly picked
// creators (emptying each picked slot first), "Test_RandomizeInPVS" hides and
// shows, and "Test_RemoveAllRandomEntities" empties.
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <vector>

class CBaseEntity;

// One way to make an entity for the spawner; a static record links itself into
// the list at load. No creator is registered in this library.
class CRandomEntityCreator
{
public:
	using CreateFn = CBaseEntity *(*)();

	explicit CRandomEntityCreator(CreateFn create);
	CRandomEntityCreator(const CRandomEntityCreator &) = delete;
	CRandomEntityCreator &operator=(const CRandomEntityCreator &) = delete;

	static CRandomEntityCreator *Head() { return s_pHead; }
	CRandomEntityCreator *Next() const { return m_pNext; }
	CBaseEntity *Create() const { return m_Create(); }

private:
	CreateFn m_Create;
	CRandomEntityCreator *m_pNext;
	static CRandomEntityCreator *s_pHead;
};

// The slots, each naming an entity or none.
const std::vector<EHANDLE> &RandomSpawnerSlots();
