/*
 * Works out the upward acceleration for one step, then brakes against the speed that step would
 * reach.
 */
#include "cl_dll/clienteffects/entities/dissolvelift.h"

#include <algorithm>

Vector DissolveLiftAcceleration(const Vector &velocity, float flDeltaTime, float flGravity)
{
	Vector linear(0.0f, 0.0f, 1.02f * flGravity);
	if (!(flDeltaTime > 0.0f))
		return linear;
	const Vector next = velocity + linear * flDeltaTime;
	const float flSpeed = next.Length();
	if (flSpeed > DISSOLVE_LIFT_TOP_SPEED)
	{
		// At speed 60 and a 0.01 s step this is -1000, taking 10 off; at 100 it takes 40, leaving
		// 60.
		const float flBrake = std::max((DISSOLVE_LIFT_TOP_SPEED - flSpeed) / flDeltaTime,
									   -DISSOLVE_LIFT_MOST_BRAKE / flDeltaTime);
		linear = linear + next * (flBrake / flSpeed);
	}
	return linear;
}
