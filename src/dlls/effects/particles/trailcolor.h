// A trail colour key: up to four integers 0..255 separated by single spaces,
// of which red, green and blue become a colour of 0..1 (missing ones 0).
#pragma once

#include "ostrum1/mathlib/vector.h"

Vector TrailColorFromText(const char *pszValue);
