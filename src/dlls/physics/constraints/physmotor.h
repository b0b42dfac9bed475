// CPhysMotor ("phys_motor"): turns one physics object about an axis at a
// target speed ("speed", degrees per second), ramping up over "spinup"
// seconds; with spawn flag 4 the object is also hinged to the world on that axis.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/physics/constraints/motorcontroller.h"
#include "interfaces/iqphysics.h"

class CPhysMotor : public CLogicalEntity
{
public:
	CLASS_ALIASES(CPhysMotor, CLogicalEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// Switched on at activation.
	static constexpr int kMotorFlagStartOn = 0x01;
	// With the hinge, the object and the world do not collide.
	static constexpr int kMotorFlagNoCollide = 0x02;
	// Hinges the object to the world on the motor's axis.
	static constexpr int kMotorFlagHinge = 0x04;

	~CPhysMotor() override;

	// "axis" (a world point) becomes a unit direction, snapped to a world axis
	// when close; zero when it has no direction.
	void Spawn() override;
	// Finds the attached object, sizes the torque limit, makes the hinge and the
	// controller; a motor without an axis makes none and is removed.
	void Activate() override;
	void OnRestore() override;
	// Moves the commanded speed towards the target at the ramp's acceleration.
	void Think() override;

	void InputSetTargetSpeed(inputparams_t &params);
	void InputTurnOn(inputparams_t &params);
	void InputTurnOff(inputparams_t &params);

	string_t m_nameAttach = STRING_NONE;
	EHANDLE m_attachedObject;
	float m_spinUp = 0.0f;
	float m_additionalAcceleration = 0.0f;
	float m_angularAcceleration = 0.0f;
	float m_lastTime = 0.0f;
	IPhysicsConstraint *m_pHinge = nullptr;
	IPhysicsMotionController *m_pController = nullptr;
	CMotorController m_motor;

private:
	void ComputeAcceleration();
	// Looks up "attach1" and sizes the motor for its object (only a physics-moved entity).
	void AttachByName();
	void CreateHinge(IPhysicsObject *pObject);
	void TurnOn();
};
