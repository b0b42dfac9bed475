// Small helpers the effect recipes share when they fill particles: draws of
// the platform's 15-bit random integer as a fraction or spread over a range
// (each in the arithmetic order its recipe keeps, so the low bits agree),
// vectors of any such draw or of the engine's, and values put on the byte scale
// of a particle's sizes, colours and alphas.
#pragma once

#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum1/mathlib/vector.h"
#include "qstdlib/random.h"

#include <algorithm>

// The largest of the platform's 15-bit random integers.
constexpr int RAND_15BIT_MAX = 32767;

// The platform's 15-bit random integer, 0..32767.
inline int Rand15()
{
	return RandomInt(0, RAND_15BIT_MAX);
}

// lo + (hi - lo) x the platform's 15-bit integer / 32767.
inline float Rand15Uniform(float lo, float hi)
{
	return lo + (hi - lo) * static_cast<float>(Rand15()) / RAND_15BIT_MAX;
}

// Three draws of draw(lo, hi), one for each axis in turn.
template <class Draw> Vector VectorOfDraws(Draw draw, float lo, float hi)
{
	Vector v;
	v.x = draw(lo, hi);
	v.y = draw(lo, hi);
	v.z = draw(lo, hi);
	return v;
}

// Rand15Uniform(lo, hi) on each axis in turn.
inline Vector Rand15UniformVector(float lo, float hi)
{
	return VectorOfDraws(Rand15Uniform, lo, hi);
}

// The platform's 15-bit integer / 32767: a draw in 0..1.
inline float Rand15Fraction()
{
	return static_cast<float>(Rand15()) / RAND_15BIT_MAX;
}

// The platform's 15-bit integer x (1 / 32767): a draw in 0..1 that may round
// apart from Rand15Fraction in the last bit.
inline float Rand15ReciprocalFraction()
{
	return static_cast<float>(Rand15()) * (1.0f / RAND_15BIT_MAX);
}

// lo + (hi - lo) x Rand15Fraction(): the fraction taken first, which may round
// apart from Rand15Uniform in the last bit.
inline float Rand15Lerp(float lo, float hi)
{
	return lo + (hi - lo) * Rand15Fraction();
}

// Rand15Lerp(lo, hi) on each axis in turn.
inline Vector Rand15LerpVector(float lo, float hi)
{
	return VectorOfDraws(Rand15Lerp, lo, hi);
}

// The engine's RandomFloat(lo, hi) on each axis in turn.
inline Vector EngineRandomVector(float lo, float hi)
{
	return VectorOfDraws(EngineRandomFloat, lo, hi);
}

// The value held within the byte's range; a value that is not a number is 0.
inline unsigned char ParticleByte(float value)
{
	return value > 0.0f ? static_cast<unsigned char>(std::min(value, 255.0f)) : 0;
}
