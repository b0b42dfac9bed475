// The 0..1 encoding of a value of one pose parameter whose description the
// caller has already looked up (a looping parameter wraps the value first).
#pragma once

#include "game_shared/studio/studiosequence.h"

// Returns the value as encoded (wrapped, clamped to the range).
float Studio_EncodePoseValue(const StudioPoseParam_t &param, float flValue, float &flEncoded);
