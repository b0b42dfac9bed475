/*
 * Builds the record a save works in. One block holds the record, the rows and the data buffer,
 * while the tokens get a block of their own. Once both exist the record is cleared, its pointers
 * are set and it is published as the current save data.
 */
#include "dlls/entities/saverestore/createsavegamedata.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"

#include <cstring>

CSaveGameData *CreateSaveGameData(int nBufferSize)
{
	if (nBufferSize <= 0)
		nBufferSize = SAVEGAME_DEFAULT_BUFFER_SIZE;
	const size_t nRows = static_cast<size_t>(gEntList.NumberOfEntities());
	// The record, then the entity-table rows, then the buffer.
	const size_t nBytes = sizeof(CSaveGameData) + nRows * sizeof(entitytable_t) + static_cast<size_t>(nBufferSize);
	char *pBlock = static_cast<char *>(g_pEngineServer->SaveAllocMemory(nBytes, 1));
	auto *pTokens = static_cast<const char **>(g_pEngineServer->SaveAllocMemory(SAVEGAME_TOKEN_COUNT, sizeof(char *)));
	if (!pBlock || !pTokens)
	{
		// Either allocation may have succeeded, so both are given back.
		g_pEngineServer->SaveFreeMemory(pBlock);
		g_pEngineServer->SaveFreeMemory(pTokens);
		Warning("CreateSaveGameData: no memory for a save of %d bytes\n", nBufferSize);
		return nullptr;
	}
	auto *pData = reinterpret_cast<CSaveGameData *>(pBlock);
	memset(pData, 0, sizeof(*pData));
	// With 10 entities the buffer starts 10 rows past the end of the record.
	pData->m_pBaseData = pBlock + sizeof(CSaveGameData) + nRows * sizeof(entitytable_t);
	pData->m_pCurrentData = pData->m_pBaseData;
	pData->m_nUsedBytes = 0;
	pData->m_nBufferSize = nBufferSize;
	pData->m_pTokens = pTokens;
	// This points into the record itself, so a bytewise copy would still refer to the first one.
	pData->m_pLevelInfo = &pData->m_GameInfo;
	pData->m_nTokenCount = SAVEGAME_TOKEN_COUNT;
	pData->m_GameInfo.time = CurrentTime();
	pData->m_GameInfo.vecLandmarkOffset = Vector(0.0f, 0.0f, 0.0f);
	pData->m_GameInfo.fUseLandmark = 0;
	pData->m_GameInfo.levelLinkCount = 0;
	if (g_pFrameState)
		g_pFrameState->m_pSaveData = pData;
	return pData;
}
