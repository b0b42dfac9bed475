// Whole saves through the game's block set: every registered block written
// into a save-data record, and read back, as a save and a load of the game do.
#pragma once

#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"

// Writes every block and then the block headers; false when the record is too
// small. headerStart becomes where the headers begin.
inline bool SaveThroughBlockSet(CSaveGameData *pData, int &headerStart)
{
	ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
	pSet->PreSave(pData);
	CSave save(pData);
	pSet->Save(&save);
	headerStart = save.GetWritePos();
	pSet->WriteSaveHeaders(&save);
	pSet->PostSave();
	return save.WriteSucceeded();
}

// Reads the block headers, then every block, as one restore of entities.
inline void LoadThroughBlockSet(CSaveGameData *pData, int headerStart)
{
	ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
	BeginRestoreEntities();
	CRestore restore(pData);
	restore.SetReadPos(headerStart);
	pSet->PreRestore();
	pSet->ReadRestoreHeaders(&restore);
	restore.SetReadPos(0);
	pSet->Restore(&restore, true);
	pSet->PostRestore();
	EndRestoreEntities();
}
