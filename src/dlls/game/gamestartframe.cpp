#include "dlls/game/gamestartframe.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "ostrum1/convar/convar.h"

void GameStartFrame()
{
	// Console variables register at start-up, before the first frame asks.
	static ConVar *const s_pTeamplay = FindConsoleVariable("mp_teamplay");
	if (g_bIsGameOver || !s_pTeamplay || !g_pFrameState)
		return;
	g_pFrameState->m_bTeamplay = s_pTeamplay->GetInt() > 0;
}
