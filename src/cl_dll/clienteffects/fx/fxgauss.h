// The burst of an energy shot where it hit: white streaks that fly around the
// direction, fall and bounce, then an electric spark.
#pragma once

#include "ostrum1/mathlib/vector.h"

// The type is carried along but changes nothing.
void FX_GaussSparkBurst(const Vector &position, const Vector &direction, int type);
