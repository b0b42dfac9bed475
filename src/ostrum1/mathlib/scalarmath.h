// Scalar helpers shared by the math routines: the precise sine and cosine the
// angle conversions use and the float-to-integer conversions.
#pragma once

#include <climits>
#include <cmath>

// Sine and cosine of a single-precision angle in radians, computed in double
// precision and rounded to float.
inline void SinCos(float radians, float &sine, float &cosine)
{
	sine = static_cast<float>(std::sin(static_cast<double>(radians)));
	cosine = static_cast<float>(std::cos(static_cast<double>(radians)));
}

// Nearest integer under the processor's default rounding (ties to even).
inline int RoundToInt(float value)
{
	return static_cast<int>(std::lrint(value));
}

// Conversion toward zero. A value an int cannot hold (or NaN) gives INT_MIN, as
// the processor's own conversion does, instead of undefined behaviour.
inline int TruncateToInt(float value)
{
	if (value > -2147483648.0f && value < 2147483648.0f)
		return static_cast<int>(value);
	return INT_MIN;
}

// The smooth step 3x^2 - 2x^3: 0 at 0, 1 at 1, flat at both ends.
inline float EaseSpline(float x)
{
	return x * x * (3.0f - 2.0f * x);
}

// The value's place between a and b carried to the same place between c and d,
// the place held to 0..1; an empty range [a, a] gives d from a on, else c.
inline float RemapValueClamped(float value, float a, float b, float c, float d)
{
	if (a == b)
		return value >= b ? d : c;
	float fraction = (value - a) / (b - a);
	fraction = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
	return c + (d - c) * fraction;
}
