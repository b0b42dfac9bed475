// Narrowing conversions of parsed numbers, and int sums, that saturate instead
// of leaving the result undefined: text read from files may hold any magnitude.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

// A long from strtol, saturated to the int range as a 32-bit strtol would give it.
inline int ClampToInt(long value)
{
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

// a + b, held within the int range.
inline int SaturatedSum(int a, int b)
{
	return ClampToInt(static_cast<long>(a) + b);
}

// |value|, the least int counting as the greatest.
inline int SaturatedAbs(int value)
{
	return ClampToInt(std::labs(static_cast<long>(value)));
}

// A double narrowed to float; magnitudes beyond the float range become infinity.
inline float DoubleToFloat(double value)
{
	if (value > FLT_MAX)
		return HUGE_VALF;
	if (value < -FLT_MAX)
		return -HUGE_VALF;
	return static_cast<float>(value);
}

// A double truncated toward zero, saturated to the int range; NaN gives 0.
inline int DoubleToIntTruncated(double value)
{
	if (std::isnan(value))
		return 0;
	if (value >= 2147483648.0)
		return INT_MAX;
	if (value <= -2147483649.0)
		return INT_MIN;
	return static_cast<int>(value);
}

// A float truncated toward zero, saturated to the int range; NaN gives 0.
inline int FloatToIntTruncated(float value)
{
	return DoubleToIntTruncated(value);
}
