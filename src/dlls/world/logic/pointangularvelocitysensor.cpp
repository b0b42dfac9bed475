/*
 * Samples the turn rate of a target, sorts it as below, at or above a threshold, and fires outputs
 * when that result changes. Think drives the chain: CompareTurnRate calls MeasureTurnRate and may
 * send the speed, and FireComparison picks the outputs. The sensor carries the last result, the
 * last sent speed and the last accepted orientation from one think to the next.
 */
#include "dlls/world/logic/pointangularvelocitysensor.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqphysicsobject.h"

#include <algorithm>
#include <cmath>

namespace
{
// Must differ from -1, 0 and 1, the results of CompareTurnRate, so that the first sample can be
// told apart from a change.
constexpr int SENSOR_COMPARE_NONE_YET = -2;
constexpr float SENSOR_FIRE_INTERVAL = 0.2f;
// A physics target whose angles moved less than this since the last sample stands still.
constexpr float SENSOR_MIN_ORIENTATION_CHANGE = 1.0f;

float SensorAngleLength(const QAngle &angles)
{
	return std::sqrt(angles.x * angles.x + angles.y * angles.y + angles.z * angles.z);
}
} // namespace

ENTITY_FACTORY(point_angularvelocitysensor, CPointAngularVelocitySensor);

DATADESC_BEGIN(CPointAngularVelocitySensor)
	DATADESC_MEMBER(m_hTargetEntity, FIELD_EHANDLE),
	DATADESC_KEY(m_flThreshold, FIELD_FLOAT, "threshold"),
	DATADESC_MEMBER(m_nLastCompareResult, FIELD_INTEGER),
	DATADESC_MEMBER(m_flFireTime, FIELD_TIME),
	DATADESC_MEMBER(m_flFireInterval, FIELD_FLOAT),
	DATADESC_MEMBER(m_flLastAngVelocity, FIELD_FLOAT),
	DATADESC_MEMBER(m_lastOrientation, FIELD_VECTOR),
	DATADESC_OUTPUT(m_AngularVelocity, "AngularVelocity"),
	DATADESC_OUTPUT(m_OnLessThan, "OnLessThan"),
	DATADESC_OUTPUT(m_OnLessThanOrEqualTo, "OnLessThanOrEqualTo"),
	DATADESC_OUTPUT(m_OnGreaterThan, "OnGreaterThan"),
	DATADESC_OUTPUT(m_OnGreaterThanOrEqualTo, "OnGreaterThanOrEqualTo"),
	DATADESC_OUTPUT(m_OnEqualTo, "OnEqualTo"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Test", InputTest),
DATADESC_END(CPointAngularVelocitySensor)

void CPointAngularVelocitySensor::Spawn()
{
	BaseClass::Spawn();
	m_nLastCompareResult = SENSOR_COMPARE_NONE_YET;
	m_flFireInterval = SENSOR_FIRE_INTERVAL;
	// Measured rates are never negative, so only the size of the threshold counts: -90 acts as 90.
	m_flThreshold = std::fabs(m_flThreshold);
	m_lastOrientation = QAngle(0.0f, 0.0f, 0.0f);
}

void CPointAngularVelocitySensor::Activate()
{
	BaseClass::Activate();
	m_hTargetEntity = m_target != STRING_NONE ? gEntList.FindEntityByName(nullptr, STRING(m_target)) : nullptr;
	if (m_hTargetEntity.Get())
		SetNextThink(CurrentTime());
}

float CPointAngularVelocitySensor::MeasureTurnRate(CBaseEntity *pEntity)
{
	if (pEntity->GetMoveType() != MOVETYPE_QPHYSICS)
	{
		const QAngle velocity = pEntity->GetLocalAngularVelocity();
		// The fastest single axis counts here, not the vector length: 30, -90, 0 gives 90.
		return std::max({std::fabs(velocity.x), std::fabs(velocity.y), std::fabs(velocity.z)});
	}
	IPhysicsObject *pObject = pEntity->GetPhysicsObject();
	if (!pObject)
		return 0.0f;
	Vector origin;
	QAngle angles;
	AngularImpulse angular;
	pObject->GetVelocity(nullptr, &angular);
	pObject->GetPosition(&origin, &angles);
	// m_lastOrientation moves on only when a sample passes this test, so slow turning adds up. At
	// 0.4 degrees per sample on one axis, two samples return 0 and the third, 1.2 degrees away,
	// returns the object's speed. A Test input takes part in this as well, since it measures
	// through the same method.
	if (SensorAngleLength(angles - m_lastOrientation) < SENSOR_MIN_ORIENTATION_CHANGE)
		return 0.0f;
	m_lastOrientation = angles;
	return angular.Length();
}

int CPointAngularVelocitySensor::CompareTurnRate(CBaseEntity *pEntity, float threshold, bool report)
{
	// A missing entity gives the same result as a speed exactly at the threshold, so a Test input
	// without a target fires the outputs for equality.
	if (!pEntity)
		return 0;
	const float speed = MeasureTurnRate(pEntity);
	// The last speed starts at 0, so a target that stands still from the beginning sends no value.
	if (report && speed != m_flLastAngVelocity)
	{
		m_AngularVelocity.Set(speed, pEntity, this);
		m_flLastAngVelocity = speed;
	}
	if (speed > threshold)
		return 1;
	return speed == threshold ? 0 : -1;
}

void CPointAngularVelocitySensor::Think()
{
	CBaseEntity *pTarget = m_hTargetEntity.Get();
	if (!pTarget)
		return;
	const int result = CompareTurnRate(pTarget, m_flThreshold, true);
	if (result != m_nLastCompareResult)
	{
		// The first result is only remembered; there is no earlier one it could have changed from.
		if (m_nLastCompareResult == SENSOR_COMPARE_NONE_YET)
			m_nLastCompareResult = result;
		else
		{
			// Zero means that no change is pending. A change noted at 10.0 fires in the first
			// think from 10.2 on that finds a result other than the remembered one.
			if (m_flFireTime == 0.0f)
				m_flFireTime = CurrentTime();
			if (m_flFireTime + m_flFireInterval <= CurrentTime())
			{
				FireComparison(result, this);
				m_flFireTime = 0.0f;
				m_nLastCompareResult = result;
			}
		}
	}
	SetNextThink(CurrentTime());
}

void CPointAngularVelocitySensor::FireComparison(int result, CBaseEntity *pActivator)
{
	if (result < 0)
	{
		m_OnLessThan.FireOutput(pActivator, this);
		m_OnLessThanOrEqualTo.FireOutput(pActivator, this);
	}
	else if (result > 0)
	{
		m_OnGreaterThan.FireOutput(pActivator, this);
		m_OnGreaterThanOrEqualTo.FireOutput(pActivator, this);
	}
	else
	{
		// Equality satisfies both inclusive comparisons, so three outputs fire, the plain one
		// first.
		m_OnEqualTo.FireOutput(pActivator, this);
		m_OnLessThanOrEqualTo.FireOutput(pActivator, this);
		m_OnGreaterThanOrEqualTo.FireOutput(pActivator, this);
	}
}

void CPointAngularVelocitySensor::InputTest(inputparams_t &params)
{
	FireComparison(CompareTurnRate(m_hTargetEntity.Get(), m_flThreshold, false), params.pActivator);
}
