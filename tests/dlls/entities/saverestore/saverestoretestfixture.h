// SaveRestoreTest: entities over the host's engine services plus a save-data
// record, and helpers to save an object into it and read it back.
#pragma once

#include "../entitytestfixture.h"
#include "../scopedsavedata.h"
#include "dlls/entities/saverestore/restore.h"
#include "dlls/entities/saverestore/save.h"

#include <cstdint>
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

	std::vector<uint8_t> Written() const
	{
		return std::vector<uint8_t>(m_pData->m_pBaseData, m_pData->m_pBaseData + m_pData->m_nUsedBytes);
	}

	static constexpr int BUFFER_SIZE = 16384;
	std::unique_ptr<CScopedSaveData> m_pRecord;
	CSaveGameData *m_pData = nullptr;
	int m_nWritten = 0;
};
