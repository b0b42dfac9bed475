// VectorLerp: the point a fraction t of the way from a to b.
#pragma once

#include "ostrum1/mathlib/vector.h"

// out = (1 - t) a + t b per component, in float arithmetic; returns out.
// out may be a or b.
Vector &VectorLerp(Vector &out, float t, const Vector &a, const Vector &b);
