// CPointAngularVelocitySensor ("point_angularvelocitysensor"): measures how fast
// a target entity turns every tick, reports the value and fires when it crosses
// a threshold (after the change has held for a moment).
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CPointAngularVelocitySensor : public CPointEntity
{
public:
	CLASS_ALIASES(CPointAngularVelocitySensor, CPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Activate() override;
	void Think() override;

	// Degrees per second the entity turns at.
	float MeasureTurnRate(CBaseEntity *pEntity);
	// 1 above the threshold, 0 at it, -1 below; reports a changed speed when asked.
	int CompareTurnRate(CBaseEntity *pEntity, float threshold, bool report);
	void FireComparison(int result, CBaseEntity *pActivator);

	void InputTest(inputparams_t &params);

	EHANDLE m_hTargetEntity;
	float m_flThreshold = 0.0f;
	int m_nLastCompareResult = 0;
	float m_flFireTime = 0.0f;
	float m_flFireInterval = 0.0f;
	float m_flLastAngVelocity = 0.0f;
	QAngle m_lastOrientation{0.0f, 0.0f, 0.0f};
	COutputFloat m_AngularVelocity;
	COutputNoValue m_OnLessThan;
	COutputNoValue m_OnLessThanOrEqualTo;
	COutputNoValue m_OnGreaterThan;
	COutputNoValue m_OnGreaterThanOrEqualTo;
	COutputNoValue m_OnEqualTo;
};
