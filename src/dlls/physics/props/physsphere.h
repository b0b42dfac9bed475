// CPhysSphere ("prop_sphere"): a physics prop whose body is a perfect ball of
// radius 12, whatever its model; it needs no collision model.
#pragma once

#include "dlls/physics/props/physicsprop.h"

class CPhysSphere : public CPhysicsProp
{
public:
	CLASS_ALIASES(CPhysSphere, CPhysicsProp);

	static constexpr float RADIUS = 12.0f;

	// A ball of the radius; false when the environment makes none.
	bool CreatePhysics() override;
	bool OverridesPropData() override { return true; }
};
