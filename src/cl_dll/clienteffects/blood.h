// Blood on the client: the drips a hit spawns where it struck (a splash of the
// victim's colour, or sparks and smoke for machines), and the blood decals it
// leaves on what lies behind, both as the players' violence settings allow.
#pragma once

#include "game_shared/bloodcolors.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

// Blood drips at the point along the direction, the damage cut to a whole
// amount (held inside an int's range; no number is none).
void SpawnBlood(const Vector &origin, const Vector &direction, int bloodColor, float amount);
// The colour's blood decal where the trace stopped, on the entity it hit;
// nothing for a trace that hit nothing.
void UTIL_BloodDecalTrace(const traceresult_t *pTrace, int bloodColor);
