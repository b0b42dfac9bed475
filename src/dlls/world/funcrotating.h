// CFuncRotating ("func_rotating"): a brush that spins about one axis, starting
// and stopping at once or with friction, reversing, spinning at a fraction of
// its full speed or stopping exactly at its starting angles. Its angular
// velocity is always the axis times the signed speed m_flSpeed (degrees per
// second).
#pragma once

#include "dlls/entities/base/baseentity.h"

// What the running sound takes at a speed.
struct RotatingSoundParams_t
{
	float m_flVolume = 0.0f;
	int m_nPitch = 0;
	int m_nSoundLevel = 0;
};

class CFuncRotating : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncRotating, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flags of "func_rotating".
	// Starts spinning shortly after spawn.
	static constexpr int kRotatingFlagStartOn = 0x1;
	// Reverses the rotation axis.
	static constexpr int kRotatingFlagBackwards = 0x2;
	// Spins about z.
	static constexpr int kRotatingFlagZAxis = 0x4;
	// Spins about x (when 0x4 is clear); neither bit spins about y.
	static constexpr int kRotatingFlagXAxis = 0x8;
	// Speeds up and slows down gradually instead of changing speed at once.
	static constexpr int kRotatingFlagAccelDecel = 0x10;
	// Hurts and pushes what touches it.
	static constexpr int kRotatingFlagHurt = 0x20;
	// Not solid.
	static constexpr int kRotatingFlagNotSolid = 0x40;
	// The running sound carries a short way (attenuation 2.0).
	static constexpr int kRotatingFlagSmallRadius = 0x80;
	// The running sound carries a medium way (attenuation 1.25, when 0x80 is clear).
	static constexpr int kRotatingFlagMediumRadius = 0x100;

	void Spawn() override;
	// A full speed from a damaged save that is no positive finite number takes
	// the default, as a level's does at spawn.
	void OnRestore() override;
	void Precache() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	int DrawDebugTextOverlays() override;
	void Blocked(CBaseEntity *pOther) override;
	// The brush's physics shadow, unless it is not solid.
	bool CreatePhysics() override;

	// Sets the speed to approach (sign by m_bReversed) and how to get there.
	void ChangeTargetSpeed(float speed);
	// Sets the current speed, clamped to the full speed; while stopping at the
	// start angles, slow speeds follow the distance left.
	void ApplySpeed(float speed);
	// One friction step of slowing towards the goal; true once the goal is set
	// (and the rotator is not stopping at its start angles).
	bool FrictionStep(float goal);
	// 0.015 s while stopping at the start angles, else 0.1 s.
	float MoveInterval() const;
	// The speed along the axis: the speed times the axis's first nonzero component.
	float AxisSpeed(float speed) const;
	// Volume, pitch and sound level of the running sound at the current speed.
	RotatingSoundParams_t RunningSoundParams() const;
	// Changes the volume and pitch of the playing running sound to the speed's.
	void UpdateRunningSound();

	// Move-done functions.
	void SpinUpMove();
	void SpinDownMove();
	void ReverseMove();
	void RotateMove();
	void HurtTouch(CBaseEntity *pOther);
	void RotatingUse(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value);

	void InputSetSpeed(inputparams_t &params);
	void InputStart(inputparams_t &params);
	void InputStop(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputReverse(inputparams_t &params);
	void InputStartForward(inputparams_t &params);
	void InputStartBackward(inputparams_t &params);
	void InputStopAtStartPos(inputparams_t &params);

	Vector m_vecMoveAng{0.0f, 0.0f, 0.0f};
	float m_flFanFriction = 0.0f;
	float m_flAttenuation = 0.0f;
	float m_flVolume = 0.0f;
	float m_flTargetSpeed = 0.0f;
	float m_flMaxSpeed = 0.0f;
	float m_flBlockDamage = 0.0f;
	string_t m_NoiseRunning;
	bool m_bReversed = false;
	Vector m_angStart{0.0f, 0.0f, 0.0f};
	bool m_bStopAtStartPos = false;
	bool m_bSolidBsp = false;

private:
	// The component of the axis the stop test and the debug text read: pitch,
	// else yaw, else roll, whichever is first nonzero.
	int AxisIndex() const;
	// The angle still to turn to the start angles about the axis, 0..180.
	float DistanceToStart() const;
	// Stops at once, exactly at the start angles.
	void StopAtStartAngles();
	void SetMoveDone(void (CFuncRotating::*pfnMoveDone)());
	// Starts, follows or stops the running sound after the speed changed from the previous one.
	void UpdateSoundForSpeedChange(float previous);
};
