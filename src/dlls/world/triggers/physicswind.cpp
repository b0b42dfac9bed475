/*
 * Works out a swaying push from the time, the yaw and an object's rate, then scales it by the wind
 * speed. Simulate picks the rate and SwayPush keeps the results until the time or yaw changes; the
 * speed is applied afterwards, so changing it needs no new push.
 */
#include "dlls/world/triggers/physicswind.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqphysicsobject.h"

#include <cmath>
#include <numbers>

namespace
{
// The slowest sway, in radians a second.
constexpr int WIND_RATE_BASE = 5;
constexpr float WIND_SWAY_DEGREES = 30.0f;
constexpr float WIND_PUSH = 3.0f;
constexpr float WIND_LIFT = 1.1f;
} // namespace

DATADESC_BEGIN_ROOT(CPhysicsWind)
	DATADESC_MEMBER(m_nWindYaw, FIELD_INTEGER),
	DATADESC_MEMBER(m_flWindSpeed, FIELD_FLOAT),
DATADESC_END(CPhysicsWind)

const Vector &CPhysicsWind::SwayPush(int rateIndex)
{
	const float now = CurrentTime();
	if (now != m_flSwayTime || m_nWindYaw != m_nSwayYaw)
	{
		m_flSwayTime = now;
		m_nSwayYaw = m_nWindYaw;
		m_bSwayKnown.fill(false);
	}
	if (!m_bSwayKnown[rateIndex])
		WorkOutSwayPush(rateIndex);
	return m_SwayPushes[rateIndex];
}

void CPhysicsWind::WorkOutSwayPush(int rateIndex)
{
	// Rates run from 5 to 19. At yaw 90 the direction swings between 60 and 120 degrees, and the
	// upward part between 0.3 and 6.3, so it never pulls down.
	const float t = (m_flSwayTime + 1.0f) * static_cast<float>(WIND_RATE_BASE + rateIndex);
	const float yaw = (std::cos(t) * WIND_SWAY_DEGREES + static_cast<float>(m_nSwayYaw)) * std::numbers::pi_v<float> / 180.0f;
	m_SwayPushes[rateIndex] =
		Vector(WIND_PUSH * std::cos(yaw), WIND_PUSH * std::sin(yaw), WIND_PUSH * (std::sin(t) + WIND_LIFT));
	m_bSwayKnown[rateIndex] = true;
}

MotionResult CPhysicsWind::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float, Vector &linear,
									AngularImpulse &angular)
{
	if (m_flWindSpeed == 0.0f)
		return MOTION_RESULT_NONE;
	// The unsigned remainder keeps the index within 0 to 14: creation index 17 gives 2, a rate of
	// 7.
	const int rateIndex =
		static_cast<int>(static_cast<unsigned>(pObject->GetCreationIndex()) % static_cast<unsigned>(WIND_RATE_COUNT));
	linear = SwayPush(rateIndex) * m_flWindSpeed;
	angular = AngularImpulse(0.0f, 0.0f, 0.0f);
	return MOTION_RESULT_WORLD_FORCE;
}
