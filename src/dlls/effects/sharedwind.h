// The wind that blows across the whole level, as one vector (direction times
// speed) that wind entities set and effects read. Each level starts still.
#pragma once

#include "ostrum1/mathlib/vector.h"

Vector &SharedWindVector();
void ResetSharedWindVector();
