// Reading numbers of panel definitions from key values: colours as four
// components, and coordinates and rectangles given on a 640 x 480 layout,
// scaled to the real screen. Each answers false for an empty text (silently)
// or a text short of numbers (with a warning); an absent key reads its default
// and succeeds. Coordinates and rectangles are left as they were on failure.
#pragma once

class Color;
class KeyValues;

// "r g b a", default "255 255 255 255"; the outputs start at 255.
bool ParseRGBA(KeyValues *pValues, const char *pszField, int &r, int &g, int &b, int &a);
// The same into a colour, its four bytes set only on success.
bool ParseRGBA(KeyValues *pValues, const char *pszField, Color &clr);
// "x y", default "0 0".
bool ParseCoord(KeyValues *pValues, const char *pszField, int &x, int &y);
// "x y w h", default "0 0 0 0".
bool ParseRect(KeyValues *pValues, const char *pszField, int &x, int &y, int &w, int &h);
