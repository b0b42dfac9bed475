// The splashes and ripples of a client ragdoll part entering water or slime:
// the part's footprint on the fluid's surface, one effect at its centre and
// one for each of its four corners, chosen by the part's speed.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

class C_BaseEntity;
class IPhysicsFluidController;
class IPhysicsObject;

enum FluidSplashKind_t
{
	FLUID_SPLASH_WATER,
	FLUID_SPLASH_SLIME,
	FLUID_SPLASH_RIPPLE,
};

// One effect: a splash at the origin along the normal, or a ripple with the
// colour, lifetime and alpha.
struct fluidsplash_t
{
	FluidSplashKind_t kind;
	Vector origin;
	Vector normal;
	float scale;
	Vector colour;
	float lifetime;
	float alpha;
};

// The fluid's surface plane as the part meets it.
struct fluidsurface_t
{
	Vector normal;
	float distance;
};

// Nothing for an object that is not a ragdoll part or moves slower than 25
// units/s. Above 150 units/s: a splash at the footprint's centre of scale
// 8..10, then four more there of scale 4..6 (slime splashes when the contents
// 2 units under the centre are slime). Slower, in water only: a ripple at the
// centre (scale 1.5, lifetime 1.5, alpha the water's luminosity), then one
// near each corner, moved by up to 32 units in x and y (scale 0.25..0.5,
// lifetime the luminosity, alpha 0.5..1.0). Ripples take the colour of the
// water's lighting 8 units above the centre.
std::vector<fluidsplash_t> FluidSplashesFor(const fluidsurface_t &surface, const IPhysicsObject &object,
											const C_BaseEntity &entity);
void PlayFluidSplashes(const std::vector<fluidsplash_t> &splashes);
// The effects of the object's entry into the fluid.
void FluidSplashEffects(IPhysicsFluidController &fluid, const IPhysicsObject &object, const C_BaseEntity &entity);
