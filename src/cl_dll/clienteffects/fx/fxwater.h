// The small water effects: the ripple ring on a water surface, the splash of
// a bullet or a falling object in water or slime, and the light that tints
// water particles where they start.
#pragma once

#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

class CClientEffect;

// 0 turns the gunshot splashes (and their sounds) off; ripples stay.
extern ConVar cl_show_splashes;

// Luminosity 0.3 r + 0.59 g + 0.11 b and the tint colour / its largest
// channel; either out pointer may be null. A black colour tints white.
void GetTintAndLuminosity(const Vector &colour, Vector *pTint, float *pLuminosity);
// The light at the point softened for water: luminosity x 4 within 0.25..1,
// each tint channel a quarter of the light's over three quarters white.
void SampleSplashLighting(const Vector &position, Vector *pTint, float *pLuminosity);

// A widening ring on the water found up to 64 units under the origin (none
// when there is none); the colour defaults to a pale grey.
void FX_WaterRipple(const Vector &origin, float scale, const Vector *pColour, float lifetime, float alpha);
// Spray, droplets, a ripple and a splash sound; nothing while the splashes
// are turned off.
void FX_GunshotSplash(const Vector &origin, const Vector &normal, float scale);
// The same in slime: wider greenish spray, no ripple.
void FX_GunshotSlimeSplash(const Vector &origin, const Vector &normal, float scale);

// The materials the splashes draw with.
CClientEffect &PrecacheEffectSplash();
