// Save files: any bytes given to "load" go through the host's save-file parser
// and, when they parse, the server's restore of the entity block over them
// (entity table, two-pass creation and restore, restore hooks) without
// reading outside the data, crashing or hanging.
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/saverestore/saverestoreblockset.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/host/savegamefile.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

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

CGlobalVars g_Globals;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	SpewOutputFunc(QuietSpew);
	g_pEngineServer = &EngineServer();
	gpGlobals = &g_Globals;
	g_Globals.m_nMaxClients = 1;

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
	BeginRestoreEntities();
	{
		CRestore restore(&data);
		g_pGameSaveRestoreBlockSet->PreRestore();
		g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
		restore.SetReadPos(0);
		g_pGameSaveRestoreBlockSet->Restore(&restore, true);
		g_pGameSaveRestoreBlockSet->PostRestore();
		if (restore.GetReadPos() < 0 || restore.GetReadPos() > data.m_nBufferSize)
			__builtin_trap();
	}
	EndRestoreEntities();
	g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
	gEntList.Clear();
	GameStringPool_LevelShutdown();
	return 0;
}
