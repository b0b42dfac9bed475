// CPhysThruster ("phys_thruster"): pushes its object along the thruster's own
// forward direction from where the thruster sits on it (or from the object's
// origin with spawn flag 32), so the push turns and lifts like a rocket motor.
#pragma once

#include "dlls/physics/constraints/physforce.h"

class CPhysThruster : public CPhysForce
{
public:
	CLASS_ALIASES(CPhysThruster, CPhysForce);
	DATADESC_DECLARE();

	// Spawn flag (beside the force flags): pushes at the attached entity's
	// origin instead of the thruster's position.
	static constexpr int kThrusterFlagIgnorePosition = 0x20;

	// The thruster's place (and, with spawn flag 8, angles) on the attached entity.
	void SetupForces() override;
	void BuildForces(IPhysicsObject *pObject, Vector &linear, AngularImpulse &angular) override;

	Vector m_localOrigin{0.0f, 0.0f, 0.0f};
};
