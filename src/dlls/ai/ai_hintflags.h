// The hint-flag parser of schedule texts' "HintFlags" values. This first form
// reads the flags as a number (decimal, or hexadecimal with "0x"); a text that
// is no number, and an empty text, give 0. It never answers -1.
#pragma once

int ParseHintFlags(const char *pszText);
