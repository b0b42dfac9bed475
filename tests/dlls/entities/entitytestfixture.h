// EntityTest: the entity framework over the host's own engine services, with the
// entity list, the simulation list, the event queue and the string pool emptied
// after each test as at level end, and the host's sound, temporary-entity and
// message logs empty at its start. Each test runs in a level of the AI: its id
// tables hold the base NPC's names and the schedule library its built-in
// schedules, all freed again at the test's end.
#pragma once

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/ai_systemhook.h"
#include "dlls/ai/nodes/ai_networkmanager.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginesoundserver.h"
#include "support/gamesystemlist.h"
#include "support/testsupport.h"
#include "interfaces/globalvars.h"

#include <gtest/gtest.h>

class EntityTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pEngineServer = &EngineServer();
		g_pFrameState = &m_Globals;
		testsupport::JoinSelfRegisteringGameSystems();
		// Precaching is open, as while a level loads: a test that closed it
		// does not close it for the next.
		CBaseEntity::SetAllowPrecache(true);
		// The host's logs keep only their newest records: a test reading them
		// starts from empty ones, not from where earlier tests left them full.
		EngineSoundServer().ClearLog();
		EngineServer().TempEntityLog().Clear();
		EngineServer().SentLog().Clear();
		AI_ClearIdTables();
		CAI_BaseNPC::EnsureDefaultSchedules();
	}
	void TearDown() override
	{
		gEntList.Clear();
		// Entities list themselves for simulation whether or not the level's
		// listener hears of their removal.
		SimThinkManager().Clear();
		// Queued events name pooled strings: they go before the pool does.
		g_InputEventQueue.Clear();
		GameStringPool_LevelShutdown();
		AI_ScheduleLibrary().DeleteAllSchedules();
		AI_ReleaseIdTables();
		// A world parsed by the test gave the level its node network.
		CAI_NetworkManager::ResetLevelState();
		g_pFrameState = nullptr;
	}

	CBaseEntity *Create(const char *pszClassName, const char *pszName = nullptr)
	{
		CBaseEntity *pEntity = CreateEntityByName(pszClassName);
		if (pEntity && pszName)
			pEntity->KeyValue("targetname", pszName);
		return pEntity;
	}

	CServerFrameState m_Globals;
};
