// Where a world point is drawn among the view model, which is seen with its
// own field of view: its offsets across the main view shrink by the ratio of
// the two fields' tangents, its depth along the view stays.
#pragma once

#include "ostrum1/mathlib/vector.h"

Vector WorldToViewModelSpace(const Vector &point);
