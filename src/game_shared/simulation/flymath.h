// The arithmetic of the entity integrators that the server and the client share:
// repairing and capping a velocity, clipping it against the plane it hit, the
// elasticity of a bounce, and the direction a water current pushes in.
#pragma once

#include "ostrum1/mathlib/vector.h"

// Blocked bits of ClipVelocityToPlane: the plane was a floor (normal pointing
// up), a wall (vertical plane).
constexpr int CLIP_BLOCKED_FLOOR = 1;
constexpr int CLIP_BLOCKED_WALL = 2;

// Sets non-finite components of the velocity and the origin to 0, printing
// "Got a NaN velocity on %s\n" or "Got a NaN origin on %s\n" with the class
// name, and caps each velocity component at +-maxVelocity as the player
// movement does, the upper cap tested first. True when anything changed.
bool RepairVelocity(Vector &velocity, Vector &origin, float maxVelocity, const char *pszClassName);

// out = in less its part along the normal, times the overbounce; components
// within 0.1 of 0 become 0. Returns the blocked bits of the plane.
int ClipVelocityToPlane(const Vector &in, const Vector &normal, Vector &out, float overbounce);

// The elasticity of a bounce: the entity's times the surface's, clamped to
// [minimum, 0.9] with the minimum itself at most 0.9.
float BounceElasticity(float entityElasticity, float surfaceElasticity, float minElasticity);

// The push of the current an entity stands in: 50 units/s per water level
// along the sum of the current directions in its water type (+x, +y, -x, -y,
// up, down); none unless the water type is liquid with a current bit.
Vector WaterCurrentPush(int waterType, int waterLevel);
