#include "dlls/game/gamestartframe.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Console variables register at start-up, before the first frame asks.
ConVar *FindTeamplay()
{
	ConCommandBase *pEntry = ConCommandBase::FindCommand("mp_teamplay");
	return pEntry && !pEntry->IsCommand() ? static_cast<ConVar *>(pEntry) : nullptr;
}
} // namespace

void GameStartFrame()
{
	static ConVar *const s_pTeamplay = FindTeamplay();
	if (g_bIsGameOver || !s_pTeamplay || !g_pFrameState)
		return;
	g_pFrameState->m_bTeamplay = s_pTeamplay->GetInt() > 0;
}
