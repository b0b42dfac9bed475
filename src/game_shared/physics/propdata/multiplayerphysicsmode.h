// The multiplayer physics mode prop data gives a prop that names none: small
// props exist only on the clients, light ones are pushed away by players, the
// rest are solid.
#pragma once

#include "ostrum1/mathlib/vector.h"

// Below this mass (kg) a prop too big for the clients is pushed away.
constexpr float MULTIPLAYER_PUSHAWAY_MASS_LIMIT = 8.0f;

// The mode of a collision box of that size and that mass: client side (3)
// when the box's volume is below the cube of the minimum size, else non-solid
// (2) below the mass limit, else solid (1).
int MultiplayerPhysicsModeFor(const Vector &size, float mass, float minimumSize);
