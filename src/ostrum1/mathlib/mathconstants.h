// The constants the whole math library shares, in the precision its results are
// defined with.
#pragma once

// Degrees to radians and back, single precision.
inline constexpr float DEG2RAD_F = 0.017453292f;
inline constexpr float RAD2DEG_F = 57.29578f;

// 2^-23, added where a length is about to divide so that zero stays zero.
inline constexpr float FLOAT_EPSILON = 1.1920929e-7f;

// The largest finite float, the slab tests' starting interval.
inline constexpr float FLOAT_MAX = 3.4028235e38f;

// The empty-bounds value: bounds start inverted at +/- this.
inline constexpr float EMPTY_BOUNDS_VALUE = 99999.0f;

inline constexpr double MATH_PI = 3.14159265358979323846;
