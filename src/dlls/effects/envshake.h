// CEnvShake ("env_shake"): shakes the views of the players in its radius
// through the "Shake" message, may shake the ropes around it on the clients
// and the physics objects around it through a motion controller, whose push
// weakens as the square of the time left.
#pragma once

#include "dlls/effects/physicsshake.h"
#include "dlls/entities/base/baseentity.h"

class IPhysicsMotionController;

class CEnvShake : public CBaseEntity
{
public:
	CLASS_ALIASES(CEnvShake, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// A global shake: the radius becomes 0, so every player shakes.
	static constexpr int kShakeFlagEveryone = 0x1;
	// Players in the air shake too.
	static constexpr int kShakeFlagInAir = 0x4;
	// Also shakes the physics objects around it.
	static constexpr int kShakeFlagPhysics = 0x8;
	// Also shakes the ropes around it on the clients.
	static constexpr int kShakeFlagRopes = 0x10;
	// How far a global physics shake reaches, and how many entities it examines.
	static constexpr float GLOBAL_PHYSICS_REACH = 16384.0f;
	static constexpr int MAX_PHYSICS_SHAKEN = 1024;

	enum ShakeCommand_e
	{
		SHAKE_CMD_START = 0,
		SHAKE_CMD_STOP = 1,
		SHAKE_CMD_AMPLITUDE = 2,
		SHAKE_CMD_FREQUENCY = 3
	};

	~CEnvShake() override;
	void Spawn() override;
	void OnRestore() override;

	void ApplyShake(int command);
	// The entity's own think is the physics shake's step: it is no named think
	// function, so the description holds none.
	void Think() override { PhysicsShakeThink(); }
	void PhysicsShakeThink();

	void InputStartShake(inputparams_t &params);
	void InputStopShake(inputparams_t &params);
	void InputAmplitude(inputparams_t &params);
	void InputFrequency(inputparams_t &params);

	// A physics shake divides by its frequency and duration: both must be above 0.
	bool HasPhysicsShakeTiming() const { return m_Frequency > 0.0f && m_Duration > 0.0f; }
	IPhysicsMotionController *ShakeController() const { return m_pShakeController; }

	float m_Amplitude = 0.0f;
	float m_Frequency = 0.0f;
	float m_Duration = 0.0f;
	float m_Radius = 0.0f;
	float m_stopTime = 0.0f;
	float m_nextShake = 0.0f;
	float m_currentAmp = 0.0f;
	Vector m_maxForce{0.0f, 0.0f, 0.0f};
	IPhysicsMotionController *m_pShakeController = nullptr;
	CPhysicsShake m_shakeCallback;

private:
	void ApplyPhysicsShake(int command);
	void StartPhysicsShake();
	void StopPhysicsShake();
};
