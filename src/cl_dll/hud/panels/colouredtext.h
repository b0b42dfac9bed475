// Formatted text drawn in one colour at a screen position, as the diagnostic
// panels (frame rate, net graph, debug overlay) print their figures.
#pragma once

#include "interfaces/surfacefont.h"

// The formatted text's room, its terminator included.
constexpr int COLOURED_TEXT_MAX = 512;
// Formats the text printf-style (cut at COLOURED_TEXT_MAX - 1 characters) and
// draws it in the font at x, y (the top of the text); nothing without a font
// or a surface.
void DrawColouredText(HFont font, int x, int y, int r, int g, int b, int a, const char *pszFormat, ...)
	__attribute__((format(printf, 8, 9)));
// The height of the font's text "text"; 0 without a font or a surface.
int ColouredTextLineHeight(HFont font);
