// The glow the HUD's numeric displays draw over their numbers: one pass per
// whole unit of "Blur" and a last pass faded by what is left, each pass
// brightening the number; and the colour arithmetic of that fade.
#pragma once

#include "ostrum1/mathlib/color.h"

// However large a layout sets "Blur", a number glows at most this many passes a frame.
constexpr int MAX_GLOW_PASSES = 64;

// Calls fnPass with the fade of each glow pass of the blur: 1 for each whole
// unit, then what is left; at most MAX_GLOW_PASSES calls, none for a blur of 0,
// below it or not a number.
template <typename FnPass>
void ForEachGlowPass(float flBlur, FnPass &&fnPass)
{
	for (int nPass = 0; flBlur > 0.0f && nPass < MAX_GLOW_PASSES; ++nPass, flBlur -= 1.0f)
		fnPass(flBlur < 1.0f ? flBlur : 1.0f);
}

// The colour with its alpha multiplied by the factor, truncated and kept within 0 to 255.
inline Color ScaleAlphaOf(const Color &clr, float flFactor)
{
	const float flAlpha = static_cast<float>(clr.a()) * flFactor;
	const int nAlpha = flAlpha >= 255.0f ? 255 : (flAlpha > 0.0f ? static_cast<int>(flAlpha) : 0);
	return Color(clr.r(), clr.g(), clr.b(), nAlpha);
}
