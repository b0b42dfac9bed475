// Tests of the effects with connected players: every player of the fixture is
// a network client, on the ground, and the temporary entities and user
// messages the engine is handed are read back from its logs.
#pragma once

#include "dlls/entities/entitytestfixture.h"

#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/predictionsystem.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class CEffectsTestPlayer : public CBasePlayer
{
public:
	bool IsNetClient() const override { return true; }
};

class EffectsPlayerTest : public EntityTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	// Connects count clients with a player in each slot (1 .. count).
	void AddPlayers(int count);
	// Moves the clock to the tick.
	void SetTick(int tick);

	static const std::deque<TempEntityLogEntry_t> &Log() { return EngineServer().TempEntityLog().Entries(); }
	// The temporary entities sent since the test began.
	std::vector<TempEntityLogEntry_t> Sent() const;
	// One sent temporary entity's values by property name.
	static std::map<std::string, std::string> ValuesOf(const TempEntityLogEntry_t &entry);

	size_t m_nLogBefore = 0;
	std::vector<CEffectsTestPlayer *> m_Players;
};
