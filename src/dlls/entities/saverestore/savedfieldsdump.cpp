// "dump_saved_fields": every entity of the running level as a save writes it,
// one line per field record (class block, field name, bytes in hex), so that
// two states of a level can be compared field by field. References show as
// rows of the entity table, times and ticks relative to the current time.
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/saverestore/createsavegamedata.h"
#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstring>
#include <string>

namespace
{
std::string Hex(const char *pData, int size)
{
	static const char DIGITS[] = "0123456789abcdef";
	std::string text;
	text.reserve(static_cast<size_t>(size) * 2);
	for (int i = 0; i < size; ++i)
	{
		const auto byte = static_cast<unsigned char>(pData[i]);
		text += DIGITS[byte >> 4];
		text += DIGITS[byte & 0xF];
	}
	return text;
}

// Prints the records of [start, end) of the record's data: each record's name and bytes.
void PrintRecords(CSaveGameData *pData, int start, int end)
{
	CRestore names(pData);
	int pos = start;
	while (pos + static_cast<int>(sizeof(SaveFieldHeader_t)) <= end)
	{
		SaveFieldHeader_t header;
		memcpy(&header, pData->m_pBaseData + pos, sizeof(header));
		pos += static_cast<int>(sizeof(header));
		const int size = std::min<int>(header.size, end - pos);
		Msg("  %s = %s\n", names.StringFromHeaderToken(header.token), Hex(pData->m_pBaseData + pos, size).c_str());
		pos += size;
	}
}

void DumpSavedFields()
{
	CSaveGameData *pData = CreateSaveGameData(0);
	if (!pData)
		return;
	CEntitySaveRestoreBlockHandler &handler = EntitySaveRestoreBlockHandler();
	handler.PreSave(pData);
	CSave save(pData);
	handler.Save(&save);
	handler.PostSave();
	const CSaveGameInfo &info = pData->m_GameInfo;
	for (int i = 0; i < info.m_nEntities; ++i)
	{
		const entitytable_t &row = info.m_pTable[i];
		if (row.size == 0)
			continue;
		Msg("entity %d: %s\n", row.id, STRING(row.classname));
		PrintRecords(pData, row.location, row.location + row.size);
	}
	if (!save.WriteSucceeded())
		Msg("(the level's data could not be encoded whole)\n");
	if (g_pFrameState && g_pFrameState->m_pSaveData == pData)
		g_pFrameState->m_pSaveData = nullptr;
	g_pEngineServer->SaveFreeMemory(pData->m_pTokens);
	g_pEngineServer->SaveFreeMemory(pData);
}
} // namespace

ConCommand dump_saved_fields("dump_saved_fields", DumpSavedFields,
							 "Prints every entity's fields as a save writes them, one record a line.", 0);
