// The terrain deformation log: the engine writes down each deformation the
// server asks for with its tick and every field of the record, and keeps the
// newest past its bound.
#include "engine/services/engineserver.h"
#include "engine/services/terrainmodlog.h"
#include "interfaces/globalvars.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(TerrainModLog, TheEngineRecordsEachDeformationWithItsTick)
{
	CServerFrameState globals;
	globals.m_nTickCount = 17;
	EngineServer().SetGlobals(&globals);
	EngineServer().TerrainMods().Clear();
	TerrainModRecord_t record;
	record.m_vecCenter = Vector(1, 2, 3);
	record.m_vecNormal = Vector(0, 0, -1);
	record.m_flRadius = 12.5f;
	record.m_flStrength = 3.0f;
	static_cast<IQEngineServer &>(EngineServer()).ModifyTerrain(TERRAIN_MOD_SPHERE, record);
	EXPECT_EQ(EngineServer().TerrainMods().Lines(),
			  std::vector<std::string>{
				  "tick 17: terrain type 1 centre (1 2 3) normal (0 0 -1) flags 1 radius 12.5 strength 3"});
	EngineServer().TerrainMods().Clear();
	EngineServer().SetGlobals(nullptr);
}

TEST(TerrainModLog, KeepsTheNewestDeformations)
{
	CTerrainModLog log;
	for (size_t step = 0; step < CTerrainModLog::MAX_ENTRIES + 3; ++step)
		log.Record(static_cast<int>(step), TERRAIN_MOD_SPHERE, TerrainModRecord_t{});
	ASSERT_EQ(log.Entries().size(), CTerrainModLog::MAX_ENTRIES);
	EXPECT_EQ(log.Entries().front().m_nTick, 3);
	EXPECT_EQ(log.Entries().back().m_nTick, static_cast<int>(CTerrainModLog::MAX_ENTRIES) + 2);
}
