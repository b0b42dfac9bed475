/*
 * Supplies random floats and vectors from two separate generators, drawing the axes in separate
 * statements so that x, y and z always take their numbers in that order.
 */
#include "cl_dll/clienteffects/fx/explosions/explosionrandom.h"

#include "cl_dll/clientframework/util/enginerandom.h"
#include "qstdlib/random.h"

namespace
{
constexpr int kRand15BitMax = 32767;
} // namespace

float ExplosionUniform(float lo, float hi)
{
	// The cast comes before the division, which would otherwise be an integer one giving only 0 or
	// 1. Both ends can come up.
	return lo + (hi - lo) * (static_cast<float>(RandomInt(0, kRand15BitMax)) / kRand15BitMax);
}

Vector ExplosionUniformVector(float lo, float hi)
{
	Vector v;
	v.x = ExplosionUniform(lo, hi);
	v.y = ExplosionUniform(lo, hi);
	v.z = ExplosionUniform(lo, hi);
	return v;
}

Vector ExplosionEngineVector(float lo, float hi)
{
	Vector v;
	v.x = EngineRandomFloat(lo, hi);
	v.y = EngineRandomFloat(lo, hi);
	v.z = EngineRandomFloat(lo, hi);
	return v;
}
