// A level written into a save record with every registered block and read
// back, as a save and a load of the game do, for the physics save tests; and
// a record with the entity and physics blocks registered while it lives.
#pragma once

#include "dlls/entities/blocksetsave.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/physics/physicshook.h"
#include "game_shared/physics/save/physsaverestoremanager.h"

#include <functional>

namespace levelsaverecord
{
// Writes every block into the record; false when the record is too small.
// headerStart becomes where the block headers begin.
inline bool SaveLevel(CScopedSaveData &record, int &headerStart)
{
	return SaveThroughBlockSet(record.Get(), headerStart);
}

// Removes every entity, starts the level's physics anew (running the hook
// while no level is up) and reads the record back.
inline void LoadLevel(CScopedSaveData &record, int headerStart, const std::function<void()> &betweenLevels = {})
{
	gEntList.Clear();
	PhysicsGameSystem().LevelShutdownPostEntity();
	if (betweenLevels)
		betweenLevels();
	PhysicsGameSystem().LevelInitPreEntity();
	LoadThroughBlockSet(record.Get(), headerStart);
	PhysicsGameSystem().LevelInitPostEntity();
}

// A save record with the entity and physics blocks registered while it lives,
// the level saved into it and loaded back as above.
class CLevelSaveRecord
{
public:
	explicit CLevelSaveRecord(int nBufferSize) : m_Record(nBufferSize)
	{
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetPhysSaveRestoreBlockHandler());
	}
	~CLevelSaveRecord()
	{
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetPhysSaveRestoreBlockHandler());
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
	}
	CLevelSaveRecord(const CLevelSaveRecord &) = delete;
	CLevelSaveRecord &operator=(const CLevelSaveRecord &) = delete;

	// False when the record is too small.
	bool Save() { return SaveLevel(m_Record, m_nHeaderStart); }
	void Load(const std::function<void()> &betweenLevels = {}) { LoadLevel(m_Record, m_nHeaderStart, betweenLevels); }

	CSaveGameData *Get() const { return m_Record.Get(); }
	// Where the last save's block headers begin.
	int HeaderStart() const { return m_nHeaderStart; }

private:
	CScopedSaveData m_Record;
	int m_nHeaderStart = 0;
};
} // namespace levelsaverecord
