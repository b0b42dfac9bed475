// Small conversions between directions, yaw and pitch angles, the random
// direction of a blood spray and values scaled by the world's gravity.
#pragma once

class Vector;

// Degrees 0..360 about z; 0 for a vector with x and y both 0.
float UTIL_VecToYaw(const Vector &vec);
// Degrees of atan2(-z, horizontal length), positive looking down: -90 straight
// up, 90 straight down (and for the zero vector), as the math library's angles.
float UTIL_VecToPitch(const Vector &vec);
Vector UTIL_YawToDirection(float yaw);
// The first axis (x, y, z order) the direction lies within the tolerance of
// becomes the direction, +1 or -1 by its sign; otherwise unchanged.
void UTIL_SnapDirectionToAxis(Vector &direction, float tolerance);
// x and y in -1..1, z in 0..1, from the engine's random stream.
Vector UTIL_RandomBloodVector();
// The value divided by "sv_gravity"; 0 when the gravity is missing or not positive.
float UTIL_ScaleForGravity(float value);
