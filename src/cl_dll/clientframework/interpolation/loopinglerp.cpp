#include "cl_dll/clientframework/interpolation/loopinglerp.h"

#include "ostrum1/mathlib/curves.h"

#include <cmath>

namespace
{
// Adds 1 to the smaller of the pair when they lie more than (or, with
// bInclusive, at least) half a loop apart.
void BringWithinHalfLoop(float &a, float &b, bool bInclusive)
{
	const float gap = std::fabs(b - a);
	if (gap > 0.5f || (bInclusive && gap == 0.5f))
	{
		if (a < b)
			a += 1.0f;
		else
			b += 1.0f;
	}
}
} // namespace

float WrapIntoLoop(float value)
{
	value -= std::trunc(value);
	if (value < 0.0f)
		value += 1.0f;
	return value;
}

float LoopingLerp(float t, float from, float to)
{
	BringWithinHalfLoop(from, to, true);
	return WrapIntoLoop(from + (to - from) * t);
}

float LoopingLerp_Hermite(float t, float p0, float p1, float p2)
{
	BringWithinHalfLoop(p0, p1, false);
	BringWithinHalfLoop(p1, p2, false);
	return WrapIntoLoop(HermiteSpline3Float(p0, p1, p2, t));
}
