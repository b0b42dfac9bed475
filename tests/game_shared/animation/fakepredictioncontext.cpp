#include "fakepredictioncontext.h"

#include "game_shared/predictioncontext.h"

namespace
{
int g_nSeed = -1;
bool g_bCommandRuns = false;
// Stands for the player whose command runs; only its presence is read.
alignas(16) unsigned char g_PlayerStandIn[16];
} // namespace

void fakeprediction::BeginCommand(int nSeed)
{
	g_nSeed = nSeed;
	g_bCommandRuns = true;
}

void fakeprediction::EndCommand()
{
	g_nSeed = -1;
	g_bCommandRuns = false;
}

int GetPredictionSeed()
{
	return g_nSeed;
}

CBasePlayer *GetPredictingPlayer()
{
	return g_bCommandRuns ? reinterpret_cast<CBasePlayer *>(g_PlayerStandIn) : nullptr;
}
