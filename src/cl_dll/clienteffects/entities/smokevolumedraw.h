// How the smoke volume's sprites look when drawn: the colour between the
// volume's low and high colour, lit by the cell's light (multiplied, or added
// and saturating), and the fade of sprites that come close to the eye.
#pragma once

#include "ostrum1/mathlib/vector.h"

// 1 beyond 30 units in front of the eye, falling to 0 at 10 units.
float SmokeVolumeNearFade(float flDepth);
Vector SmokeVolumeParticleColour(const Vector &low, const Vector &high, unsigned char ucMix,
								 const unsigned char (&light)[3], bool bAddLight);
