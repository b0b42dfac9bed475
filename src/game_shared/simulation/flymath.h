// The arithmetic of the entity integrators that the server and the client share:
// clipping a velocity against the plane it hit, the elasticity of a bounce, and
// the direction a water current pushes in.
#pragma once

#include "ostrum1/mathlib/vector.h"

// Blocked bits of ClipVelocityToPlane: the plane was a floor (normal pointing
// up), a wall (vertical plane).
constexpr int CLIP_BLOCKED_FLOOR = 1;
constexpr int CLIP_BLOCKED_WALL = 2;

// out = in less its part along the normal, times the overbounce; components
// within 0.1 of 0 become 0. Returns the blocked bits of the plane.
int ClipVelocityToPlane(const Vector &in, const Vector &normal, Vector &out, float overbounce);

// The elasticity of a bounce: the entity's times the surface's, clamped to
// [minimum, 0.9] with the minimum itself at most 0.9.
float BounceElasticity(float entityElasticity, float surfaceElasticity, float minElasticity);

// The direction of the current bits of a contents value, per axis the sum of
// the directions present (+x, +y, -x, -y, up, down).
Vector WaterCurrentDirection(int contents);
