// The point a trail follows on the entity it is attached to: the parent's
// model attachment when the trail names one above 0.
#pragma once

#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;

// The parent's attachment nAttachment when the parent has a base entity and
// nAttachment is above 0; false otherwise, leaving the point to the caller.
bool GetTrailAttachment(C_BaseEntity *pParent, int nAttachment, Vector &origin, QAngle &angles);
