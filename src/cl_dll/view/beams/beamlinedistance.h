// How far the eye is from a beam's line.
#pragma once

#include "ostrum1/mathlib/vector.h"

// The distance of the point from the infinite line through start and end
// (from start when the two are one point).
float DistanceToBeamLine(const Vector &point, const Vector &start, const Vector &end);
