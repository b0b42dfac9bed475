// Whether a beam between two points can be seen from the view at all.
#pragma once

#include "ostrum1/mathlib/vector.h"

// The box between two points, an axis of equal ends widened by 1: false when
// it is outside the potentially visible set, or (unless only the set is
// asked) when the view's frustum rejects it.
bool BeamBoxVisible(const Vector &start, const Vector &end, bool bVisibleSetOnly);
