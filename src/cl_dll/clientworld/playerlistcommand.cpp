// "cl_players": lists the player slots the player resource reports connected,
// with the names, teams and flags the client shows of them.
#include "cl_dll/clientworld/c_playerresource.h"
#include "cl_dll/clientworld/gameresources.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Goes over the slots twice so that the total is printed ahead of the player lines. Slots count
// from 1 and stop below MAX_RESOURCE_PLAYER_SLOTS; index 0 is not asked for.
void ListClientPlayers()
{
	IGameResources *pResources = GetGameResources();
	if (!pResources)
	{
		Msg("cl_players: no player resource\n");
		return;
	}
	// The relay flag is read through the concrete class. For another implementation of the
	// interface the cast gives null, and the list is still printed, only without " relay".
	C_PlayerResource *pPlayerResource = dynamic_cast<C_PlayerResource *>(pResources);
	int nConnected = 0;
	for (int index = 1; index < C_PlayerResource::MAX_RESOURCE_PLAYER_SLOTS; ++index)
		nConnected += pResources->IsPlayerConnected(index) ? 1 : 0;
	Msg("cl_players: %d connected\n", nConnected);
	for (int index = 1; index < C_PlayerResource::MAX_RESOURCE_PLAYER_SLOTS; ++index)
	{
		if (!pResources->IsPlayerConnected(index))
			continue;
		// The null test must stay in front of the call, since the cast above may have failed.
		const bool bRelay = pPlayerResource && pPlayerResource->GetPlayerInfoFlag2(index);
		Msg("  player %d \"%s\" team %d%s%s%s\n", index, pResources->GetPlayerDisplayName(index),
			pResources->GetPlayerTeam(index), pResources->IsLocalPlayerIndex(index) ? " local" : "",
			pResources->GetPlayerInfoFlag1(index) ? " bot" : "", bRelay ? " relay" : "");
	}
}
} // namespace

ConCommand cl_players("cl_players", &ListClientPlayers,
					  "Lists the connected players the client knows: slot, name, team and flags.");
