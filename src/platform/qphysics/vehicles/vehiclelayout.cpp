/*
 * Checks a vehicle's parameters, then derives wheel positions and axle shares from them. The check
 * comes first, because the layout and the shares loop over the axle and wheel counts without
 * testing them again. Each check returns the text of the first fault it meets, and an empty text
 * means it passed. Nothing is kept between calls: every result is computed from the description
 * passed in.
 */
#include "qphysics/vehicles/vehiclelayout.h"

#include <cmath>

namespace
{
bool VehicleLayoutFinite(const Vector &value)
{
	return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

// A comparison alone would turn NaN away but let infinity through, hence the finite test as well.
bool VehicleLayoutPositive(float value)
{
	return std::isfinite(value) && value > 0.0f;
}

bool VehicleLayoutNotNegative(float value)
{
	return std::isfinite(value) && value >= 0.0f;
}

std::string VehicleAxleFault(const physvehicleaxle_t &axle)
{
	if (!VehicleLayoutFinite(axle.offset) || !VehicleLayoutFinite(axle.wheelOffset) ||
		!VehicleLayoutFinite(axle.raytraceCenterOffset) || !VehicleLayoutFinite(axle.raytraceOffset))
		return "an axle's offsets are not finite";
	// The engine divides by the circumference of a driven wheel to get its RPM, so a radius of 0
	// must not get past here.
	if (!VehicleLayoutPositive(axle.wheel.radius))
		return "a wheel's radius is not above 0";
	if (!VehicleLayoutPositive(axle.suspension.travel) || !VehicleLayoutPositive(axle.suspension.springConstant))
		return "a suspension needs a travel and a spring constant above 0";
	if (!VehicleLayoutNotNegative(axle.suspension.springDamping) ||
		!VehicleLayoutNotNegative(axle.suspension.springDampingCompression) ||
		!VehicleLayoutNotNegative(axle.suspension.maxBodyForce))
		return "a suspension's damping or force limit is negative";
	if (!VehicleLayoutNotNegative(axle.torqueFactor) || !VehicleLayoutNotNegative(axle.brakeFactor))
		return "an axle's torque or brake factor is negative";
	return {};
}

std::string VehicleEngineFault(const physvehicleengine_t &engine)
{
	if (!VehicleLayoutNotNegative(engine.horsePower) || !VehicleLayoutPositive(engine.maxSpeed) ||
		!VehicleLayoutNotNegative(engine.maxReverseSpeed) || !VehicleLayoutPositive(engine.maxRPM) ||
		!VehicleLayoutPositive(engine.axleRatio) || !VehicleLayoutNotNegative(engine.throttleTime))
		return "the engine needs a power of 0 or more and a top speed, RPM and axle ratio above 0";
	// No gears at all is allowed: the engine then uses a ratio of 1. The upper bound must be
	// tested before the loop below, which reads one ratio per gear.
	if (engine.gearCount < 0 || engine.gearCount > PHYS_VEHICLE_MAX_GEARS)
		return "the engine has " + std::to_string(engine.gearCount) + " gears";
	for (int i = 0; i < engine.gearCount; ++i)
	{
		if (!VehicleLayoutPositive(engine.gearRatio[i]))
			return "a gear ratio is not above 0";
	}
	if (!VehicleLayoutNotNegative(engine.boostCount) || !VehicleLayoutNotNegative(engine.boostForce) ||
		!VehicleLayoutNotNegative(engine.boostDuration) || !VehicleLayoutNotNegative(engine.boostDelay) ||
		!VehicleLayoutNotNegative(engine.boostMaxSpeed))
		return "a boost value is negative";
	return {};
}

// The member pointer picks which factor is shared out, so drive and brakes follow the same rule.
// Factors of 1 and 3 give 0.25 and 0.75; two axles with factors of 0 get 0.5 each, which also
// avoids dividing by 0.
std::vector<float> VehicleShares(const physvehicledesc_t &parameters, float physvehicleaxle_t::*factor)
{
	std::vector<float> shares(static_cast<size_t>(parameters.axleCount), 0.0f);
	float sum = 0.0f;
	for (int i = 0; i < parameters.axleCount; ++i)
		sum += parameters.axles[i].*factor;
	for (int i = 0; i < parameters.axleCount; ++i)
		shares[i] = sum > 0.0f ? parameters.axles[i].*factor / sum : 1.0f / static_cast<float>(parameters.axleCount);
	return shares;
}
} // namespace

std::string VehicleParametersFault(const physvehicledesc_t &parameters)
{
	// Both counts are tested before anything else because the loop below indexes the axles with
	// them.
	if (parameters.axleCount < 1 || parameters.axleCount > PHYS_VEHICLE_MAX_AXLES)
		return "it has " + std::to_string(parameters.axleCount) + " axles (1 to 4)";
	if (parameters.wheelsPerAxle < 1 || parameters.wheelsPerAxle > PHYS_VEHICLE_MAX_WHEELS_PER_AXLE)
		return "it has " + std::to_string(parameters.wheelsPerAxle) + " wheels per axle (1 to 4)";
	for (int i = 0; i < parameters.axleCount; ++i)
	{
		std::string fault = VehicleAxleFault(parameters.axles[i]);
		if (!fault.empty())
			return fault;
	}
	const physvehiclesteering_t &steering = parameters.steering;
	// Steering values need only be finite; negative ones pass.
	if (!std::isfinite(steering.degreesSlow) || !std::isfinite(steering.degreesFast) ||
		!std::isfinite(steering.speedSlow) || !std::isfinite(steering.speedFast) || !std::isfinite(steering.restFactor))
		return "a steering value is not finite";
	const physvehiclebody_t &body = parameters.body;
	if (!VehicleLayoutNotNegative(body.addGravity) || !VehicleLayoutPositive(body.maxAngularVelocity))
		return "the body needs an added gravity of 0 or more and a turning limit above 0";
	return VehicleEngineFault(parameters.engine);
}

std::vector<VehicleWheelLayout_t> LayOutVehicleWheels(const physvehicledesc_t &parameters)
{
	std::vector<VehicleWheelLayout_t> wheels;
	const int perAxle = parameters.wheelsPerAxle;
	// Wheels are stored axle by axle, so wheel w of axle a has index a * perAxle + w: with two
	// wheels per axle, the right wheel of the second axle is 3.
	for (int a = 0; a < parameters.axleCount; ++a)
	{
		const physvehicleaxle_t &axle = parameters.axles[a];
		// The ray points replace the wheel points when the script gives them.
		const bool bRayPoints = axle.raytraceCenterOffset.LengthSqr() > 0.0f || axle.raytraceOffset.LengthSqr() > 0.0f;
		// Centre and side offset switch together, so an axle never mixes a ray point with a wheel
		// point.
		const Vector centre = bRayPoints ? axle.raytraceCenterOffset : axle.offset;
		const Vector side = bRayPoints ? axle.raytraceOffset : axle.wheelOffset;
		// Three wheels get -1, 0 and 1 across the axle, two get -1 and 1. A single wheel sits at
		// the centre with 0, which also keeps the division by perAxle - 1 away from 0.
		for (int w = 0; w < perAxle; ++w)
		{
			// -1 is the left end of the axle, +1 the right.
			const float across = perAxle == 1 ? 0.0f : -1.0f + 2.0f * static_cast<float>(w) / static_cast<float>(perAxle - 1);
			VehicleWheelLayout_t wheel;
			wheel.axle = a;
			wheel.rayStart = centre + side * across;
			wheel.radius = axle.wheel.radius;
			wheel.travel = axle.suspension.travel;
			wheels.push_back(wheel);
		}
	}
	return wheels;
}

std::vector<float> VehicleDriveShares(const physvehicledesc_t &parameters)
{
	return VehicleShares(parameters, &physvehicleaxle_t::torqueFactor);
}

std::vector<float> VehicleBrakeShares(const physvehicledesc_t &parameters)
{
	return VehicleShares(parameters, &physvehicleaxle_t::brakeFactor);
}
