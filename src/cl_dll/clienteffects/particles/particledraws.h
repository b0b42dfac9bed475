// Small helpers the effect recipes share when they fill particles: draws of
// the platform's 15-bit random integer spread over a range, and values put on
// the byte scale of a particle's sizes, colours and alphas.
#pragma once

#include "ostrum1/mathlib/vector.h"
#include "qstdlib/random.h"

#include <algorithm>

// lo + (hi - lo) x the platform's 15-bit integer / 32767.
inline float Rand15Uniform(float lo, float hi)
{
	constexpr int RAND_15BIT_MAX = 32767;
	return lo + (hi - lo) * static_cast<float>(RandomInt(0, RAND_15BIT_MAX)) / RAND_15BIT_MAX;
}

// Rand15Uniform(lo, hi) on each axis in turn.
inline Vector Rand15UniformVector(float lo, float hi)
{
	Vector v;
	v.x = Rand15Uniform(lo, hi);
	v.y = Rand15Uniform(lo, hi);
	v.z = Rand15Uniform(lo, hi);
	return v;
}

// The value held within the byte's range; a value that is not a number is 0.
inline unsigned char ParticleByte(float value)
{
	return value > 0.0f ? static_cast<unsigned char>(std::min(value, 255.0f)) : 0;
}
