#include "dlls/world/keyframe/wrapangles.h"

#include "ostrum1/mathlib/vector.h"

#include <cmath>

namespace
{
constexpr double FULL_TURN = 360.0;
} // namespace

// The remainder is exact, so it equals adding or subtracting whole turns one at
// a time, without a loop that never ends for huge angles.
float WrapAngle360(float flAngle)
{
	double angle = flAngle;
	if (!std::isfinite(angle))
		return 0.0f;
	if (angle < 0.0)
	{
		angle = std::fmod(angle, FULL_TURN);
		if (angle < 0.0)
			angle += FULL_TURN;
		// fmod keeps the sign of a whole number of turns below zero.
		angle += 0.0;
	}
	else if (angle > FULL_TURN)
	{
		angle = std::fmod(angle, FULL_TURN);
		if (angle == 0.0)
			angle = FULL_TURN;
	}
	return static_cast<float>(angle);
}

void WrapAngles360(QAngle &angles)
{
	angles.x = WrapAngle360(angles.x);
	angles.y = WrapAngle360(angles.y);
	angles.z = WrapAngle360(angles.z);
}
