// CSimplePhysicsBrush ("simple_physics_brush"): a brush model moved by its
// physics body alone, what "phys_convert" turns a brush entity into.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CSimplePhysicsBrush : public CBaseEntity
{
public:
	CLASS_ALIASES(CSimplePhysicsBrush, CBaseEntity);

	void Spawn() override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
};

// What both simple physics entities are: moved by physics, solid through their
// body and taking damage events only.
void SetSimplePhysicsState(CBaseEntity *pEntity);
