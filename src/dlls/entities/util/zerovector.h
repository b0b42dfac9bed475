// Whether a velocity, impulse or angle triple is exactly zero: the test that
// chooses between moving and not moving.
#pragma once

#include "ostrum1/mathlib/vector.h"

inline bool IsZeroVector(const Vector &v)
{
	return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
