// The light of detail objects: the record's colour bytes scaled by light
// style 0 and the object's extra light styles, each by its current value.
#pragma once

#include "cl_dll/view/detaillumps.h"
#include "ostrum1/mathlib/vector.h"

#include <functional>

// The current value of a light style.
using DetailLightStyleValueFunc = std::function<float(int nStyle)>;

// The linear colour of lighting bytes: (r, g, b) x 2^exponent / 255.
Vector DetailLightingToLinear(const DetailLightingColour_t &colour);

// base x the value of style 0, then each extra style's colour times its
// value where that is not 0.
Vector ComputeDetailLighting(const DetailLightingColour_t &base, const DetailLightStyleRecord_t *pStyles,
							 int nStyleCount, const DetailLightStyleValueFunc &styleValue);
