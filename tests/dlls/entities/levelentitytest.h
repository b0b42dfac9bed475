// LevelEntityTest: EntityTest with the game systems' level hooks run around each
// test, so the simulation list follows the entities, and a clock of whole ticks.
#pragma once

#include "entitytestfixture.h"

#include "dlls/entities/think/thinktick.h"
#include "game_shared/gamesystem.h"

class LevelEntityTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_Globals.m_flIntervalPerTick = 0.015f;
		m_Globals.m_flFrameTime = 0.015f;
		SetTick(1);
		GameSystems_LevelInitPreEntity();
	}
	void TearDown() override
	{
		GameSystems_LevelShutdownPreEntity();
		gEntList.Clear();
		GameSystems_LevelShutdownPostEntity();
		EntityTest::TearDown();
	}

	void SetTick(int tick)
	{
		m_Globals.m_nTickCount = tick;
		m_Globals.m_flCurTime = TicksToTime(tick);
	}
	int Tick() const { return m_Globals.m_nTickCount; }
};
