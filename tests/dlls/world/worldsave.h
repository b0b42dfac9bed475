// CWorldSave: whole saves of a test level's entities. While it lives the entity
// block is in the block set; a save writes every entity through the set,
// removes them all, loads them back and activates them as the server activates
// a loaded level.
#pragma once

#include "dlls/entities/scopedsavedata.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"

#include <gtest/gtest.h>

class CWorldSave
{
public:
	CWorldSave() { g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler()); }
	~CWorldSave() { g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler()); }
	CWorldSave(const CWorldSave &) = delete;
	CWorldSave &operator=(const CWorldSave &) = delete;

	void SaveLoadAndActivate()
	{
		CSaveGameData *pData = m_Record.Get();
		ISaveRestoreBlockSet *pSet = g_pGameSaveRestoreBlockSet;
		pSet->PreSave(pData);
		int headerStart = 0;
		{
			CSave save(pData);
			pSet->Save(&save);
			headerStart = save.GetWritePos();
			pSet->WriteSaveHeaders(&save);
			pSet->PostSave();
			ASSERT_TRUE(save.WriteSucceeded());
		}
		gEntList.Clear();
		BeginRestoreEntities();
		CRestore restore(pData);
		restore.SetReadPos(headerStart);
		pSet->PreRestore();
		pSet->ReadRestoreHeaders(&restore);
		restore.SetReadPos(0);
		pSet->Restore(&restore, true);
		pSet->PostRestore();
		EndRestoreEntities();
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
			pEntity->Activate();
	}

private:
	CScopedSaveData m_Record{1 << 16};
};
