// The client's decal emitter system: its level start precaches the script's
// materials through the engine client, which numbers them as the server's
// decals are numbered.
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/decals/decalemittersystem.h"
#include "support/decalscript.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

namespace
{
class ClientDecalTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		DecalSystem().Shutdown();
		EngineServer().ClearLevel();
		m_pPreviousEngine = g_pEngineClient;
		g_pEngineClient = &EngineClient();
	}
	void TearDown() override
	{
		g_pEngineClient = m_pPreviousEngine;
		DecalSystem().Shutdown();
		EngineServer().ClearLevel();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQEngineClient *m_pPreviousEngine = nullptr;
};
} // namespace

TEST_F(ClientDecalTest, TheLevelStartGivesTheServersIndices)
{
	testsupport::LoadDecalScript(m_FileSystem, "\"Blood\" { \"decals/blood1\" \"1\" }\n"
											   "\"Scorch\" { \"decals/scorch1\" \"1\" }\n"
											   "\"TranslationData\" { \"M\" \"Scorch\" }\n");
	// The server's level start came first and precached in its own order.
	const int scorch = EngineServer().PrecacheDecal("decals/scorch1");
	const int blood = EngineServer().PrecacheDecal("decals/blood1");
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), -1) << "nothing before the level starts";

	DecalSystem().LevelInitPreEntity();
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch"), scorch);
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Blood"), blood);
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial("Impact.Concrete", 'M'), "Scorch");
}
