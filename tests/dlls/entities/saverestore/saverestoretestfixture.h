// SaveRestoreTest: entities over the host's engine services plus a save-data
// record, and helpers to save an object into it and read it back;
// EntitySaveTest adds the entity block to the block set for whole saves.
#pragma once

#include "../entitytestfixture.h"
#include "../blocksetsave.h"
#include "../scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SaveRestoreTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_pRecord = std::make_unique<CScopedSaveData>(BUFFER_SIZE);
		m_pData = m_pRecord->Get();
	}
	void TearDown() override
	{
		m_pRecord.reset();
		EntityTest::TearDown();
	}

	void SetEntityTable(std::initializer_list<CBaseEntity *> entities) { m_pRecord->SetEntityTable(entities); }
	void Rewind() { m_nWritten = m_pRecord->Rewind(); }

	// Saves every entity through the block set, removes them all, runs the step
	// given (a new clock, say), then loads them back.
	void SaveClearAndLoad(const std::function<void()> &beforeLoad = nullptr)
	{
		int headerStart = 0;
		ASSERT_TRUE(SaveThroughBlockSet(m_pData, headerStart));
		gEntList.Clear();
		if (beforeLoad)
			beforeLoad();
		LoadThroughBlockSet(m_pData, headerStart);
	}

	std::vector<uint8_t> Written() const
	{
		return std::vector<uint8_t>(m_pData->m_pBaseData, m_pData->m_pBaseData + m_pData->m_nUsedBytes);
	}

	static constexpr int BUFFER_SIZE = 16384;
	std::unique_ptr<CScopedSaveData> m_pRecord;
	CSaveGameData *m_pData = nullptr;
	int m_nWritten = 0;
};

class EntitySaveTest : public SaveRestoreTest
{
protected:
	void SetUp() override
	{
		SaveRestoreTest::SetUp();
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
	}
	void TearDown() override
	{
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
		SaveRestoreTest::TearDown();
	}
};
