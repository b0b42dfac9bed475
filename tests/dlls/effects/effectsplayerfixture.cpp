/*
 * Gives effect tests a clock, connected players and a view of what the engine was sent. The
 * engine's log outlives a single test, so SetUp remembers its length and Sent returns only the
 * entries after that point.
 */
#include "effectsplayerfixture.h"

#include "support/tempentityvalues.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/listservices/simthinkmanager.h"

ENTITY_FACTORY(test_fx_player, CEffectsTestPlayer);

void EffectsPlayerTest::SetUp()
{
	EntityTest::SetUp();
	m_Globals.m_flIntervalPerTick = 0.015f;
	m_Globals.m_flFrameTime = 0.015f;
	// The time is computed from the interval, which must be set first: tick 100 gives 1.5 seconds.
	SetTick(100);
	EngineServer().SetGlobals(&m_Globals);
	EngineServer().Messages().TakeQueue();
	m_nLogBefore = Log().size();
}

void EffectsPlayerTest::TearDown()
{
	IPredictionSystem::SetSuppressedHost(nullptr);
	EngineServer().Messages().TakeQueue();
	EngineServer().SetMaxClients(1);
	EngineServer().SetGlobals(nullptr);
	EntityTest::TearDown();
}

void EffectsPlayerTest::AddPlayers(int count)
{
	m_Globals.m_nMaxClients = count;
	EngineServer().SetMaxClients(count);
	for (int index = 1; index <= count; ++index)
	{
		const std::string name = "fxplayer" + std::to_string(index);
		EngineServer().Clients().Connect(name.c_str(), false);
		// The entity index equals the client's slot, so the client is connected first and its
		// player is then created at that index.
		auto *pPlayer = static_cast<CEffectsTestPlayer *>(CreateEntityByName("test_fx_player", index));
		pPlayer->AddFlag(FL_GROUNDED);
		m_Players.push_back(pPlayer);
	}
}

void EffectsPlayerTest::SetTick(int tick)
{
	m_Globals.m_nTickCount = tick;
	m_Globals.m_flCurTime = static_cast<float>(tick) * m_Globals.m_flIntervalPerTick;
}

std::vector<TempEntityLogEntry_t> EffectsPlayerTest::Sent() const
{
	// This holds only while the log keeps its earlier entries; clearing it during a test would put
	// the start past the end.
	return std::vector<TempEntityLogEntry_t>(Log().begin() + static_cast<long>(m_nLogBefore), Log().end());
}

std::map<std::string, std::string> EffectsPlayerTest::ValuesOf(const TempEntityLogEntry_t &entry)
{
	return testsupport::TempEntityValues(entry.m_Values);
}
