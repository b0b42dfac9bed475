#include "ostrum1/mathlib/softrangeclamp.h"

#include "ostrum1/mathlib/curves.h"

#include <cmath>

namespace
{
// Where the soft part of the range begins, as a fraction of the half range.
constexpr float SOFT_START = 0.75f;
// How fast the soft part is crossed per unit past its start.
constexpr float SOFT_RATE = 0.8f;
} // namespace

float SoftRangeClamp(float value, float low, float high, float offset)
{
	float f = ((value + offset) - low) / (high - low) * 2.0f - 1.0f;
	const float magnitude = std::fabs(f);
	if (magnitude > SOFT_START)
	{
		const float t = (magnitude - SOFT_START) * SOFT_RATE;
		const float eased = t >= 1.0f ? 1.0f : HermiteSplineFloat(SOFT_START, 1.0f, SOFT_START, 0.0f, t);
		f = std::copysign(eased, f);
	}
	const float h = (f + 1.0f) * 0.5f;
	return low * (1.0f - h) + high * h - offset;
}
