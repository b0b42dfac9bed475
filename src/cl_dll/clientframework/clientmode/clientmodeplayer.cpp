#include "cl_dll/clientframework/clientmode/clientmodeplayer.h"

namespace
{
CClientModePlayer g_NoLocalPlayer;
CClientModePlayer *g_pPlayer = &g_NoLocalPlayer;
} // namespace

CClientModePlayer &ClientModePlayer()
{
	return *g_pPlayer;
}

void SetClientModePlayer(CClientModePlayer *pPlayer)
{
	g_pPlayer = pPlayer ? pPlayer : &g_NoLocalPlayer;
}
