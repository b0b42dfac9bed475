// What the movement's source files share beside the class: the current move
// helper, the rules' hull sizes and writes to the player's
// networked local data.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "game_shared/viewvectors.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/movement/imovehelper.h"

namespace movement
{
inline IMoveHelper *MoveHelper()
{
	return g_pActiveMoveHelper;
}

// The rules' view vectors, or the game's own before rules exist.
const ViewVectors &RulesViewVectors();

// Writes a field of the player's local data with its change notice.
template <typename Member, typename Value> void SetLocal(CBasePlayer *pPlayer, Member &member, const Value &value)
{
	pPlayer->m_Local.SetNetworked(member, value);
}

// Whether the game runs with one player.
inline bool IsSinglePlayer()
{
	return !gpGlobals || gpGlobals->m_nMaxClients == 1;
}
} // namespace movement
