// PlayerSaveTest: save and restore with the entity block handler in place and
// one connected client, whose player the test creates in slot 1.
#pragma once

#include "../entities/saverestore/saverestoretestfixture.h"

#include "dlls/entities/saverestore/entitysaverestoreblockhandler.h"
#include "engine/services/engineserver.h"

class PlayerSaveTest : public SaveRestoreTest
{
protected:
	void SetUp() override
	{
		SaveRestoreTest::SetUp();
		g_pGameSaveRestoreBlockSet->AddBlockHandler(GetEntitySaveRestoreBlockHandler());
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("saver", false);
	}
	void TearDown() override
	{
		g_pGameSaveRestoreBlockSet->RemoveBlockHandler(GetEntitySaveRestoreBlockHandler());
		SaveRestoreTest::TearDown();
	}
};
