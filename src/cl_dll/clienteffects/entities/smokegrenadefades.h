// The numbers that make a smoke grenade's cloud come and go: how far it has
// grown, how much of it is left between the server's fade times, how its
// puffs thin towards its edge and near the eye, and how strongly it greys the
// screen of an eye inside it.
#pragma once

// From nothing to the cube's 330 units along a quarter sine over 5.5 s.
float SmokeGrenadeExpandRadius(float flExpandTime);
// 1 before the fade start, an eased fall to 0 at the fade end, 0 after; t and
// the fade times are seconds after the spawn time. Times that make no number
// give 0.
float SmokeGrenadeFadeAlpha(float t, float flFadeStart, float flFadeEnd);
// 1 in the inner 30 percent of the radius, falling to 0 at the edge.
float SmokeGrenadeEdgeFactor(float flDistance, float flRadius);
// 1 beyond 200 units in front of the eye, falling to 0 at 100.
float SmokeGrenadeNearFade(float flDepth);
// The overlay strength an eye that far from the centre adds: the fade alpha
// within 15 percent of the radius, falling to 0 at the radius, none outside.
float SmokeGrenadeFogStrength(float flDistance, float flRadius, float flFadeAlpha);
