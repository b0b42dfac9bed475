/*
 * Holds one wind vector for all precipitation. JitterPrecipitationWind replaces it, and spawning
 * and particle steps read it until the next jitter. PrecipitationWind returns a reference to that
 * vector, so a kept reference sees later changes.
 */
#include "cl_dll/clienteffects/precipitation/precipitationwind.h"

#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
Vector g_vecPrecipitationWind(0.0f, 0.0f, 0.0f);

constexpr float PRECIP_WIND_YAW_JITTER = 10.0f;
constexpr float PRECIP_WIND_SPEED_JITTER = 0.2f;
constexpr float PRECIP_WIND_PULL = 5.0f;

// One component toward its target by the step, stopping on it.
bool StepTowards(float &value, float target, float flStep)
{
	if (value == target)
		return false;
	// The clamp lands exactly on the target, which lets the equality test above end the pull: with
	// target 0 and step 10, 12 goes to 2, then 0, then reports no change.
	value = value < target ? std::min(value + flStep, target) : std::max(value - flStep, target);
	return true;
}
} // namespace

void JitterPrecipitationWind()
{
	const float flYaw = cl_winddir.GetFloat() + RandomFloat(-PRECIP_WIND_YAW_JITTER, PRECIP_WIND_YAW_JITTER);
	const float flSpeed =
		cl_windspeed.GetFloat() * (1.0f + RandomFloat(-PRECIP_WIND_SPEED_JITTER, PRECIP_WIND_SPEED_JITTER));
	const float flRadians = flYaw * std::numbers::pi_v<float> / 180.0f;
	// With direction 90 and speed 100 the yaw falls between 80 and 100 degrees and the speed
	// between 80 and 120.
	g_vecPrecipitationWind = Vector(std::cos(flRadians) * flSpeed, std::sin(flRadians) * flSpeed, 0.0f);
}

const Vector &PrecipitationWind()
{
	return g_vecPrecipitationWind;
}

bool FollowPrecipitationWind(Vector &velocity, float flMass)
{
	// Light particles turn faster: mass 0.5 steps by 10, mass 1.5 by about 3.3.
	const float flStep = PRECIP_WIND_PULL / flMass;
	const bool bX = StepTowards(velocity.x, g_vecPrecipitationWind.x, flStep);
	const bool bY = StepTowards(velocity.y, g_vecPrecipitationWind.y, flStep);
	// Both results are taken before the test; calling StepTowards inside the || would skip y
	// whenever x had changed.
	return bX || bY;
}
