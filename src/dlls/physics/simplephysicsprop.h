// CSimplePhysicsProp ("simple_physics_prop"): a studio model moved by its
// physics body alone, what "phys_convert" turns a model entity into. The
// server has no prop base yet, so it stands on the animated entity.
#pragma once

#include "dlls/entities/animation/baseanimating.h"

class CSimplePhysicsProp : public CBaseAnimating
{
public:
	CLASS_ALIASES(CSimplePhysicsProp, CBaseAnimating);

	void Spawn() override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
};
