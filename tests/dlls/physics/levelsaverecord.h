// A level written into a save record with every registered block and read
// back, as a save and a load of the game do, for the physics save tests.
#pragma once

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/scopedsavedata.h"
#include "dlls/physics/physicshook.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"

#include <functional>

namespace levelsaverecord
{
// Writes every block into the record; false when the record is too small.
// headerStart becomes where the block headers begin.
inline bool SaveLevel(CScopedSaveData &record, int &headerStart)
{
	ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
	pSet->PreSave(record.Get());
	CSave save(record.Get());
	pSet->Save(&save);
	headerStart = save.GetWritePos();
	pSet->WriteSaveHeaders(&save);
	pSet->PostSave();
	return save.WriteSucceeded();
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
	BeginRestoreEntities();
	ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
	CRestore restore(record.Get());
	restore.SetReadPos(headerStart);
	pSet->PreRestore();
	pSet->ReadRestoreHeaders(&restore);
	restore.SetReadPos(0);
	pSet->Restore(&restore, true);
	pSet->PostRestore();
	EndRestoreEntities();
	PhysicsGameSystem().LevelInitPostEntity();
}
} // namespace levelsaverecord
