// CWorldSave: whole saves of a test level's entities. While it lives the entity
// block is in the block set; a save writes every entity through the set,
// removes them all, loads them back and activates them as the server activates
// a loaded level.
#pragma once

#include "dlls/entities/blocksetsave.h"
#include "dlls/entities/scopedsavedata.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"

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
		int headerStart = 0;
		ASSERT_TRUE(SaveThroughBlockSet(m_Record.Get(), headerStart));
		gEntList.Clear();
		LoadThroughBlockSet(m_Record.Get(), headerStart);
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
			pEntity->Activate();
	}

private:
	CScopedSaveData m_Record{1 << 16};
};
