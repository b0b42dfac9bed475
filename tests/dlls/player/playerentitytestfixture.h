// PlayerEntityTest: the game's own players ("player") in the client slots of a
// level of the host's, with rules installed by class name when a test asks.
#pragma once

#include "../entities/connectedplayers.h"
#include "../entities/leveltracefixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/takedamageinfo.h"

#include <string>
#include <vector>

class PlayerEntityTest : public LevelTraceTest
{
protected:
	void TearDown() override
	{
		delete g_pGameRules;
		EngineServer().SetMaxClients(1);
		LevelTraceTest::TearDown();
	}

	// Connects count clients with a living, damageable player of 100 health in each slot.
	std::vector<CBasePlayer *> AddPlayers(int count)
	{
		std::vector<CBasePlayer *> players = ConnectPlayers(m_Globals, count, "player");
		for (CBasePlayer *pPlayer : players)
		{
			pPlayer->m_takedamage = DAMAGEMODE_FULL;
			pPlayer->m_iMaxHealth = 100;
			pPlayer->m_iHealth = 100;
		}
		return players;
	}

	// A spawn spot of the class at the point, with the given spawn flags.
	CBaseEntity *Spot(const char *pszClassName, const Vector &origin, int spawnFlags = 0)
	{
		CBaseEntity *pSpot = Create(pszClassName);
		pSpot->SetAbsOrigin(origin);
		pSpot->m_spawnflags = spawnFlags;
		return pSpot;
	}
};
