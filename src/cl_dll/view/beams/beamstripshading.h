// What the straight, branching and spline strips share: the fade fraction
// over the beam's length, the brightness ramps of the shade flags, the side
// the noise pushes a straight strip to, and the segment count's clamp.
#pragma once

#include "ostrum1/mathlib/vector.h"

// fade length / length, held to [1e-6, 1] (1 for a beam of no length).
float BeamFadeFraction(float flFadeLength, float flLength);
// The brightness at fraction f of the beam under the shade flags (1 without them).
float BeamShadeBrightness(int nFlags, float f, float flFadeFraction);
// At right angles to the beam and the current view's forward direction.
Vector BeamNoiseSide(const Vector &delta);
// The start of the texture coordinate: fmod(frequency x speed, 1).
float BeamTexCoordStart(float flFreq, float flSpeed);
// The 16.16 step through a noise table of nNoiseSize entries for a step of flDiv.
int BeamNoiseStep(int nNoiseSize, float flDiv);
