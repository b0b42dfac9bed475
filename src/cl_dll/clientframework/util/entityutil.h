// Small lookups about client entities: whether an index is a player's, and the
// precache of an entity class by creating one and letting it go.
#pragma once

// True for 1 .. the maximum number of clients.
bool IsPlayerIndex(int index);
// Creates an entity of the map name, runs its Precache and releases it; a warning
// when there is no such class.
void UTIL_PrecacheOther(const char *pszMapName);
