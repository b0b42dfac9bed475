// LevelTraceTest: the entity framework over a level of the host's loaded from
// text, with the host's spatial partition, model information and trace services.
#pragma once

#include "partitiontestfixture.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum1/interface/interface.h"

#include <string>

class LevelTraceTest : public PartitionTest
{
protected:
	void SetUp() override
	{
		PartitionTest::SetUp();
		// Start from an empty model table: a model an earlier test precached
		// without its file would otherwise stay unloaded under its name.
		HostLevel().SetLevel(nullptr);
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		ASSERT_TRUE(g_pModelInfo && g_pEngineTrace);
	}
	void TearDown() override
	{
		g_pEngineTrace = nullptr;
		g_pModelInfo = nullptr;
		HostLevel().SetLevel(nullptr);
		PartitionTest::TearDown();
	}

	void LoadLevel(const char *pszName, const char *pszText)
	{
		std::string error;
		HostLevel().SetLevel(LoadLevelText(pszName, pszText, error));
		ASSERT_TRUE(error.empty()) << error;
	}

	// A box-solid point entity, as characters and studio models are.
	CBaseEntity *Box(const char *pszClass = "entity_blocker")
	{
		CBaseEntity *pEntity = Create(pszClass);
		pEntity->SetSolid(SOLIDTYPE_BOX);
		return pEntity;
	}
};
