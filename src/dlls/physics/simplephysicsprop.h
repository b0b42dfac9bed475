// CSimplePhysicsProp ("simple_physics_prop"): a studio model moved by its
// physics body alone, what "phys_convert" turns a model entity into. As a prop
// that keeps the base answer of OverridesPropData, it takes any model.
#pragma once

#include "dlls/physics/props/baseprop.h"

class CSimplePhysicsProp : public CBaseProp
{
public:
	CLASS_ALIASES(CSimplePhysicsProp, CBaseProp);

	void Spawn() override;
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
};
