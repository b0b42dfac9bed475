// Names made safe to show through the UI's text: no leading '#' (which the UI
// reads as a localisation token), no '%' (a format), and '&' doubled (a hot-key mark).
#pragma once

// Writes at most outSize - 1 characters and the terminator; a doubled '&' is
// written only when both characters fit. Nothing for a null name or buffer.
void UTIL_MakeSafeName(const char *pszIn, char *pszOut, int outSize);
