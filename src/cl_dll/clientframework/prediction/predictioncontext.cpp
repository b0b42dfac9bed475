// The client's context of the command prediction runs: the command's random
// seed and the player whose command it is.
#include "game_shared/predictioncontext.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/usercmd/usercmd.h"

namespace
{
int g_nPredictionSeed = -1;
C_BasePlayer *g_pPredictingPlayer = nullptr;
} // namespace

void SetPredictionSeed(const CUserCmd *pCommand)
{
	g_nPredictionSeed = pCommand ? pCommand->m_iRandomSeed : -1;
}

int GetPredictionSeed()
{
	return g_nPredictionSeed;
}

void SetPredictingPlayer(C_BasePlayer *pPlayer)
{
	g_pPredictingPlayer = pPlayer;
}

C_BasePlayer *GetPredictingPlayer()
{
	return g_pPredictingPlayer;
}
