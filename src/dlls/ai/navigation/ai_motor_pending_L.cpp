// The motor's move interval distances, until the motor's own definitions land.
#include "dlls/ai/navigation/ai_motor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hull.h"

#include <algorithm>

float CAI_Motor::IntervalDistance() const
{
	// Mean speed times interval: 50 and 150 over 0.2 seconds give 20 units.
	return (m_vecVelocity.Length() + GetOuter()->GetGroundSpeed()) * m_flMoveInterval * 0.5f;
}

float CAI_Motor::StoppingDistance(float minimum)
{
	const float decel = GetOuter()->GetGroundAcceleration();
	// Keeps the division below from a zero or negative deceleration.
	if (decel <= 0.0f)
		return minimum;
	const float speed = m_vecVelocity.Length();
	// Speed 100 at deceleration 200 stops in 0.5 seconds, after 50 - 25 = 25 units.
	const float t = speed / decel;
	return std::max(speed * t - decel * t * t * 0.5f, minimum);
}

float CAI_Motor::ProbeLookAhead()
{
	return std::max({GetOuter()->GetGroundSpeed() * m_flMoveInterval, StoppingDistance(10.0f),
					 AI_HullWidth(GetOuter()->GetHullType())});
}
