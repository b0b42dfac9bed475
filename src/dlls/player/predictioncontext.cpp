/*
 * Hands a command's random seed to the seed CBaseEntity shares, with -1 for no command, and
 * remembers the predicting player, null until one is set.
 */
#include "game_shared/predictioncontext.h"

#include "dlls/entities/base/baseentity.h"
#include "game_shared/usercmd/usercmd.h"

namespace
{
CBasePlayer *g_pPredictingPlayer = nullptr;
} // namespace

void SetPredictionSeed(const CUserCmd *pCommand)
{
	CBaseEntity::SetSharedRandomSeed(pCommand ? pCommand->m_iRandomSeed : -1);
}

int GetPredictionSeed()
{
	return CBaseEntity::GetSharedRandomSeed();
}

void SetPredictingPlayer(CBasePlayer *pPlayer)
{
	g_pPredictingPlayer = pPlayer;
}

CBasePlayer *GetPredictingPlayer()
{
	return g_pPredictingPlayer;
}
