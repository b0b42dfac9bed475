// Narrow texts of the client's panel services as the surface takes them: wide
// characters, converted by the UI's localisation service once bound (byte by
// byte before), and their width in a font.
#pragma once

#include "interfaces/surfacefont.h"

#include <string>

std::wstring WidenPanelText(const char *pszText);
// The width in pixels of the text in the font; 0 without a font or a surface.
int PanelTextWidth(HFont font, const std::wstring &text);
