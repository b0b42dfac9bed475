// Whether every component of a vector or of angles is a finite number (no
// infinity, no NaN), the check made on placements a physics step hands back.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cmath>

inline bool IsFinite(const Vector &v)
{
	return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const QAngle &a)
{
	return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
