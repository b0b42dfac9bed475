// The map cycle: the level a multiplayer game changes to when it ends, read
// from the words of the map-cycle file.
#pragma once

#include <functional>
#include <string>

// The first known map after the current map's name in the cycle text, wrapping
// to the text's first word when that is a known map, else the current map
// again. Words are at most 31 characters; a word starting with a control
// character or a byte of 128 or more ends the cycle. A null or empty text
// keeps the current map.
std::string NextMapInCycle(const char *pszCycleText, const char *pszCurrentMap,
						   const std::function<bool(const char *)> &isKnownMap);
