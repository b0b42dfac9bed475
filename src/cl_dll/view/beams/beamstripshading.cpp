/*
 * Arithmetic shared by the beam strip drawers. BeamShadeBrightness divides by the fade fraction,
 * so BeamFadeFraction keeps its result above zero.
 */
#include "cl_dll/view/beams/beamstripshading.h"

#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

float BeamFadeFraction(float flFadeLength, float flLength)
{
	// The negated test sends a NaN length here as well as zero and negative ones.
	if (!(flLength > 0.0f))
		return 1.0f;
	return std::clamp(flFadeLength / flLength, 1e-6f, 1.0f);
}

float BeamShadeBrightness(int nFlags, float f, float flFadeFraction)
{
	const bool bIn = (nFlags & BEAMFLAG_SHADE_IN) != 0;
	const bool bOut = (nFlags & BEAMFLAG_SHADE_OUT) != 0;
	// With f 0.1 and fade fraction 0.25, x is 0.4: shade-in gives 0.4, shade-out 0.6, both
	// together 0.8.
	const float x = f / flFadeFraction;
	float brightness = 1.0f;
	if (bIn && bOut)
		brightness = f < 0.5f ? 2.0f * x : 2.0f * (1.0f - x);
	else if (bIn)
		brightness = x;
	else if (bOut)
		brightness = 1.0f - x;
	return std::clamp(brightness, 0.0f, 1.0f);
}

Vector BeamNoiseSide(const Vector &delta)
{
	Vector direction = delta;
	VectorNormalize(direction);
	Vector side = CrossProduct(CurrentViewForward(), direction);
	VectorNormalize(side);
	return side;
}

float BeamTexCoordStart(float flFreq, float flSpeed)
{
	return std::fmod(flFreq * flSpeed, 1.0f);
}

int BeamNoiseStep(int nNoiseSize, float flDiv)
{
	// Stepping by size - 1 makes a full run end on the last entry.
	return static_cast<int>(static_cast<float>(nNoiseSize - 1) * flDiv * 65536.0f);
}
