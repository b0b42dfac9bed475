// The client's packed prediction buffers: where each member of a prediction
// description lies in a buffer that keeps an entity's predicted state.
#pragma once

#include "game_shared/datadesc/predictiondesc.h"

// The size of a packed prediction buffer of the map: its base maps' members
// first, then its own, without gaps, at least 4 bytes. The members' packed
// offsets are computed on the first call and kept in the map.
int GetPredictionPackedSize(datadescmap_t *pMap);
