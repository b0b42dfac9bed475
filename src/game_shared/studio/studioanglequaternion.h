// The rotation of Euler angles in radians as a quaternion, for the sampler's
// inner loop: the same rotation RadianAnglesToQuaternion gives, with the sines
// and cosines of the half angles from a short polynomial (within 1e-7) instead
// of the library's double-precision calls. Angles too far out for the quadrant
// count (and values that are not numbers) take the library's calls.
#pragma once

#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/radianangles.h"

#include <cmath>

inline void StudioSinCos(float x, float &sine, float &cosine)
{
	constexpr float TWO_OVER_PI = 0.63661977236758134f;
	constexpr float HALF_PI_HIGH = 1.5707963705062866f;
	constexpr float HALF_PI_LOW = -4.3711388286737929e-08f;
	constexpr float MOST_QUADRANTS = 65536.0f;
	const float flScaled = x * TWO_OVER_PI;
	if (!(std::fabs(flScaled) < MOST_QUADRANTS))
	{
		sine = std::sin(x);
		cosine = std::cos(x);
		return;
	}
	const int nQuadrant = static_cast<int>(flScaled + (flScaled >= 0.0f ? 0.5f : -0.5f));
	const float flQuadrant = static_cast<float>(nQuadrant);
	const float r = (x - flQuadrant * HALF_PI_HIGH) - flQuadrant * HALF_PI_LOW;
	const float r2 = r * r;
	const float s = r * (1.0f + r2 * (-1.0f / 6.0f + r2 * (1.0f / 120.0f + r2 * (-1.0f / 5040.0f + r2 * (1.0f / 362880.0f)))));
	const float c = 1.0f + r2 * (-0.5f + r2 * (1.0f / 24.0f + r2 * (-1.0f / 720.0f + r2 * (1.0f / 40320.0f + r2 * (-1.0f / 3628800.0f)))));
	// Quadrants rotate (s, c) to (c, -s), (-s, -c), (-c, s); chosen without branches.
	const bool bSwap = nQuadrant & 1;
	const float flSineSign = static_cast<float>(1 - (nQuadrant & 2));
	const float flCosineSign = static_cast<float>(1 - ((nQuadrant + 1) & 2));
	sine = (bSwap ? c : s) * flSineSign;
	cosine = (bSwap ? s : c) * flCosineSign;
}

inline void StudioAnglesToQuaternion(const RadianAngles &angles, Quaternion &out)
{
	float sr, cr, sp, cp, sy, cy;
	StudioSinCos(angles.x * 0.5f, sr, cr);
	StudioSinCos(angles.y * 0.5f, sp, cp);
	StudioSinCos(angles.z * 0.5f, sy, cy);
	out.x = sr * cp * cy - cr * sp * sy;
	out.y = cr * sp * cy + sr * cp * sy;
	out.z = cr * cp * sy - sr * sp * cy;
	out.w = cr * cp * cy + sr * sp * sy;
}
