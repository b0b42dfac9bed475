// Save files: any bytes given to "load" go through the host's save-file parser
// and clock check and, when they pass, the server's restore of the global entity states and of
// the entity block over them (entity table, two-pass creation and restore,
// restore hooks), then, over the same data as a level change would hand it on,
// the transition restore of every marked row (merging globals into their
// counterparts), without reading outside the data, crashing or hanging. The
// target's own mutator changes what a damaged save damages: entity-table rows
// renamed to other classes, entity references, the tick and time, and the name
// tokens; other inputs, and one change in four, get libFuzzer's byte mutations.
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "dlls/entities/saverestore/leveltransition.h"
#include "game_shared/saverestore/restore.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/host/saveentitytable.h"
#include "engine/host/savegamefile.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

// libFuzzer's own byte mutations; absent where the corpus is only replayed.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t *pData, size_t size, size_t maxSize);

namespace
{
constexpr float TICK_INTERVAL = 0.015f;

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
	if (!ParseSaveGameFile(pBytes, size, file, reason) || !CheckSaveClock(file, TICK_INTERVAL, reason))
		return 0;
	g_Globals.m_nTickCount = file.m_nTickCount;
	g_Globals.m_flCurTime = static_cast<float>(file.m_nTickCount * static_cast<double>(TICK_INTERVAL));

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

namespace
{
using Random = std::minstd_rand;

// Classes a row may take instead of its own: ones whose entities keep typed
// references to others, and ones such references expect.
constexpr const char *ROW_CLASSES[] = {"info_null",	   "path_track", "worldspawn",	"player",		 "info_landmark",
									   "point_camera", "info_target", "logic_auto",	"func_tracktrain", "info_camera_link"};

template <typename T> T Pick(Random &random, const std::vector<T> &values)
{
	return values[random() % values.size()];
}

// A row's class name overwritten in place by another that fits its record.
bool RenameRow(CSaveGameFile &file, Random &random)
{
	std::vector<SaveEntityRow_t> rows;
	std::string reason;
	if (!ReadSaveEntityTable(file, rows, reason) || rows.empty())
		return false;
	const SaveEntityRow_t &row = rows[random() % rows.size()];
	const char *pszClass = ROW_CLASSES[random() % std::size(ROW_CLASSES)];
	const size_t length = strlen(pszClass);
	if (row.m_nClassNameBytes <= length)
		return false;
	memset(&file.m_Data[row.m_nClassNameAt], 0, row.m_nClassNameBytes);
	memcpy(&file.m_Data[row.m_nClassNameAt], pszClass, length);
	return true;
}

// A 4-byte record of an entity's data (a reference, a count or a value) set to
// a row index near the table's ends, -1 or anything.
bool ChangeReference(CSaveGameFile &file, Random &random)
{
	std::vector<SaveEntityRow_t> rows;
	std::string reason;
	if (!ReadSaveEntityTable(file, rows, reason) || rows.empty())
		return false;
	const SaveEntityRow_t &row = rows[random() % rows.size()];
	const int64_t end = static_cast<int64_t>(row.m_nLocation) + row.m_nSize;
	if (row.m_nLocation < 0 || row.m_nSize <= 0 || end > static_cast<int64_t>(file.m_Data.size()))
		return false;
	std::vector<size_t> words;
	for (int64_t pos = row.m_nLocation; pos + 4 <= end;)
	{
		uint16_t size = 0;
		memcpy(&size, &file.m_Data[static_cast<size_t>(pos)], sizeof(size));
		pos += 4;
		if (size == 4 && pos + 4 <= end)
			words.push_back(static_cast<size_t>(pos));
		// A block's records lie inside it: step into anything larger than a value.
		if (size <= 16)
			pos += size;
	}
	if (words.empty())
		return false;
	const int32_t count = static_cast<int32_t>(rows.size());
	const int32_t value = Pick<int32_t>(random, {-1, 0, 1, count - 1, count, INT_MAX, static_cast<int32_t>(random())});
	memcpy(&file.m_Data[Pick(random, words)], &value, sizeof(value));
	return true;
}

// The tick, the time or both set near the clock's limits.
bool ChangeClock(CSaveGameFile &file, Random &random)
{
	const int32_t ceiling = static_cast<int32_t>(SAVEFILE_MAX_LEVEL_SECONDS / TICK_INTERVAL);
	const int32_t tick = Pick<int32_t>(
		random, {INT_MAX, INT_MAX - 1, ceiling - 1, ceiling, ceiling + 1, 0, 1, static_cast<int32_t>(random())});
	const float time = static_cast<float>(tick * static_cast<double>(TICK_INTERVAL));
	switch (random() % 3)
	{
	case 0:
		file.m_nTickCount = tick;
		break;
	case 1:
		file.m_flCurTime = time;
		break;
	default:
		file.m_nTickCount = tick;
		file.m_flCurTime = time;
		break;
	}
	return true;
}

// The name tokens emptied, one dropped, or one renamed to another's name.
bool ChangeTokens(CSaveGameFile &file, Random &random)
{
	std::vector<SaveFileToken_t> &tokens = file.m_Tokens;
	if (tokens.empty())
		return false;
	const size_t index = random() % tokens.size();
	switch (random() % 3)
	{
	case 0:
		tokens.clear();
		break;
	case 1:
		tokens.erase(tokens.begin() + static_cast<long>(index));
		break;
	default:
		tokens[index].m_Name = tokens[random() % tokens.size()].m_Name;
		break;
	}
	return true;
}

size_t MutateBytes(uint8_t *pData, size_t size, size_t maxSize)
{
	return LLVMFuzzerMutate ? LLVMFuzzerMutate(pData, size, maxSize) : size;
}
} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *pData, size_t size, size_t maxSize, unsigned int seed)
{
	Random random(seed);
	CSaveGameFile file;
	std::string reason;
	if (random() % 4 == 0 || !ParseSaveGameFile(pData, size, file, reason))
		return MutateBytes(pData, size, maxSize);
	bool bChanged = false;
	switch (random() % 4)
	{
	case 0:
		bChanged = RenameRow(file, random);
		break;
	case 1:
		bChanged = ChangeReference(file, random);
		break;
	case 2:
		bChanged = ChangeClock(file, random);
		break;
	default:
		bChanged = ChangeTokens(file, random);
		break;
	}
	const std::vector<uint8_t> bytes = SerializeSaveGameFile(file);
	if (!bChanged || bytes.size() > maxSize)
		return MutateBytes(pData, size, maxSize);
	memcpy(pData, bytes.data(), bytes.size());
	return bytes.size();
}
