// The value arithmetic of the interpolated variables, one specialisation per
// value type: linear and three-sample (Hermite) interpolation, the blend that
// evens out the oldest sample's spacing (for types whose Hermite reads it), and
// extrapolation along the last two samples. A looping element blends as
// a * (1 - t) + b * t.
#pragma once

#include "ostrum1/mathlib/vector.h"

template <class T> struct CInterpolationArithmetic;

template <> struct CInterpolationArithmetic<Vector>
{
	// Hermite reads the oldest sample, which is first respaced.
	static constexpr bool HERMITE_USES_OLDEST = true;

	static Vector Lerp(const Vector &a, const Vector &b, float t, bool bWraps);
	// The curve from p1 to p2 with tangents p1 - p0 and p2 - p1.
	static Vector Hermite(const Vector &p0, const Vector &p1, const Vector &p2, float t, bool bWraps);
	// The value standing in for the oldest sample, between it (t = 0) and the older one (t = 1).
	static Vector Respace(const Vector &oldest, const Vector &older, float t, bool bWraps);
	// older + (newer - older) * factor; factor 1 is newer.
	static Vector Extrapolate(const Vector &older, const Vector &newer, float factor);
};

// Single values: a looping value (a cycle) blends the short way round the loop.
template <> struct CInterpolationArithmetic<float>
{
	static constexpr bool HERMITE_USES_OLDEST = false;

	static float Lerp(float a, float b, float t, bool bWraps);
	static float Hermite(float p0, float p1, float p2, float t, bool bWraps);
	static float Extrapolate(float older, float newer, float factor) { return older + (newer - older) * factor; }
};

// Angles interpolate as rotations (the short way round): through quaternions.
template <> struct CInterpolationArithmetic<QAngle>
{
	static constexpr bool HERMITE_USES_OLDEST = false;

	static QAngle Lerp(const QAngle &a, const QAngle &b, float t, bool bWraps);
	// The rotation from p1 to p2; p0 takes no part.
	static QAngle Hermite(const QAngle &p0, const QAngle &p1, const QAngle &p2, float t, bool bWraps);
	static QAngle Extrapolate(const QAngle &older, const QAngle &newer, float factor);
};
