// WorldSpawnTest: a loaded level with a floor and a wall at x 256 .. 272, and the
// level's brush model "*1", a plate 2 thick, 16 wide and 16 high around its
// origin; the engine's level state, the recorded temporary entities, the game
// systems' level and the decals read reset around each test.
#pragma once

#include "leveltracefixture.h"

#include "dlls/entities/tempentcapture.h"
#include "dlls/entities/simple/world.h"
#include "engine/services/engineserver.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/gamesystem.h"
#include "support/spawnwithkeys.h"

#include <initializer_list>
#include <utility>

class WorldSpawnTest : public LevelTraceTest
{
protected:
	using Keys = std::initializer_list<std::pair<const char *, const char *>>;

	void SetUp() override
	{
		LevelTraceTest::SetUp();
		EngineServer().ClearLevel();
		ClearSentTempEnts();
		m_Globals.m_pszMapName = "decals";
		m_Globals.m_flCurTime = 10.0f;
		LoadLevel("decals", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
							"  { box ( 256 -512 0 ) ( 272 512 256 ) } }\n"
							"{ \"classname\" \"func_plate\" { box ( -1 -8 -8 ) ( 1 8 8 ) } }\n");
	}
	void TearDown() override
	{
		GameSystems_LevelShutdownPreEntity();
		gEntList.Clear();
		GameSystems_LevelShutdownPostEntity();
		DecalSystem().Shutdown();
		g_bStartNewUnit = false;
		ClearSentTempEnts();
		EngineServer().ClearLevel();
		LevelTraceTest::TearDown();
	}

	// Creates an entity of the class with the keys and spawns it.
	CBaseEntity *SpawnWith(const char *pszClassName, Keys keys) { return SpawnWithKeys(pszClassName, keys); }
	CWorld *SpawnWorld(Keys keys = {}) { return static_cast<CWorld *>(SpawnWith("worldspawn", keys)); }

	// A solid brush entity of the plate model at the origin.
	CBaseEntity *Plate(const Vector &origin, const char *pszClass = nullptr)
	{
		CBaseEntity *pEntity = Create("entity_blocker");
		EXPECT_TRUE(UTIL_SetModel(pEntity, "*1"));
		pEntity->SetSolid(SOLIDTYPE_BRUSH);
		pEntity->SetAbsOrigin(origin);
		if (pszClass)
			pEntity->SetClassname(pszClass);
		return pEntity;
	}

	static const std::deque<TempEntRecord_t> &TempEnts() { return SentTempEnts(); }

	CTempEntCapture m_TempEntCapture;
};
