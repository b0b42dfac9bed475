/*
 * Settles the special float values before the plain arithmetic, because converting NaN or an
 * out-of-range float to int is undefined in C++.
 */
#include "cl_dll/materials/framework/proxynumbers.h"

#include <climits>
#include <cmath>

int SaturatedIntOf(float flValue)
{
	if (std::isnan(flValue))
		return 0;
	// INT_MAX rounds up to 2147483648 as a float, so equality must saturate too.
	if (flValue >= static_cast<float>(INT_MAX))
		return INT_MAX;
	if (flValue <= static_cast<float>(INT_MIN))
		return INT_MIN;
	return static_cast<int>(flValue);
}

float FractionOf(float flValue)
{
	if (!std::isfinite(flValue))
		return 0.0f;
	return flValue - std::trunc(flValue);
}
