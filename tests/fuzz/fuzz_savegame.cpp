// Save files: any bytes given to "load" go through the host's save-file parser
// and, when they parse, the server's restore of the global entity states and of
// the entity block over them (entity table, two-pass creation and restore,
// restore hooks), then, over the same data as a level change would hand it on,
// the transition restore of every marked row (merging globals into their
// counterparts), without reading outside the data, crashing or hanging.
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/leveltransition.h"
#include "game_shared/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/host/savegamefile.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_Globals;

void CheckReadPos(const CRestore &restore, const CSaveGameData &data)
{
	if (restore.GetReadPos() < 0 || restore.GetReadPos() > data.m_nBufferSize)
		__builtin_trap();
}

void ReadHeaders(CSaveGameData &data, int headerStart)
{
	CRestore restore(&data);
	restore.SetReadPos(headerStart);
	g_pGameSaveRestoreBlockSet->PreRestore();
	g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
	CheckReadPos(restore, data);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_Globals;
	g_Globals.m_nMaxClients = 1;
	g_Globals.m_pszMapName = "level_b";

	CSaveGameFile file;
	std::string reason;
	if (!ParseSaveGameFile(pBytes, size, file, reason))
		return 0;
	g_Globals.m_nTickCount = file.m_nTickCount;
	g_Globals.m_flCurTime = static_cast<float>(file.m_nTickCount * 0.015);

	// The record's buffer is exactly the file's data, so that a read past it is caught.
	std::vector<char> buffer(file.m_Data.size() + 1);
	std::vector<const char *> tokens(SAVEFILE_MAX_TOKENS, nullptr);
	CSaveGameData data{};
	data.m_pBaseData = buffer.data();
	data.m_pCurrentData = buffer.data();
	data.m_nBufferSize = static_cast<int>(file.m_Data.size());
	data.m_nTokenCount = SAVEFILE_MAX_TOKENS;
	data.m_pTokens = tokens.data();
	data.m_GameInfo.time = g_Globals.m_flCurTime;
	if (!FillSaveData(file, &data))
		__builtin_trap();

	g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
	{
		CRestore restore(&data);
		restore.SetReadPos(file.m_nGlobalsStart);
		RestoreGlobalState(&data);
		CheckReadPos(restore, data);
	}
	BeginRestoreEntities();
	ReadHeaders(data, file.m_nHeaderStart);
	{
		CRestore restore(&data);
		restore.SetReadPos(0);
		g_pGameSaveRestoreBlockSet->Restore(&restore, true);
		g_pGameSaveRestoreBlockSet->PostRestore();
		CheckReadPos(restore, data);
	}
	EndRestoreEntities();

	// The restored entities stand for the new level's, the save for the old one's.
	BeginRestoreEntities();
	ReadHeaders(data, file.m_nHeaderStart);
	Q_strncpy(data.m_GameInfo.szCurrentMapName, file.m_LevelName.c_str(), sizeof(data.m_GameInfo.szCurrentMapName));
	data.m_GameInfo.fUseLandmark = 1;
	data.m_GameInfo.vecLandmarkOffset = Vector(-896.0f, 256.0f, 0.0f);
	RestoreTransitionEntities(&data, ETABLE_LEVELMASK);
	if (data.m_nUsedBytes < 0 || data.m_nUsedBytes > data.m_nBufferSize)
		__builtin_trap();
	EndRestoreEntities();

	g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
	gEntList.Clear();
	GlobalEntity_Clear();
	GameStringPool_LevelShutdown();
	return 0;
}
