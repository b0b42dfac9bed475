// Templates: any bytes read back as the "Templates" save block, and any level
// text whose point templates capture their groups, must leave a registry whose
// texts fit their buffers; every record then makes copies without reading
// outside the data, crashing or hanging, and a level end empties the list.
//
// The first byte picks the input's use: 0 reads the rest as the whole block;
// 1 lays the rest over a genuine block (two records, one with markers) at the
// offset the second byte picks; anything else loads the rest as level text,
// has each point template make two copies and delivers the inputs then due
// (makers and templates asking for copies without delay, one after another).
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/saverestore/createsavegamedata.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/templates/pointtemplate.h"
#include "dlls/world/templates/templateregistry.h"
#include "dlls/world/templates/templatesaverestore.h"
#include "engine/services/engineserver.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int FUZZTEMPLATES_BUFFER_SIZE = 1 << 16;

SpewRetval_t FuzzTemplatesQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_FuzzTemplatesGlobals;

void FuzzTemplatesRegister(const char *pszName, const char *pszText)
{
	CBaseEntity *pEntity = CreateEntityByName("logic_relay");
	pEntity->KeyValue("targetname", pszName);
	RegisterTemplateEntity(pEntity, pszText, static_cast<int>(strlen(pszText)));
	UTIL_RemoveImmediate(pEntity);
}

void FuzzTemplatesSaveGenuine(CSaveGameData *pData)
{
	FuzzTemplatesRegister("door", "{ \"classname\" \"logic_relay\" \"targetname\" \"door\" }");
	FuzzTemplatesRegister("btn", "{ \"classname\" \"logic_relay\" \"targetname\" \"btn\" "
								 "\"OnTrigger\" \"door,Trigger,,0,-1\" }");
	const int group[] = {0, 1};
	TemplateRegistry_PrepareGroupFixup(group, 2);
	CSave save(pData);
	GetTemplateSaveRestoreBlockHandler()->WriteSaveHeaders(&save);
	GetTemplateSaveRestoreBlockHandler()->Save(&save);
	TemplateRegistry_Clear();
}

void FuzzTemplatesRestore(CSaveGameData *pData)
{
	ISaveRestoreBlockHandler *pHandler = GetTemplateSaveRestoreBlockHandler();
	CRestore restore(pData);
	pHandler->PreRestore();
	pHandler->ReadRestoreHeaders(&restore);
	pHandler->Restore(&restore, false);
	pHandler->PostRestore();
	if (restore.GetReadPos() < 0 || restore.GetReadPos() > pData->m_nBufferSize)
		__builtin_trap();
}

// Every record keeps its text inside its buffer; a point template holding them
// all makes two copies.
void FuzzTemplatesUseRegistry()
{
	auto *pTemplate = static_cast<CPointTemplate *>(CreateEntityByName("point_template"));
	for (int i = 0; i < TemplateRegistry_Count(); ++i)
	{
		const TemplateEntityData_t *pRecord = TemplateRegistry_Get(i);
		if (static_cast<int>(strlen(pRecord->pszMapText)) >= pRecord->iMapDataLength)
			__builtin_trap();
		TemplateRegistry_FindTextByName(pRecord->szTemplateName);
		template_t entry;
		entry.iTemplateIndex = i;
		pTemplate->m_hTemplates.push_back(entry);
	}
	std::vector<CBaseEntity *> created;
	pTemplate->CreateInstance(Vector(0, 0, 0), QAngle(0, 0, 0), &created);
	pTemplate->CreateInstance(Vector(64, 0, 0), QAngle(0, 90, 0), &created);
}

void FuzzTemplatesLoadLevel(const uint8_t *pBytes, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(pBytes), size);
	MapEntity_ParseAllEntities(text.c_str(), true);
	std::vector<EHANDLE> templates;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (dynamic_cast<CPointTemplate *>(pEntity))
			templates.emplace_back(pEntity);
	}
	for (const EHANDLE &hTemplate : templates)
	{
		for (int copy = 0; copy < 2; ++copy)
		{
			auto *pTemplate = static_cast<CPointTemplate *>(hTemplate.Get());
			std::vector<CBaseEntity *> created;
			if (pTemplate)
				pTemplate->CreateInstance(pTemplate->GetAbsOrigin(), pTemplate->GetAbsAngles(), &created);
		}
	}
	g_InputEventQueue.ServiceEvents();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pBytes, size_t size)
{
	SpewOutputFunc(FuzzTemplatesQuietSpew);
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_FuzzTemplatesGlobals;
	if (size < 2)
		return 0;
	TemplateRegistry_Clear();
	TemplateRegistry_SetCurrentInstance(0);

	if (pBytes[0] >= 2)
	{
		FuzzTemplatesLoadLevel(pBytes + 1, size - 1);
	}
	else
	{
		CSaveGameData *pGenuine = CreateSaveGameData(FUZZTEMPLATES_BUFFER_SIZE);
		FuzzTemplatesSaveGenuine(pGenuine);
		// The block read has exactly its buffer, so that a read past it is caught.
		std::vector<char> buffer;
		if (pBytes[0] == 0)
		{
			buffer.assign(pBytes + 1, pBytes + size);
		}
		else
		{
			buffer.assign(pGenuine->m_pBaseData, pGenuine->m_pBaseData + pGenuine->m_nUsedBytes);
			const size_t at = pBytes[1] % (buffer.size() + 1);
			const size_t count = std::min(size - 2, buffer.size() - at);
			memcpy(buffer.data() + at, pBytes + 2, count);
		}
		CSaveGameData data{};
		data.m_pBaseData = buffer.data();
		data.m_pCurrentData = buffer.data();
		data.m_nBufferSize = static_cast<int>(buffer.size());
		data.m_nTokenCount = pGenuine->m_nTokenCount;
		data.m_pTokens = pGenuine->m_pTokens;
		FuzzTemplatesRestore(&data);
		FuzzTemplatesUseRegistry();
		g_pEngineServer->SaveFreeMemory(pGenuine->m_pTokens);
		g_pEngineServer->SaveFreeMemory(pGenuine);
	}

	gEntList.Clear();
	// The inputs still queued, some by the entities' removal, name the level's
	// pooled strings.
	g_InputEventQueue.Clear();
	TemplateRegistry_Clear();
	TemplateRegistry_SetCurrentInstance(0);
	GameStringPool_LevelShutdown();
	EngineServer().ClearLevel();
	if (gEntList.NumberOfEntities() != 0)
		__builtin_trap();
	return 0;
}
