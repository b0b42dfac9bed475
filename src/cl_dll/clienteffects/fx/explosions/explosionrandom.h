// The draws the explosions share: the engine's random numbers, the platform's
// 15-bit integer spread over a range, and vectors of either.
#pragma once

#include "ostrum1/mathlib/vector.h"

// lo + (hi - lo) x the platform's 15-bit integer / 32767.
float ExplosionUniform(float lo, float hi);
// ExplosionUniform(lo, hi) on each axis in turn.
Vector ExplosionUniformVector(float lo, float hi);
// The engine's RandomFloat(lo, hi) on each axis in turn.
Vector ExplosionEngineVector(float lo, float hi);
