// How long a sequence lasts and how fast it plays, weighted over the grid
// animations at the pose parameters. A sequence number outside the model
// answers 0.
#pragma once

#include "game_shared/studio/studioheader.h"

float Studio_SequenceDuration(const StudioHeader_t &model, int nSequence, const float *poseParameter);
float Studio_SequenceCycleRate(const StudioHeader_t &model, int nSequence, const float *poseParameter);
float Studio_SequenceFrameRate(const StudioHeader_t &model, int nSequence, const float *poseParameter);
int Studio_SequenceMaxFrame(const StudioHeader_t &model, int nSequence, const float *poseParameter);
