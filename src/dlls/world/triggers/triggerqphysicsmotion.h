// CTriggerQPhysicsMotion ("trigger_qphysics_motion"): changes the motion of the
// physics objects inside it (gravity scale, extra air drag, a speed limit that
// can blend to a new value over time, velocity scaling, a constant push), gives
// each a particle trail when one is described, and marks players inside it as
// moving slowly.
#pragma once

#include "dlls/effects/entityparticletrailinfo.h"
#include "dlls/world/triggers/baseqphysicstrigger.h"
#include "interfaces/iqphysicscontrollers.h"

class CTriggerQPhysicsMotion : public CBaseQPhysicsTrigger, public IMotionEvent
{
public:
	CLASS_ALIASES(CTriggerQPhysicsMotion, CBaseQPhysicsTrigger);
	DATADESC_DECLARE();

	void Precache() override;
	bool CreatePhysics() override;
	void UpdateOnRemove() override;
	void OnRestore() override;
	void StartTouch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;

	// Nothing while disabled; else a world acceleration.
	MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
						  Vector &linear, AngularImpulse &angular) override;

	// The speed limit now: the blend toward m_linearLimit while one runs.
	float LinearLimit();
	// "limit seconds": blends from the current limit to the new one over the seconds.
	void InputSetVelocityLimitTime(inputparams_t &params);

	IPhysicsMotionController *Controller() const { return m_pController; }

	EntityParticleTrailInfo_t m_ParticleTrail;
	float m_gravityScale = 1.0f;
	float m_addAirDensity = 0.0f;
	float m_linearLimit = 0.0f;
	float m_linearLimitDelta = 0.0f;
	float m_linearLimitTime = 0.0f;
	float m_linearLimitStart = 0.0f;
	float m_linearLimitStartTime = 0.0f;
	float m_linearScale = 1.0f;
	float m_angularLimit = 0.0f;
	float m_angularScale = 1.0f;
	float m_linearForce = 0.0f;
	Vector m_linearForceAngles{0.0f, 0.0f, 0.0f};

private:
	// Whether anything beyond gravity and the push changes the motion, with
	// the speed limit now.
	bool ChangesVelocity(float linearLimit) const
	{
		return m_addAirDensity != 0.0f || linearLimit != 0.0f || m_linearScale != 1.0f || m_angularLimit != 0.0f ||
			   m_angularScale != 1.0f;
	}

	IPhysicsMotionController *m_pController = nullptr;
};
