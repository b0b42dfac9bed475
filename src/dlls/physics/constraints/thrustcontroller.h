// CThrustController: the motion callback of the cannister. The push and turn
// are worked out once, at activation, in the cannister's own space, so the
// push turns with the cannister.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqphysicscontrollers.h"

class CThrustController : public IMotionEvent
{
public:
	CLASS_ALIASES_ROOT(CThrustController);
	DATADESC_DECLARE();
	virtual ~CThrustController() = default;

	// The stored push and turn, in the object's space.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;
	// The push of "thrust" per unit of mass along the world direction, acting
	// at the world position, taken into the object's space.
	void CalcThrust(const Vector &position, const Vector &direction, IPhysicsObject *pObject);

	Vector m_thrustVector{0.0f, 0.0f, 0.0f};
	AngularImpulse m_torqueVector{0.0f, 0.0f, 0.0f};
	float m_thrust = 0.0f;
};
