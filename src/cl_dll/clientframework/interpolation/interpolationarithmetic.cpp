/*
 * Each specialisation turns stored samples into a value between or beyond them. Vectors and floats
 * work on the numbers themselves, while angles that do not loop go through quaternions. The angle
 * Hermite falls back to Lerp, and the vector Respace is a Lerp too, so a change to Lerp reaches
 * them as well.
 */
#include "cl_dll/clientframework/interpolation/interpolationarithmetic.h"

#include "cl_dll/clientframework/interpolation/loopinglerp.h"
#include "ostrum1/mathlib/curves.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <cmath>

namespace
{
// Components blend independently and nothing is brought round a full turn: yaws of 350 and 10 at t
// = 0.5 give 180. At t = 1 the result is exactly b.
template <class T> T LoopBlend(const T &a, const T &b, float t)
{
	T out;
	for (int i = 0; i < 3; ++i)
		out[i] = a[i] * (1.0f - t) + b[i] * t;
	return out;
}

// The rotation from a (t = 0) to b (t = 1) along the shorter arc; t may leave [0, 1].
QAngle SlerpAngles(const QAngle &a, const QAngle &b, float t)
{
	// Equal angles come back untouched, without the rounding or the change of Euler form that a
	// trip through quaternions can bring.
	if (a == b)
		return a;
	Quaternion qa, qb, q;
	AnglesToQuaternion(a, qa);
	AnglesToQuaternion(b, qb);
	QuaternionSlerp(qa, qb, t, q);
	QAngle out;
	QuaternionToAngles(q, out);
	return out;
}

} // namespace

Vector CInterpolationArithmetic<Vector>::Lerp(const Vector &a, const Vector &b, float t, bool bWraps)
{
	return bWraps ? LoopBlend(a, b, t) : a + (b - a) * t;
}

Vector CInterpolationArithmetic<Vector>::Hermite(const Vector &p0, const Vector &p1, const Vector &p2, float t, bool)
{
	Vector out;
	HermiteSpline3(p0, p1, p2, t, out);
	return out;
}

Vector CInterpolationArithmetic<Vector>::Respace(const Vector &oldest, const Vector &older, float t, bool bWraps)
{
	return Lerp(oldest, older, t, bWraps);
}

// Factor 1.5 from 10 to 20 gives 25.
Vector CInterpolationArithmetic<Vector>::Extrapolate(const Vector &older, const Vector &newer, float factor)
{
	return older + (newer - older) * factor;
}

QAngle CInterpolationArithmetic<QAngle>::Lerp(const QAngle &a, const QAngle &b, float t, bool bWraps)
{
	return bWraps ? LoopBlend(a, b, t) : SlerpAngles(a, b, t);
}

QAngle CInterpolationArithmetic<QAngle>::Hermite(const QAngle &, const QAngle &p1, const QAngle &p2, float t,
												 bool bWraps)
{
	return Lerp(p1, p2, t, bWraps);
}

QAngle CInterpolationArithmetic<QAngle>::Extrapolate(const QAngle &older, const QAngle &newer, float factor)
{
	return SlerpAngles(older, newer, factor);
}

float CInterpolationArithmetic<float>::Lerp(float a, float b, float t, bool bWraps)
{
	// Looping from 0.9 to 0.1 at t = 0.5 raises 0.1 to 1.1, meets at 1.0 and wraps to 0.
	return bWraps ? LoopingLerp(t, a, b) : a + (b - a) * t;
}

float CInterpolationArithmetic<float>::Hermite(float p0, float p1, float p2, float t, bool bWraps)
{
	return bWraps ? LoopingLerp_Hermite(t, p0, p1, p2) : HermiteSpline3Float(p0, p1, p2, t);
}

float CInterpolationArithmetic<float>::Respace(float oldest, float older, float t, bool bWraps)
{
	return Lerp(oldest, older, t, bWraps);
}

float CInterpolationArithmetic<float>::Extrapolate(float older, float newer, float factor)
{
	return older + (newer - older) * factor;
}
