// ConnectPlayers: clients connected to the host's client slots, each slot
// given a player entity, for the suites that need several players.
#pragma once

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Connects count clients, named "player1" and on, with a player of the class
// under the client's name in each slot.
inline std::vector<CBasePlayer *> ConnectPlayers(CServerFrameState &globals, int count, const char *pszClassName)
{
	globals.m_nMaxClients = count;
	EngineServer().SetMaxClients(count);
	std::vector<CBasePlayer *> players;
	for (int index = 1; index <= count; ++index)
	{
		std::string name = "player" + std::to_string(index);
		EngineServer().Clients().Connect(name.c_str(), false);
		CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName(pszClassName, index));
		EXPECT_NE(pPlayer, nullptr) << pszClassName;
		if (pPlayer)
			pPlayer->SetPlayerName(name.c_str());
		players.push_back(pPlayer);
	}
	return players;
}
