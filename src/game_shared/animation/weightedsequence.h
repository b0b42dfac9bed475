// The choice of a sequence for an activity, by the sequences' activity weights.
#pragma once

struct StudioHeader_t;

// A sequence of the activity, each chosen with probability |weight| / (sum of
// |weight|). The sequence to keep, when it belongs to the activity with a
// negative weight, is returned at once (-1 keeps none). 0 without a model, -1
// when no sequence has the activity.
int PickWeightedSequence(StudioHeader_t *pStudioHdr, int nActivity, int nKeepSequence);
