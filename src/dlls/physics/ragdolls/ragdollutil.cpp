/*
 * Draws random integers with both ends included and remaps values along an eased curve.
 */
#include "dlls/physics/ragdolls/ragdollutil.h"

#include "qstdlib/random.h"

namespace
{
constexpr int RAND_15BIT_MAX = 32767;
} // namespace

int UTIL_Rand()
{
	return RandomInt(0, RAND_15BIT_MAX);
}

float SimpleSplineRemap(float value, float a, float b, float c, float d)
{
	// a and b must differ.
	const float t = (value - a) / (b - a);
	const float eased = t * t * (3.0f - 2.0f * t);
	return c + (d - c) * eased;
}
