// The values scheme files give as text: lists of whole numbers ("0 1",
// "255 255 255 255") and colours, read the same in every locale; and the one
// warning line a bad entry gets.
#pragma once

#include "ostrum1/mathlib/color.h"

#include <string>
#include <string_view>

// The whole numbers of the text, separated by spaces or tabs, into pValues;
// their count, or -1 when the text holds anything else, more than nMaxValues
// numbers or a number outside nMin..nMax.
int ReadSchemeNumbers(std::string_view text, int *pValues, int nMaxValues, int nMin, int nMax);

// "r g b a" or "r g b" (opaque) with each part 0..255; false for anything else.
bool ReadSchemeColor(std::string_view text, Color &color);

// "file:line: what; skipped" as one warning.
void WarnSchemeEntry(const std::string &fileName, int nLine, const std::string &what);
