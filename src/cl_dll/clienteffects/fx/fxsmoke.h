// The smoke puff recipe, first form: keeps its call (fxcalls.h), draws nothing yet.
#pragma once

#include "ostrum1/mathlib/vector.h"

// numParticles puffs of that colour (r, g, b, a bytes) and alpha rising along
// the angles' forward direction, each of the scale.
void FX_Smoke(const Vector &origin, const QAngle &angles, float scale, int numParticles,
			  const unsigned char *pColor, int alpha);
