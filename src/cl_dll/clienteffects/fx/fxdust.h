// The dust puff recipe, first form: keeps its call (fxcalls.h), draws nothing yet.
#pragma once

#include "ostrum1/mathlib/vector.h"

// A puff of dust of that size thrown along the direction at the speed.
void FX_Dust(const Vector &position, const Vector &direction, float size, float speed);
