// CScopedSaveData: a save-data record for one test, released at its end, with
// the moves a test needs between writing and reading it.
#pragma once

#include "dlls/entities/saverestore/createsavegamedata.h"
#include "interfaces/iqengineserver.h"
#include "dlls/entities/util/engineservices.h"

#include <initializer_list>
#include <vector>

class CScopedSaveData
{
public:
	explicit CScopedSaveData(int nBufferSize) : m_pData(CreateSaveGameData(nBufferSize)) {}
	~CScopedSaveData()
	{
		if (g_pFrameState && g_pFrameState->m_pSaveData == m_pData)
			g_pFrameState->m_pSaveData = nullptr;
		g_pEngineServer->SaveFreeMemory(m_pData->m_pTokens);
		g_pEngineServer->SaveFreeMemory(m_pData);
	}
	CScopedSaveData(const CScopedSaveData &) = delete;
	CScopedSaveData &operator=(const CScopedSaveData &) = delete;

	CSaveGameData *Get() const { return m_pData; }
	CSaveGameData *operator->() const { return m_pData; }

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

	// Moves back to the start of the buffer for reading what was written; answers
	// how much was written.
	int Rewind()
	{
		const int nWritten = m_pData->m_nUsedBytes;
		m_pData->m_nUsedBytes = 0;
		m_pData->m_pCurrentData = m_pData->m_pBaseData;
		return nWritten;
	}

private:
	CSaveGameData *m_pData;
	std::vector<entitytable_t> m_Rows;
};
