// PickShadowBlocker: which entity in contact with a pusher's physics shadow
// stopped it, for a push the shadow could not follow.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class IPhysicsObject;
struct physicspushlist_t;

// The contact pushing back hardest against the push direction, preferring one
// the push did not move; the first contact when every one was moved; null
// without contacts.
CBaseEntity *PickShadowBlocker(IPhysicsObject *pObject, const physicspushlist_t &list, const Vector &pushDirection);
