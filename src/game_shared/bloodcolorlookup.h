// The drawn colour of each blood colour code (bloodcolors.h), 0..255 a
// channel; a code of no blood drawn is magenta, so it shows.
#pragma once

#include "ostrum1/mathlib/vector.h"

Vector LookupBloodColor(int nKey);
