// Spark, splash and small-explosion recipes: streaks that bounce off the world
// (trail particles), flashes that show only where their point is visible
// (glow emitters) and puffs of simple particles. Each keeps its call
// (fxcalls.h) first, then makes its emitters; a particle that cannot be had
// ends the step it belongs to.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CClientEffect;
class CEffectData;

// Electric sparks: streaks and fine sparks whose count grows with the square
// of the magnitude (and with the magnitude), thrown around the direction (any
// way when null), then a flash.
void FX_ElectricSpark(const Vector &position, int magnitude, int trailLength, const Vector *pDirection);
// Metal sparks thrown along the direction off a surface of that normal, then
// a flash on the surface; above magnitude 1 every third spark lives longer.
void FX_MetalSpark(const Vector &position, const Vector &direction, const Vector &surfaceNormal, int magnitude);
// Sparks scraped off a surface of that normal.
void FX_MetalScrape(const Vector &position, const Vector &normal);
// Streaks and fine sparks around the direction, of that width and speed range,
// drawn with the material (effects/spark when null).
void FX_Sparks(const Vector &position, int magnitude, int trailLength, const Vector &direction, float width,
			   float minSpeed, float maxSpeed, const char *pszMaterial);
// The splash of an energy shot on a surface of that normal: two flat flashes
// and rising sparks. Whether it was explosive changes nothing.
void FX_EnergySplash(const Vector &position, const Vector &normal, bool bExplosive);
// A small burst of streaks and a flash off a surface of that normal.
void FX_MicroExplosion(const Vector &position, const Vector &normal);
// An explosion on a surface of that normal and material letter ('C' concrete
// and 'W' wood throw chips): streaks, a fireball with its ring, and smoke,
// tinted by the light at the spot.
void FX_Explosion(const Vector &position, const Vector &normal, char materialType);
// A blue blast off a surface of that normal: a noise cloud, flashes with a
// short dynamic light, fast streaks and rising embers.
void FX_ConcussiveExplosion(const Vector &position, const Vector &normal);
// The sparks of a cutting blade: scraped sparks along the direction, at most 35.
void FX_RazorbotSparks(const Vector &position, const Vector &direction);

// The named effect "RazorbotSparks": the blade's sparks at the record's origin
// along its normal.
void RazorbotSparksCallback(const CEffectData &data);
// The registration holding the materials of these recipes from level start to
// level end.
CClientEffect &PrecacheEffectSparks();
