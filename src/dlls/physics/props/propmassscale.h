// The mass of a body scaled by a level's "massscale" key, as physics props,
// physics boxes and magnets take it.
#pragma once

// The lightest body the physics library makes and the heaviest its save takes:
// a scaled mass stays within them.
constexpr float PROP_SCALED_MASS_MIN = 1.0f;
constexpr float PROP_SCALED_MASS_MAX = 1.0e9f;

// The mass times the scale, kept between the bounds above however large the
// scale. A scale that is not a number above 0 leaves the mass as it is, and so
// does a mass of 0 or less (the library weighs such a body itself).
float PropScaledMass(float mass, float scale);
