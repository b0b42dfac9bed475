// CPhysicsShake: the motion callback of a shaking "env_shake". It pushes each
// attached object that touches something with the current shake force, more
// for heavier objects.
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

	// Nothing for an object without a contact point; else the force, scaled by
	// 1 + 0.4 × the mass, applied at the contact point.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	Vector m_force{0.0f, 0.0f, 0.0f};
};
