// The command being run: its random seed, which the shared random numbers of
// both libraries start from, and the player whose command it is.
#pragma once

#include "game_shared/sharedclassnames.h"

class CUserCmd;

// The seed becomes the command's random seed; -1 without a command.
void SetPredictionSeed(const CUserCmd *pCommand);
// The player whose command runs; null between commands.
void SetPredictingPlayer(CBasePlayer *pPlayer);
CBasePlayer *GetPredictingPlayer();
// The command's random seed: -1 between commands.
int GetPredictionSeed();
