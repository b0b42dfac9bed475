// Small helpers about client entities: whether an index is a player's, the
// precache of an entity class by creating one and letting it go, and the impact
// a trace makes on what it hit.
#pragma once

#include "ostrum1/mathlib/tracerecords.h"

// True for 1 .. the maximum number of clients.
bool IsPlayerIndex(int index);
// Creates an entity of the map name, runs its Precache and releases it; a warning
// when there is no such class.
void UTIL_PrecacheOther(const char *pszMapName);
// The hit entity's impact, unless the trace hit nothing, the sky or a surface
// that takes no impacts.
void UTIL_ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName = nullptr);
