#include "dlls/player/playermove.h"

#include "dlls/entities/network/predictionkey.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/usercmd.h"

namespace
{
CBasePlayer *g_pCommandPlayer = nullptr;
const CUserCmd *g_pCurrentCommand = nullptr;
} // namespace

void CPlayerMove::StartCommand(CBasePlayer *pPlayer, const CUserCmd *pCommand)
{
	g_pCommandPlayer = pPlayer;
	g_pCurrentCommand = pCommand;
	PredictionKey::ResetCommandCounters();
	CBaseEntity::SetSharedRandomSeed(pCommand ? pCommand->m_iRandomSeed : -1);
	if (pPlayer)
		pPlayer->ApplyOriginRequest();
}

void CPlayerMove::FinishCommand()
{
	g_pCommandPlayer = nullptr;
	g_pCurrentCommand = nullptr;
	CBaseEntity::SetSharedRandomSeed(-1);
}

CBasePlayer *CPlayerMove::CommandPlayer()
{
	return g_pCommandPlayer;
}

const CUserCmd *CPlayerMove::CurrentCommand()
{
	return g_pCurrentCommand;
}
