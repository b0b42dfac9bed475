// CPhysForce: the base of the entities that push one physics object with a
// constant push every physics step while switched on ("phys_thruster",
// "phys_torque"). The push is built once when switched on by the kind
// (BuildForces) and handed to the library through a motion controller.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/physics/constraints/constantforcecontroller.h"

class CPhysForce : public CPointEntity
{
public:
	CLASS_ALIASES(CPhysForce, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int SF_FORCE_START_ON = 0x01;
	static constexpr int SF_FORCE_LINEAR = 0x02;
	static constexpr int SF_FORCE_ANGULAR = 0x04;
	static constexpr int SF_FORCE_LOCAL = 0x08;
	static constexpr int SF_FORCE_MASS = 0x10;

	~CPhysForce() override;

	void Spawn() override;
	// Looks up the attached entity, prepares the kind and, with spawn flag 1,
	// switches the force on (never making a second controller).
	void Activate() override;
	void OnRestore() override;

	// The kind's push on the object for one step.
	virtual void BuildForces(IPhysicsObject *pObject, Vector &linear, AngularImpulse &angular) = 0;
	// Preparation once the attached entity is known.
	virtual void SetupForces() {}

	void InputActivate(inputparams_t &params);
	void InputDeactivate(inputparams_t &params);
	void InputForceScale(inputparams_t &params);
	// Think "ForceOff".
	void ForceOff();

	void ForceOn();
	bool IsOn() const { return m_pController != nullptr; }

	IPhysicsMotionController *m_pController = nullptr;
	string_t m_nameAttach = STRING_NONE;
	float m_force = 0.0f;
	float m_forceTime = 0.0f;
	EHANDLE m_attachedObject;
	CConstantForceController m_integrator;

protected:
	// The physics object of the attached entity, or null.
	IPhysicsObject *AttachedPhysicsObject() const;

private:
	// Builds the push and makes the controller (nothing without an attached object).
	void ActivateForce();

	bool m_bWasRestored = false;
};
