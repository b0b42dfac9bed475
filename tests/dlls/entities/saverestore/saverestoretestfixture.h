// SaveRestoreTest: entities over the host's engine services plus a save-data
// record, and helpers to save an object into it and read it back.
#pragma once

#include "../entitytestfixture.h"
#include "dlls/entities/saverestore/restore.h"
#include "dlls/entities/saverestore/save.h"
#include "interfaces/iqengineserver.h"

#include <cstdint>
#include <vector>

class SaveRestoreTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_pData = CreateSaveGameData(BUFFER_SIZE);
		ASSERT_NE(m_pData, nullptr);
	}
	void TearDown() override
	{
		g_pEngineServer->SaveFreeMemory(m_pData->m_pTokens);
		g_pEngineServer->SaveFreeMemory(m_pData);
		EntityTest::TearDown();
	}

	// Installs a table with one row per entity, ids in order.
	void SetEntityTable(std::initializer_list<CBaseEntity *> entities)
	{
		m_Rows.assign(entities.size(), entitytable_t{});
		m_pData->m_GameInfo.SetEntityTable(m_Rows.data(), static_cast<int>(m_Rows.size()));
		int id = 0;
		for (CBaseEntity *pEntity : entities)
		{
			m_Rows[static_cast<size_t>(id)].id = id;
			m_Rows[static_cast<size_t>(id)].entityhandle = pEntity;
			++id;
		}
	}

	// Moves back to the start of the buffer for reading what was written.
	void Rewind()
	{
		m_nWritten = m_pData->m_nUsedBytes;
		m_pData->m_nUsedBytes = 0;
		m_pData->m_pCurrentData = m_pData->m_pBaseData;
	}

	std::vector<uint8_t> Written() const
	{
		return std::vector<uint8_t>(m_pData->m_pBaseData, m_pData->m_pBaseData + m_pData->m_nUsedBytes);
	}

	static constexpr int BUFFER_SIZE = 16384;
	CSaveGameData *m_pData = nullptr;
	std::vector<entitytable_t> m_Rows;
	int m_nWritten = 0;
};
