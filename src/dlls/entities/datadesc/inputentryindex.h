// The input entries of a data description found by input name in constant
// expected time. Each map (with its base maps) gets its index when an input is
// first sent to one of its objects; the index gives the same entry as
// FindInputEntry's walk: the entry of the most derived class wins, and within a
// class the first entry listed.
#pragma once

#include "game_shared/datadesc/datadesc.h"

// The input entry named (ignoring case) in the map or its base maps; null when none is.
const fielddesc_t *FindIndexedInputEntry(const datadescmap_t *pMap, const char *pszInputName);
