// The client's "Entities" block: any bytes as the block's header data and
// body must be restored or refused without reading outside the data, crashing
// or hanging, and a refused restore leaves no client entity behind.
// Input: a 16-bit position where the block's header data (the entity table)
// begins, then the data. Names resolve through the token table of a real
// client save of a save marker, so the records the client writes can be
// reached. Set CLIENT_RESTORE_SEED to a file name to write that save as a seed.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/saverestore/c_savemarker.h"
#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"
#include "cl_dll/clientframework/saverestore/restoredentities.h"
#include "engine/services/engineclient.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/globalvars.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CSharedFrameState g_Globals;
// The names a client save of a marker uses, by token slot.
std::vector<const char *> g_Tokens;

void SetUpClient()
{
	g_pFrameState = &g_Globals;
	g_pEngineClient = &EngineClient();
	g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	C_BaseEntity::SetAbsQueriesValid(true);
}

// Saves one marker with the handler and keeps the token table; writes the
// data as a seed when asked to.
void LearnTokens()
{
	C_SaveMarker::Create(Vector(1.0f, 2.0f, 3.0f), "seed");
	CSaveGameData *pData = ClientSaveInit(0);
	CEntitySaveRestoreBlockHandler &handler = EntitySaveRestoreBlockHandler();
	handler.PreSave(pData);
	int headerStart = 0;
	{
		CSave save(pData);
		handler.Save(&save);
		headerStart = save.GetWritePos();
		handler.WriteSaveHeaders(&save);
	}
	handler.PostSave();
	g_Tokens.assign(pData->m_pTokens, pData->m_pTokens + pData->m_nTokenCount);
	if (const char *pszSeed = getenv("CLIENT_RESTORE_SEED"))
	{
		std::ofstream seed(pszSeed, std::ios::binary);
		const auto start = static_cast<uint16_t>(headerStart);
		seed.write(reinterpret_cast<const char *>(&start), sizeof(start));
		seed.write(pData->m_pBaseData, pData->m_nUsedBytes);
	}
	g_pEngineClient->SaveFreeMemory(pData->m_pTokens);
	g_pEngineClient->SaveFreeMemory(pData);
	g_pFrameState->m_pSaveData = nullptr;
	ClientEntityList().Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pInput, size_t size)
{
	SpewOutputFunc(QuietSpew);
	if (!g_pFrameState)
	{
		SetUpClient();
		LearnTokens();
	}
	if (size < 2)
		return 0;
	const int headerStart = pInput[0] | (pInput[1] << 8);
	const size_t nData = size - 2;
	// An exact-size copy, so that a read past the data is caught.
	auto data = std::make_unique<char[]>(nData ? nData : 1);
	memcpy(data.get(), pInput + 2, nData);
	std::vector<const char *> tokens = g_Tokens;

	CSaveGameData record{};
	record.m_pBaseData = data.get();
	record.m_pCurrentData = data.get();
	record.m_nBufferSize = static_cast<int>(nData);
	record.m_nTokenCount = static_cast<int>(tokens.size());
	record.m_pTokens = tokens.data();
	record.m_pLevelInfo = &record.m_GameInfo;

	CEntitySaveRestoreBlockHandler &handler = EntitySaveRestoreBlockHandler();
	handler.PreRestore();
	{
		CRestore restore(&record);
		restore.SetReadPos(headerStart);
		if (restore.GetReadPos() == headerStart)
			handler.ReadRestoreHeaders(&restore);
	}
	{
		CRestore restore(&record);
		handler.Restore(&restore, false);
	}
	if (handler.IsRestoreAbandoned() && (RestoredEntityCount() != 0 || ClientEntityList().NumberOfEntities(true) != 0))
		__builtin_trap();
	DispatchRestoredEntities();
	ClientEntityList().Release();
	g_GameStringPool.ReleaseAll();
	return 0;
}
