// The lift a dissolving ragdoll's bodies get each physics step: a world
// acceleration just above gravity, braked so that no body rises or falls much
// faster than 50 inches a second.
#pragma once

#include "ostrum1/mathlib/vector.h"

// The top speed the lift lets a body keep, and the most it brakes in a second.
inline constexpr float DISSOLVE_LIFT_TOP_SPEED = 50.0f;
inline constexpr float DISSOLVE_LIFT_MOST_BRAKE = 40.0f;

// The world acceleration for a body moving at velocity over a step of
// flDeltaTime seconds under flGravity (inches/s^2, "sv_gravity"). Without a
// positive step the plain lift is returned, unbraked.
Vector DissolveLiftAcceleration(const Vector &velocity, float flDeltaTime, float flGravity);
