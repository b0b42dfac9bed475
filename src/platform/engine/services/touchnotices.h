// The engine's touch notices: after a solid entity or a trigger moved, the
// entities on the other side whose boxes meet its box, found through the spatial
// partition. Boxes are compared as world-aligned boxes: a solid's surrounding
// box (swept from its previous origin when one is given) against a trigger's
// trigger bounds.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <vector>

class ICollideable;
class ISpatialPartition;
class IServerUnknown;
struct entityslot_t;

// One entity found, with the object its edict held when it was found.
struct TouchCandidate
{
	entityslot_t *m_pEdict;
	IServerUnknown *m_pUnknown;

	// False once the edict no longer holds that object.
	bool StillHeld() const;
};

// The triggers a solid touches after moving from pPrevAbsOrigin (null: no
// sweep), in found (emptied first).
void TriggersTouchingSolid(ISpatialPartition &partition, entityslot_t *pSolidEnt, ICollideable *pSolidCollide,
						   const Vector *pPrevAbsOrigin, std::vector<TouchCandidate> &found);
// The solid entities able to touch triggers that a trigger's box meets, in
// found (emptied first).
void SolidsTouchingTrigger(ISpatialPartition &partition, entityslot_t *pTriggerEnt,
						   std::vector<TouchCandidate> &found);
