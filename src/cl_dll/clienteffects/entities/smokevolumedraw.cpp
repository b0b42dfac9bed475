/*
 * Works out a smoke sprite's near fade and its lit colour. Neither function keeps state, so the
 * drawing code can combine them as it needs.
 */
#include "cl_dll/clienteffects/entities/smokevolumedraw.h"

#include <algorithm>

namespace
{
constexpr float SMOKE_FULL_DEPTH = 30.0f;
constexpr float SMOKE_HIDDEN_DEPTH = 10.0f;
constexpr float SMOKE_NEAR_FADE_RATE = 1.0f / (SMOKE_FULL_DEPTH - SMOKE_HIDDEN_DEPTH);
// A little under 1 / 255: the highest mix stays a shade below the high colour.
constexpr float SMOKE_MIX_SCALE = 0.0039200312f;
constexpr float SMOKE_BYTE_TO_UNIT = 1.0f / 255.0f;
} // namespace

float SmokeVolumeNearFade(float flDepth)
{
	if (flDepth > SMOKE_FULL_DEPTH)
		return 1.0f;
	// A depth of 20 gives (20 - 10) / 20 = 0.5.
	if (flDepth > SMOKE_HIDDEN_DEPTH)
		return (flDepth - SMOKE_HIDDEN_DEPTH) * SMOKE_NEAR_FADE_RATE;
	return 0.0f;
}

Vector SmokeVolumeParticleColour(const Vector &low, const Vector &high, unsigned char ucMix,
								 const unsigned char (&light)[3], bool bAddLight)
{
	Vector colour = low + (high - low) * (static_cast<float>(ucMix) * SMOKE_MIX_SCALE);
	for (int i = 0; i < 3; ++i)
	{
		const float flLight = static_cast<float>(light[i]) * SMOKE_BYTE_TO_UNIT;
		// A channel of 0.5 under a light byte of 153 (0.6) becomes 0.3 when multiplied, but 1 when
		// added, since 1.1 is clamped.
		colour[i] = bAddLight ? std::clamp(colour[i] + flLight, 0.0f, 1.0f) : colour[i] * flLight;
	}
	return colour;
}
