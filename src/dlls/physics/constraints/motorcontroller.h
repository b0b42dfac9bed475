// CMotorController: the motion callback of "phys_motor". Each step it turns
// the object about an axis towards the commanded speed, adding torque again
// when the object stalls against resistance.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqphysicscontrollers.h"

class CMotorController : public IMotionEvent
{
public:
	CLASS_ALIASES_ROOT(CMotorController);
	DATADESC_DECLARE();
	virtual ~CMotorController() = default;

	// A torque about the body's own axes (result 2), or nothing at speed 0.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	// |I.x a.x| + |I.y a.y| + |I.z a.z| for the object's inertia I and a local axis a.
	static float InertiaAboutAxis(const IPhysicsObject *pObject, const Vector &localAxis);

	float m_speed = 0.0f;
	float m_maxTorque = 0.0f;
	Vector m_axis{0.0f, 0.0f, 0.0f};
	float m_inertiaFactor = 0.0f;
	float m_lastSpeed = 0.0f;
	float m_lastAcceleration = 0.0f;
	float m_lastForce = 0.0f;
	float m_restistanceDamping = 0.0f;
};
