#include "dlls/world/triggers/physicswind.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqphysicsobject.h"

#include <cmath>
#include <numbers>

namespace
{
// Objects sway at one of this many rates, the slowest this many radians a second.
constexpr int WIND_RATE_COUNT = 15;
constexpr int WIND_RATE_BASE = 5;
constexpr float WIND_SWAY_DEGREES = 30.0f;
constexpr float WIND_PUSH = 3.0f;
constexpr float WIND_LIFT = 1.1f;
} // namespace

DATADESC_BEGIN_ROOT(CPhysicsWind)
	DATADESC_MEMBER(m_nWindYaw, FIELD_INTEGER),
	DATADESC_MEMBER(m_flWindSpeed, FIELD_FLOAT),
DATADESC_END(CPhysicsWind)

MotionResult CPhysicsWind::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float, Vector &linear,
									AngularImpulse &angular)
{
	if (m_flWindSpeed == 0.0f)
		return MOTION_RESULT_NONE;
	const int rate = WIND_RATE_BASE + static_cast<int>(static_cast<unsigned>(pObject->GetCreationIndex()) %
													  static_cast<unsigned>(WIND_RATE_COUNT));
	const float t = (CurrentTime() + 1.0f) * static_cast<float>(rate);
	const float yaw = (std::cos(t) * WIND_SWAY_DEGREES + static_cast<float>(m_nWindYaw)) * std::numbers::pi_v<float> / 180.0f;
	linear = Vector(WIND_PUSH * std::cos(yaw), WIND_PUSH * std::sin(yaw), WIND_PUSH * (std::sin(t) + WIND_LIFT)) *
			 m_flWindSpeed;
	angular = AngularImpulse(0.0f, 0.0f, 0.0f);
	return MOTION_RESULT_WORLD_FORCE;
}
