// ClientSaveTest: the client's save and restore over the client's own entity
// list, with the host's save memory and the block set's three client blocks,
// driven through the client interface's save slots as the engine drives them.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientframework/qdclient.h"
#include "cl_dll/clientframework/saverestore/c_savemarker.h"
#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"
#include "cl_dll/clientframework/saverestore/restoredentities.h"
#include "engine/services/engineclient.h"
#include "game_shared/saverestore/savegamedata.h"
#include "game_shared/stringpool/gamestringpool.h"

#include <memory>
#include <vector>

namespace clientsavetest
{
// A client save kept as the engine keeps it between saving and loading: the
// data and its name tokens.
struct SavedClient
{
	std::vector<char> m_Data;
	std::vector<std::string> m_Tokens;
	int m_nHeaderStart = 0;
};

class ClientSaveTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineClient = &EngineClient();
		AddClientSaveBlockHandlers();
	}
	void TearDown() override
	{
		RemoveClientSaveBlockHandlers();
		ClearRestoredEntities();
		g_pEngineClient = nullptr;
		BaseEntityTest::TearDown();
		g_GameStringPool.ReleaseAll();
	}

	// Runs the save slots and keeps what they wrote; the entity table of the
	// save is left in m_SavedRows.
	SavedClient SaveClient()
	{
		SaveGameBuffer_t *pData = m_Client.SaveInit(0);
		EXPECT_NE(pData, nullptr);
		m_Client.PreSave(pData);
		m_Client.Save(pData);
		SavedClient saved;
		saved.m_nHeaderStart = pData->m_nUsedBytes;
		m_Client.WriteSaveHeaders(pData);
		EXPECT_FALSE(pData->m_bWriteFailed);
		const CSaveGameInfo &info = static_cast<CSaveGameData *>(pData)->m_GameInfo;
		m_SavedRows.assign(info.m_pTable, info.m_pTable + info.m_nEntities);
		saved.m_Data.assign(pData->m_pBaseData, pData->m_pBaseData + pData->m_nUsedBytes);
		saved.m_Tokens.resize(static_cast<size_t>(pData->m_nTokenCount));
		for (int i = 0; i < pData->m_nTokenCount; ++i)
			saved.m_Tokens[static_cast<size_t>(i)] = pData->m_pTokens[i] ? pData->m_pTokens[i] : "";
		Free(pData);
		return saved;
	}

	// Runs the restore slots over the saved data as the engine does; bLandmark
	// sets the save's level-transition flag first.
	void RestoreClient(const SavedClient &saved, bool bLandmark = false)
	{
		SaveGameBuffer_t *pData = m_Client.SaveInit(0);
		ASSERT_NE(pData, nullptr);
		ASSERT_LE(saved.m_Data.size(), static_cast<size_t>(pData->m_nBufferSize));
		std::copy(saved.m_Data.begin(), saved.m_Data.end(), pData->m_pBaseData);
		for (size_t i = 0; i < saved.m_Tokens.size(); ++i)
			pData->m_pTokens[i] = saved.m_Tokens[i].empty() ? nullptr : saved.m_Tokens[i].c_str();
		pData->m_nBufferSize = static_cast<int>(saved.m_Data.size());
		pData->m_nUsedBytes = saved.m_nHeaderStart;
		pData->m_pCurrentData = pData->m_pBaseData + saved.m_nHeaderStart;
		static_cast<CSaveGameData *>(pData)->m_GameInfo.fUseLandmark = bLandmark ? 1 : 0;
		m_Client.ReadRestoreHeaders(pData);
		pData->m_nUsedBytes = 0;
		pData->m_pCurrentData = pData->m_pBaseData;
		m_Client.Restore(pData, false);
		Free(pData);
	}

	void Free(SaveGameBuffer_t *pData)
	{
		if (m_Globals.m_pSaveData == static_cast<void *>(pData))
			m_Globals.m_pSaveData = nullptr;
		EngineClient().SaveFreeMemory(pData->m_pTokens);
		EngineClient().SaveFreeMemory(pData);
	}

	// The client-only save markers that exist, in list order.
	static std::vector<C_SaveMarker *> Markers()
	{
		std::vector<C_SaveMarker *> markers;
		const CClientEntityList::BaseEntityList_t &entities = ClientEntityList().BaseEntities();
		for (unsigned short i = entities.Head(); i != entities.InvalidIndex(); i = entities.Next(i))
		{
			if (auto *pMarker = dynamic_cast<C_SaveMarker *>(entities[i]))
				markers.push_back(pMarker);
		}
		return markers;
	}

	CQDClient m_Client;
	std::vector<entitytable_t> m_SavedRows;
};
} // namespace clientsavetest
