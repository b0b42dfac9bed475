// CPhysicsShadowController: drives a free (simulated) body toward a target
// placement. Before each substep it gives the body the velocity that reaches
// the target over the time left, within the speed limits, and cancels the
// substep's gravity so that the body moves as asked. A body that is not
// simulated (static, held, kinematic shadow) is left alone.
#pragma once

#include "interfaces/iqphysicscontrollers.h"
#include "qphysics/save/savedthing.h"

struct ShadowSaveState_t;

class CPhysicsShadowController final : public IPhysicsShadowController, public CSavedThing
{
public:
	CPhysicsShadowController(IPhysicsObject *pObject, bool allowTranslation, bool allowRotation);

	void Update(const Vector &position, const QAngle &angles, float secondsToArrival) override;
	void SetMaxSpeed(float maxSpeed, float maxAngularSpeed) override;
	void SetDamping(float damping) override;
	void GetTargetPosition(Vector *pPosition, QAngle *pAngles) const override;
	void GetDesiredVelocity(Vector *pVelocity) const override;
	IPhysicsObject *GetObject() const override { return m_pObject; }

	// The environment's side: one substep of the seconds under the gravity.
	void Run(float deltaTime, const Vector &gravity);
	// The environment lets go of a body about to be destroyed.
	void Forget(const IPhysicsObject *pObject);
	// Save and restore (save/controllerrecords.cpp).
	void CaptureSaveState(ShadowSaveState_t &state) const;
	void ApplySaveState(const ShadowSaveState_t &state);

private:
	Vector DesiredVelocity(float seconds) const;
	AngularImpulse DesiredAngularVelocity(float seconds) const;
	Vector Damped(const Vector &desired, const Vector &current, float maxSpeed) const;

	IPhysicsObject *m_pObject;
	Vector m_vecTargetPosition{0.0f, 0.0f, 0.0f};
	QAngle m_angTargetAngles{0.0f, 0.0f, 0.0f};
	Vector m_vecDesiredVelocity{0.0f, 0.0f, 0.0f};
	float m_flSecondsLeft = 0.0f;
	float m_flMaxSpeed = 0.0f;
	float m_flMaxAngularSpeed = 0.0f;
	float m_flDamping = 1.0f;
	bool m_bAllowTranslation;
	bool m_bAllowRotation;
	bool m_bHasTarget = false;
};
