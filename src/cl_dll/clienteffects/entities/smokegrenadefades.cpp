/*
 * Turns times, distances and depths into the growth, opacity and fog factors of a smoke cloud. The
 * functions keep no state and can be called in any order; only the fog strength takes another's
 * result, the fade alpha, as its scale.
 */
#include "cl_dll/clienteffects/entities/smokegrenadefades.h"

#include <cmath>

namespace
{
constexpr float GRENADE_FADE_PI = 3.14159f;
// A quarter turn over the 5.5 s of growth.
constexpr float GRENADE_EXPAND_RATE = 0.28559933214452665f;
constexpr float GRENADE_EXPAND_FULL_RADIUS = 330.0f;
constexpr float GRENADE_EDGE_INNER_SHARE = 0.7f;
constexpr float GRENADE_NEAR_FULL_DEPTH = 200.0f;
constexpr float GRENADE_NEAR_HIDDEN_DEPTH = 100.0f;
constexpr float GRENADE_NEAR_FADE_RATE = 1.0f / (GRENADE_NEAR_FULL_DEPTH - GRENADE_NEAR_HIDDEN_DEPTH);
constexpr float GRENADE_FOG_INNER_SHARE = 0.15f;
} // namespace

float SmokeGrenadeExpandRadius(float flExpandTime)
{
	// The sine falls again after 5.5 s, so the time should be held to that; 2.75 s gives about 233
	// units.
	return std::sin(flExpandTime * GRENADE_EXPAND_RATE) * GRENADE_EXPAND_FULL_RADIUS;
}

float SmokeGrenadeFadeAlpha(float t, float flFadeStart, float flFadeEnd)
{
	if (t < flFadeStart)
		return 1.0f;
	// Equal fade times end here or above, so the division below never has a zero span.
	if (!(t < flFadeEnd))
		return 0.0f;
	const float flAlpha = (std::cos((t - flFadeStart) / (flFadeEnd - flFadeStart) * GRENADE_FADE_PI) + 1.0f) * 0.5f;
	// Endless fade times from the network make no number: no smoke.
	return std::isfinite(flAlpha) ? flAlpha : 0.0f;
}

float SmokeGrenadeEdgeFactor(float flDistance, float flRadius)
{
	const float flInside = 1.0f - flDistance / flRadius;
	// With radius 100, distance 65 leaves 0.35 inside, which gives 0.5.
	return flInside > GRENADE_EDGE_INNER_SHARE ? 1.0f : flInside / GRENADE_EDGE_INNER_SHARE;
}

float SmokeGrenadeNearFade(float flDepth)
{
	if (flDepth > GRENADE_NEAR_FULL_DEPTH)
		return 1.0f;
	if (flDepth > GRENADE_NEAR_HIDDEN_DEPTH)
		return (flDepth - GRENADE_NEAR_HIDDEN_DEPTH) * GRENADE_NEAR_FADE_RATE;
	return 0.0f;
}

float SmokeGrenadeFogStrength(float flDistance, float flRadius, float flFadeAlpha)
{
	if (!(flDistance < flRadius))
		return 0.0f;
	const float flInner = flRadius * GRENADE_FOG_INNER_SHARE;
	if (flDistance < flInner)
		return flFadeAlpha;
	// With radius 200 the inner part ends at 30; at 115 half the fade alpha is left.
	return (1.0f - (flDistance - flInner) / (flRadius - flInner)) * flFadeAlpha;
}
