// The dust puff recipe: a few smoke and noise puffs at the end of the direction,
// lit by the spot, blown out along the direction's horizontal part.
#pragma once

#include "ostrum1/mathlib/vector.h"

// A puff of dust of that size thrown along the direction at the speed.
void FX_Dust(const Vector &position, const Vector &direction, float size, float speed);
