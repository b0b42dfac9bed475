/*
 * Scales a mass within fixed bounds; the negated tests also catch NaN.
 */
#include "dlls/physics/props/propmassscale.h"

#include <algorithm>

float PropScaledMass(float mass, float scale)
{
	if (!(scale > 0.0f) || !(mass > 0.0f))
		return mass;
	return std::clamp(mass * scale, PROP_SCALED_MASS_MIN, PROP_SCALED_MASS_MAX);
}
