/*
 * Turns the throttle into a driving force once per substep. Drive works in a fixed order: start a
 * boost if asked, count the boost timer down, pick the gear, then divide power by speed. One timer
 * covers both the running boost and the recharge after it. Gear and RPM go to the operating record
 * and do not enter the force.
 */
#include "qphysics/vehicles/vehicleengine.h"

#include "qphysics/environment/units.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float ENGINE_WATTS_PER_HORSEPOWER = 745.7f;
constexpr float ENGINE_METRES_PER_SECOND_PER_MPH = 0.44704f;
// Below this speed (m/s) the force stays that of this speed, so a standing
// vehicle does not get an endless push.
constexpr float ENGINE_LOW_SPEED = 10.0f;
// Speeds (m/s) under this count as standing still.
constexpr float ENGINE_STILL_SPEED = 0.05f;
constexpr float ENGINE_PI = 3.14159265f;
} // namespace

CVehicleEngine::CVehicleEngine(const physvehicledesc_t &parameters) : m_Engine(parameters.engine)
{
	int driven = 0;
	// The bound stops on the last axle when none has torque, so the index stays inside the list.
	while (driven + 1 < parameters.axleCount && parameters.axles[driven].torqueFactor <= 0.0f)
		++driven;
	m_flWheelRadius = parameters.axles[driven].wheel.radius * METRES_PER_INCH;
}

bool CVehicleEngine::IsBoosting() const
{
	// With a duration of 2 and a delay of 5 the timer starts at 7: it boosts down to 5, then
	// recharges to 0.
	return m_flBoostDelay > m_Engine.boostDelay;
}

float CVehicleEngine::GearRatio() const
{
	return m_Engine.gearCount > 0 ? m_Engine.gearRatio[m_nGearIndex] : 1.0f;
}

void CVehicleEngine::StartBoostIfAsked(bool wantsBoost, float throttle)
{
	const bool bHasBoost = m_Engine.boostCount > 0.0f && m_Engine.boostDuration > 0.0f;
	if (wantsBoost && bHasBoost && !m_bDisabled && throttle > 0.0f && m_flBoostDelay <= 0.0f)
		m_flBoostDelay = m_Engine.boostDuration + m_Engine.boostDelay;
}

void CVehicleEngine::ShiftFor(float speed)
{
	const float wheelRPM = std::fabs(speed) / (2.0f * ENGINE_PI * m_flWheelRadius) * 60.0f;
	m_flRPM = wheelRPM * m_Engine.axleRatio * GearRatio();
	while (m_nGearIndex + 1 < m_Engine.gearCount && m_flRPM > m_Engine.shiftUpRPM)
	{
		++m_nGearIndex;
		m_flRPM = wheelRPM * m_Engine.axleRatio * GearRatio();
	}
	// Shifting down comes second, so a gear entered above that turns too slowly is left again.
	while (m_nGearIndex > 0 && m_flRPM < m_Engine.shiftDownRPM)
	{
		--m_nGearIndex;
		m_flRPM = wheelRPM * m_Engine.axleRatio * GearRatio();
	}
	m_flRPM = std::min(m_flRPM, m_Engine.maxRPM);
}

float CVehicleEngine::Drive(float throttle, bool wantsBoost, float speed, float deltaTime)
{
	if (m_bDisabled)
		throttle = 0.0f;
	throttle = std::clamp(throttle, -1.0f, 1.0f);
	StartBoostIfAsked(wantsBoost, throttle);
	m_flBoostDelay = std::max(m_flBoostDelay - deltaTime, 0.0f);
	ShiftFor(speed);
	if (throttle > 0.0f || speed > ENGINE_STILL_SPEED)
		m_nDirection = throttle < 0.0f ? -1 : 1;
	else
		m_nDirection = throttle < 0.0f || speed < -ENGINE_STILL_SPEED ? -1 : 0;

	const bool bBoosting = IsBoosting();
	const float topMph = bBoosting && m_Engine.boostMaxSpeed > 0.0f ? m_Engine.boostMaxSpeed : m_Engine.maxSpeed;
	const float topSpeed = topMph * ENGINE_METRES_PER_SECOND_PER_MPH;
	const float reverseSpeed = m_Engine.maxReverseSpeed * ENGINE_METRES_PER_SECOND_PER_MPH;
	// Each limit stops only a push in its own direction, so opposite throttle still slows a
	// vehicle past it.
	if ((throttle > 0.0f && speed >= topSpeed) || (throttle < 0.0f && speed <= -reverseSpeed))
		return 0.0f;
	const float power =
		m_Engine.horsePower * ENGINE_WATTS_PER_HORSEPOWER * (bBoosting ? 1.0f + m_Engine.boostForce : 1.0f);
	// 100 horsepower is 74570 W: 3728.5 N at 20 m/s, but 7457 N at 5 m/s, where the divisor stays
	// 10.
	return throttle * power / std::max(std::fabs(speed), ENGINE_LOW_SPEED);
}

void CVehicleEngine::FillOperatingState(vehicleoperating_t &state) const
{
	state.engineRPM = m_flRPM;
	state.gear = m_nDirection > 0 ? m_nGearIndex + 1 : m_nDirection;
	state.boostDelay = m_flBoostDelay;
	state.isBoosting = IsBoosting();
	const float cycle = m_Engine.boostDuration + m_Engine.boostDelay;
	// With 3.5 left of a cycle of 7 this gives 0.5, reported as 50; without a cycle it reads as
	// full.
	const float recharged = cycle > 0.0f ? 1.0f - m_flBoostDelay / cycle : 1.0f;
	state.boostTimeLeft = static_cast<int>(std::lround(std::clamp(recharged, 0.0f, 1.0f) * 100.0f));
}
