// CMomentaryRotButton ("momentary_rot_button"): a wheel or lever a player turns
// by holding use, between two end angles; it reports its position 0..1 on
// "Position", can be driven to a position by input, returns by itself at its
// return speed, and when locked refuses uses (with a jiggle if asked to).
#pragma once

#include "dlls/world/buttons/rotbutton.h"

class CMomentaryRotButton : public CRotButton
{
public:
	CLASS_ALIASES(CMomentaryRotButton, CRotButton);
	DATADESC_DECLARE();

	void Spawn() override;
	int ObjectCaps() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	bool CreatePhysics() override;
	int DrawDebugTextOverlays() override;
	void Lock() override;
	void Unlock() override;

	// The position 0..1 of the angles between the two ends; 0 for a wheel
	// without a turning distance.
	float FractionOfAngles(const QAngle &angles) const;
	// One step of a held use at the position, the turning sound when asked.
	void StepHeldUse(float position, bool playSound);
	void ReportPosition(float value, CBaseEntity *pActivator);
	void PlayTurnSound();
	// "OnFullyClosed" at 1, "OnFullyOpen" at 0, then "OnReachedPosition".
	void FireArrivalOutputs();
	// The angles of the position.
	QAngle AnglesAt(float position) const;
	// Seconds the turn to the ideal position takes at the speed.
	float TimeToIdealPosition() const;

	void UseMoveDone();
	void ReturnMoveDone();
	void SetPositionMoveDone();
	void UpdateThink();

	void InputSetPosition(inputparams_t &params);
	void InputSetPositionImmediately(inputparams_t &params);
	void InputDisableUpdateTarget(inputparams_t &params);
	void InputEnableUpdateTarget(inputparams_t &params);

	int m_lastUsed = 0;
	QAngle m_start{0.0f, 0.0f, 0.0f};
	QAngle m_end{0.0f, 0.0f, 0.0f};
	float m_IdealYaw = 0.0f;
	float m_flTimeDelta = 0.0f;
	// The turning sound: the wheel's own, apart from the press sound of its base.
	string_t m_sNoise = STRING_NONE;
	bool m_bUpdateTarget = true;
	int m_direction = 0;
	float m_returnSpeed = 0.0f;
	float m_flStartPosition = 0.0f;
	COutputFloat m_Position;
	COutputNoValue m_OnUnpressed;
	COutputNoValue m_OnFullyClosed;
	COutputNoValue m_OnFullyOpen;
	COutputNoValue m_OnReachedPosition;

private:
	void StopTurning();
	// Turns at the angular speed about the axis.
	void TurnAt(float speed);
	// Queues the jiggle of a locked wheel to 2 / distance, back, half that and back.
	void QueueLockedJiggle();
};
