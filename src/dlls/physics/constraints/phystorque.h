// CPhysTorque ("phys_torque"): spins its object about a world axis.
#pragma once

#include "dlls/physics/constraints/physforce.h"

class CPhysTorque : public CPhysForce
{
public:
	CLASS_ALIASES(CPhysTorque, CPhysForce);
	DATADESC_DECLARE();

	// Forces the angular and mass flags on and the linear flag off; "axis"
	// (a world point) becomes a unit direction, snapped to a world axis when close.
	void Spawn() override;
	void BuildForces(IPhysicsObject *pObject, Vector &linear, AngularImpulse &angular) override;

	Vector m_axis{0.0f, 0.0f, 0.0f};
};
