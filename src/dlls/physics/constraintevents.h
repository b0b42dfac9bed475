// The server's broken-constraint listener: a constraint whose game data is an
// entity is reported to that entity.
#pragma once

#include "interfaces/iqphysics.h"

class CPhysConstraintEvents final : public IPhysicsConstraintEvent
{
public:
	// An entity listening for its own constraints is told directly; any other
	// receives the input "ConstraintBroken". A constraint of no entity is ignored.
	void ConstraintBroken(IPhysicsConstraint *pConstraint) override;
};

CPhysConstraintEvents &PhysConstraintEvents();
