/*
 * Builds the record that a client save or load works on. One engine allocation holds the record
 * with its data buffer right behind it, a second holds the token table, and the finished record is
 * published through g_pFrameState.
 */
#include "cl_dll/clientframework/saverestore/clientsavedata.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"

#include <cstring>

CSaveGameData *ClientSaveInit(int nRequestedSize)
{
	const int nBufferSize = nRequestedSize > 0 ? nRequestedSize : CLIENT_SAVE_DEFAULT_BUFFER_SIZE;
	if (!g_pEngineClient)
		return nullptr;
	// The record, then the buffer.
	char *pBlock = static_cast<char *>(
		g_pEngineClient->SaveAllocMemory(sizeof(CSaveGameData) + static_cast<size_t>(nBufferSize), 1));
	auto *pTokens =
		static_cast<const char **>(g_pEngineClient->SaveAllocMemory(CLIENT_SAVE_TOKEN_ENTRIES, sizeof(char *)));
	if (!pBlock || !pTokens)
	{
		// One allocation may have succeeded without the other, so both pointers are handed back.
		g_pEngineClient->SaveFreeMemory(pBlock);
		g_pEngineClient->SaveFreeMemory(pTokens);
		Warning("ClientSaveInit: no memory for a client save of %d bytes\n", nBufferSize);
		return nullptr;
	}
	auto *pData = reinterpret_cast<CSaveGameData *>(pBlock);
	// Clears the record alone, not the buffer behind it; record fields not set below stay zero.
	memset(pData, 0, sizeof(*pData));
	pData->m_pBaseData = pBlock + sizeof(CSaveGameData);
	pData->m_pCurrentData = pData->m_pBaseData;
	pData->m_nUsedBytes = 0;
	pData->m_nBufferSize = nBufferSize;
	pData->m_nTokenCount = CLIENT_SAVE_TOKEN_ENTRIES;
	pData->m_pTokens = pTokens;
	// Points into the record itself, so a bytewise copy of the record would still refer to the
	// first one.
	pData->m_pLevelInfo = &pData->m_GameInfo;
	pData->m_GameInfo.time = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	pData->m_GameInfo.vecLandmarkOffset = Vector(0.0f, 0.0f, 0.0f);
	pData->m_GameInfo.fUseLandmark = 0;
	pData->m_GameInfo.m_pCurrentEntity = nullptr;
	if (g_pFrameState)
		g_pFrameState->m_pSaveData = pData;
	return pData;
}
