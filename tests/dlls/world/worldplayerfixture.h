// WorldPlayerTest: the world fixture with a player: player 1 joins (under the
// name the test gives) when first asked for, and the level is back to one
// client at the end.
#pragma once

#include "dlls/world/worldtestfixture.h"

#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"

class WorldPlayerTest : public WorldTest
{
protected:
	void TearDown() override
	{
		WorldTest::TearDown();
		EngineServer().SetMaxClients(1);
	}

	// Player 1, joined under the name on the first call.
	CBasePlayer *Player(const char *pszName = "tester")
	{
		if (!m_pPlayer)
		{
			m_Globals.m_nMaxClients = 1;
			EngineServer().SetMaxClients(1);
			EngineServer().Clients().Connect(pszName, false);
			m_pPlayer = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
		}
		return m_pPlayer;
	}

	CBasePlayer *m_pPlayer = nullptr;
};
