#include "cl_dll/clienteffects/entities/dissolvehitboxaxes.h"

#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>
#include <cmath>

namespace
{
// The shortest half-axis a hitbox gets, whatever its size on screen.
constexpr float DISSOLVE_HALF_AXIS_LEAST = 5.0f;

// A unit vector along v; v itself when it has no length.
Vector DissolveUnit(const Vector &v)
{
	const float flLength = v.Length();
	return flLength > 0.0f ? v * (1.0f / flLength) : v;
}

// The axis whose dot with the line of sight is largest in size; x keeps ties
// with y, and the winner keeps ties with z.
int DissolveDepthAxis(const Vector axes[3], const Vector &toView)
{
	int nDepth = 0;
	if (std::fabs(axes[1].Dot(toView)) > std::fabs(axes[0].Dot(toView)))
		nDepth = 1;
	if (std::fabs(axes[2].Dot(toView)) > std::fabs(axes[nDepth].Dot(toView)))
		nDepth = 2;
	return nDepth;
}

Vector DissolveHalfAxis(const Vector &direction, float flExtent)
{
	return direction * (std::max(2.0f * flExtent, 2.0f * DISSOLVE_HALF_AXIS_LEAST) * 0.5f);
}
} // namespace

DissolveHitboxFace DissolveHitboxFaceFor(const Matrix3x4 &boneToWorld, const Vector &mins, const Vector &maxs,
										 const Vector &viewOrigin)
{
	DissolveHitboxFace face;
	const Vector localCenter = (mins + maxs) * 0.5f;
	Vector axes[3];
	Vector origin;
	for (int i = 0; i < 3; ++i)
		GetMatrixColumn(boneToWorld, i, axes[i]);
	GetMatrixColumn(boneToWorld, 3, origin);
	face.m_vecCenter = origin + axes[0] * localCenter.x + axes[1] * localCenter.y + axes[2] * localCenter.z;

	const Vector toView = DissolveUnit(viewOrigin - face.m_vecCenter);
	const int nDepth = DissolveDepthAxis(axes, toView);
	const int nA = (nDepth + 1) % 3;
	const int nB = (nDepth + 2) % 3;
	const Vector u = DissolveUnit(axes[nA] - toView * axes[nA].Dot(toView));
	const Vector v = DissolveUnit(axes[nB] - toView * axes[nB].Dot(toView));
	const Vector size = maxs - mins;
	const float flExtentA = size[nA] * std::fabs(axes[nA].Dot(u)) + size[nDepth] * std::fabs(axes[nDepth].Dot(u));
	const float flExtentB = size[nB] * std::fabs(axes[nB].Dot(v)) + size[nDepth] * std::fabs(axes[nDepth].Dot(v));
	face.m_vecHalfAxisA = DissolveHalfAxis(u, flExtentA);
	face.m_vecHalfAxisB = DissolveHalfAxis(v, flExtentB);
	return face;
}
