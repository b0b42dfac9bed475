// The width in pixels a text takes on the UI surface in a font.
#pragma once

#include "interfaces/surfacefont.h"

// The sum of the surface's widths of each character; 0 for a null text or
// while no UI surface is installed.
int UTIL_ComputeStringWidth(HFont font, const char *pszText);
// The same for 16-bit characters.
int UTIL_ComputeStringWidth(HFont font, const wchar_t *pszText);
