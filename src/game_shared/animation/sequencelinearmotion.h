// How far a sequence carries the model's root over one whole cycle.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct StudioHeader_t;

// The root's position change from cycle 0 to cycle 1 at the pose parameters.
// Without a model a message and the output untouched; for a sequence outside
// the model the zero vector, with a message for the first few such calls of a
// run when the model has sequences.
void GetSequenceLinearMotion(const StudioHeader_t *pStudioHdr, int nSequence, const float *poseParameter, Vector *pVec);

// Starts the count of bad-sequence reports again, so the next few are shown.
void ResetSequenceLinearMotionReports();
