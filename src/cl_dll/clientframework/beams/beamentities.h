// How beams name the entities they are drawn between: by the entity list's
// handle as a plain int (-1 for none), resolved again each time so that a beam
// never holds a removed entity; and where on such an entity a beam ends.
#pragma once

#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;

constexpr int kNoBeamEntity = -1;

int BeamEntityHandle(const C_BaseEntity *pEntity);
// Null for kNoBeamEntity and for an entity that is gone.
C_BaseEntity *BeamEntityFromHandle(int nHandle);

// The point of the entity a beam ends at: with hitboxes the point of the
// hitbox (attachment number 1-based into the active set) nearest the main
// view, otherwise the attachment of that index; failing that a player's
// centre or any other entity's render origin. False only for no entity.
bool AttachmentPosition(C_BaseEntity *pEntity, int nAttachment, bool bUseHitboxes, Vector &position);

