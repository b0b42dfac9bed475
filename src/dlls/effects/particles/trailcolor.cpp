/*
 * Turns colour text into fractions: "255 128 0" gives 1, about 0.5 and 0.
 */
#include "dlls/effects/particles/trailcolor.h"

#include "game_shared/mapdata/keyparsing.h"
#include "ostrum1/mathlib/color.h"

Vector TrailColorFromText(const char *pszValue)
{
	Color color;
	UTIL_StringToColor32(&color, pszValue);
	return Vector(color.r() / 255.0f, color.g() / 255.0f, color.b() / 255.0f);
}
