// CPhysicsShake: the motion callback of a shaking "env_shake". It shakes each
// attached object that touches something by the velocity changes the current
// shake force, grown with the object's mass, gives it at its contact.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqphysicscontrollers.h"
#include "ostrum1/mathlib/vector.h"

class CPhysicsShake : public IMotionEvent
{
public:
	CLASS_ALIASES_ROOT(CPhysicsShake);
	DATADESC_DECLARE();
	virtual ~CPhysicsShake() = default;

	// Nothing for an object without a contact point; else the velocity changes
	// of the force, scaled by 1 + 0.4 × the mass, at the contact point, as a
	// local force.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	Vector m_force{0.0f, 0.0f, 0.0f};
};
