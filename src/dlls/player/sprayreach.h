// What the spray can and the blood splat share: where they start above their
// player and the 128-unit line along their facing that finds the surface.
#pragma once

#include "interfaces/contents.h"
#include "ostrum1/mathlib/tracerecords.h"

class CBaseEntity;

// How far a spray or a splat reaches.
constexpr float SPRAY_REACH = 128.0f;
// What sprays, splats and the texture probe stop at: solid shapes.
constexpr unsigned int MASK_SPRAY = CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE;

// 32 units above the entity's centre.
Vector AboveCentre(CBaseEntity *pEntity);
// The line from the entity along its forward direction, ignoring pIgnore.
void TraceSprayReach(CBaseEntity *pEntity, CBaseEntity *pIgnore, traceresult_t &trace);
// The eye line of the player, SPRAY_REACH long.
void TraceEyeReach(CBaseEntity *pPlayer, traceresult_t &trace);
