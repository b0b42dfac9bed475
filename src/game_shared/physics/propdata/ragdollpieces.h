// The ragdolls break pieces and impaling props make. Ragdolls are not part of
// the server yet: these first forms make none, and their callers skip the piece.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseAnimating;
class CBaseEntity;

// A ragdoll of the model, posed as the source when one is given; null when
// none can be made.
CBaseEntity *CreateRagdollFromModelName(CBaseAnimating *pSource, const char *pszModelName, const Vector &origin,
										const QAngle &angles, int collisionGroup);
// A ragdoll of the source's model attached to another entity's physics object;
// null when none can be made.
CBaseEntity *CreateRagdollPropAttached(CBaseAnimating *pSource, const Vector &force, int forceBone,
									   int collisionGroup, CBaseEntity *pAttachTo, int attachToBone,
									   const Vector &attachPosition);
