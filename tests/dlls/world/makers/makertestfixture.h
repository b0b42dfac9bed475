// MakerTest: the world fixture with the host's spatial partition and traces
// (makers sweep for room and look for who stands in the way) and an empty
// template registry around each test.
#pragma once

#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/world/templates/templateregistry.h"
#include "engine/services/engineserver.h"
#include "game_shared/collision/dirtypartitionlist.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

class MakerTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(g_pSpatialPartition && g_pEngineTrace);
		g_DirtyPartitionList.Init();
		TemplateRegistry_Clear();
		TemplateRegistry_SetCurrentInstance(0);
	}
	void TearDown() override
	{
		TemplateRegistry_Clear();
		TemplateRegistry_SetCurrentInstance(0);
		gEntList.Clear();
		g_DirtyPartitionList.LevelShutdownPostEntity();
		g_DirtyPartitionList.Shutdown();
		g_pEngineTrace = nullptr;
		g_pSpatialPartition = nullptr;
		WorldTest::TearDown();
		EngineServer().SetMaxClients(1);
	}

	static CBaseEntity *Find(const char *pszName) { return gEntList.FindEntityByName(nullptr, pszName); }
	// How many entities of the name exist.
	static int CountNamed(const char *pszName)
	{
		int count = 0;
		for (CBaseEntity *pEntity = Find(pszName); pEntity; pEntity = gEntList.FindEntityByName(pEntity, pszName))
			++count;
		return count;
	}
};
