/*
 * Tests segments and lines against boxes, spheres and planes, keeping no state between calls. The
 * box tests lead to SlabTest, where ClipSlab narrows one interval tmin..tmax axis by axis; a
 * raydesc_t that does not move is compared box against box instead. The sphere tests solve a
 * quadratic in t, except IsRayIntersectingSphere, which measures from the closest point of the
 * segment. The plane overloads end in the one taking a normal and a distance.
 */
#include "ostrum1/mathlib/rayintersection.h"

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/overlap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// One axis of the slab test. pInvDelta is null when 1 / delta is to be computed.
bool ClipSlab(float mins, float maxs, float origin, float delta, const float *pInvDelta, float tolerance, float &tmin,
			  float &tmax)
{
	// With almost no movement on this axis the origin is either inside the slab for the whole
	// segment or outside it, so the interval stays as it was. Delta is checked even when the
	// inverse is given, which keeps an infinite inverse out of the products.
	if (std::fabs(delta) < 1e-8f)
		return !(mins - tolerance > origin || origin > maxs + tolerance);

	float t1, t2;
	if (pInvDelta)
	{
		t1 = (mins - tolerance - origin) * *pInvDelta;
		t2 = (maxs + tolerance - origin) * *pInvDelta;
	}
	else
	{
		t1 = (mins - tolerance - origin) / delta;
		t2 = (maxs + tolerance - origin) / delta;
	}
	// A negative delta meets the maxs face first: slab 2..4, origin 6, delta -4 gives 1 and 0.5,
	// swapped to 0.5..1.
	if (t1 > t2)
		std::swap(t1, t2);
	tmin = std::max(tmin, t1);
	tmax = std::min(tmax, t2);
	// The interval covers the whole line, so it must also overlap the segment's own 0..1. Touching
	// counts as a hit.
	return !(tmin > tmax || tmax < 0.0f || tmin > 1.0f);
}

bool SlabTest(const Vector &mins, const Vector &maxs, const Vector &origin, const Vector &delta,
			  const Vector *pInvDelta, float tolerance)
{
	float tmin = -FLOAT_MAX, tmax = FLOAT_MAX;
	for (int i = 0; i < 3; ++i)
	{
		if (!ClipSlab(mins[i], maxs[i], origin[i], delta[i], pInvDelta ? pInvDelta->Base() + i : nullptr, tolerance, tmin, tmax))
			return false;
	}
	return true;
}
} // namespace

bool IsBoxIntersectingRay(const Vector &mins, const Vector &maxs, const Vector &origin, const Vector &delta,
						  float tolerance)
{
	return SlabTest(mins, maxs, origin, delta, nullptr, tolerance);
}

bool IsBoxIntersectingRayInvDelta(const Vector &mins, const Vector &maxs, const Vector &origin, const Vector &delta,
								  const Vector &invDelta, float tolerance)
{
	return SlabTest(mins, maxs, origin, delta, &invDelta, tolerance);
}

bool IsBoxIntersectingRayDesc(const Vector &mins, const Vector &maxs, const raydesc_t &ray, float tolerance)
{
	// Sweeping a box against a box equals sweeping its centre against the box grown by the
	// extents: extents of 8 turn -16..16 into -24..24.
	if (ray.m_bIsSwept)
		return IsBoxIntersectingRay(mins - ray.m_vecExtents, maxs + ray.m_vecExtents, ray.m_vecStart, ray.m_vecDelta,
									tolerance);

	Vector rayMins = ray.m_vecStart - ray.m_vecExtents;
	Vector rayMaxs = ray.m_vecStart + ray.m_vecExtents;
	if (tolerance != 0.0f)
	{
		const Vector grow(tolerance, tolerance, tolerance);
		rayMins -= grow;
		rayMaxs += grow;
	}
	return IsBoxIntersectingBox(mins, maxs, rayMins, rayMaxs);
}

bool IntersectInfiniteRayWithSphere(const Vector &start, const Vector &delta, const Vector &center, float radius,
									float &t1, float &t2)
{
	const Vector offset = start - center;
	const float a = DotProduct(delta, delta);
	if (a == 0.0f)
	{
		t1 = t2 = 0.0f;
		return DotProduct(offset, offset) <= radius * radius;
	}
	const float b = 2.0f * DotProduct(delta, offset);
	const float c = DotProduct(offset, offset) - radius * radius;
	const float disc = b * b - 4.0f * a * c;
	if (disc < 0.0f)
		return false;
	const float root = std::sqrt(disc);
	const float halfInvA = 0.5f / a;
	// a is positive here, so subtracting the root gives the smaller t. Start (-4,0,0), delta
	// (8,0,0) and radius 2 about the origin give a = 64, b = -64, c = 12, root = 32, hence 0.25
	// and 0.75.
	t1 = (-b - root) * halfInvA;
	t2 = (root - b) * halfInvA;
	return true;
}

bool IntersectRayWithSphere(const Vector &start, const Vector &delta, const Vector &center, float radius, float &t1,
							float &t2)
{
	if (!IntersectInfiniteRayWithSphere(start, delta, center, radius, t1, t2))
		return false;
	// This must come before the clamping, which would move a crossing beyond the segment onto its
	// end.
	if (t1 > 1.0f || t2 < 0.0f)
		return false;
	t1 = std::max(t1, 0.0f);
	t2 = std::min(t2, 1.0f);
	return true;
}

bool IntersectRayWithSphereRoots(const Vector &center, float radius, const Vector &start, const Vector &direction,
								 float &farRoot, float &nearRoot)
{
	const Vector offset = start - center;
	const float a = DotProduct(direction, direction);
	const float b = 2.0f * DotProduct(offset, direction);
	const float c = DotProduct(offset, offset) - radius * radius;
	const float disc = b * b - 4.0f * a * c;
	// A zero direction makes disc 0 and leaves here too, before the divisions by a.
	if (disc <= 1e-6f)
		return false;
	const float root = std::sqrt(disc);
	farRoot = (root - b) / (2.0f * a);
	nearRoot = (-b - root) / (2.0f * a);
	return true;
}

bool IsRayIntersectingSphere(const Vector &start, const Vector &delta, const Vector &center, float radius,
							 float tolerance)
{
	const float along = DotProduct(center - start, delta);
	float t = 0.0f;
	// A centre behind the start keeps t at 0, and so does a zero delta, which therefore does not
	// reach the division.
	if (along > 0.0f)
		t = std::min(along / DotProduct(delta, delta), 1.0f);
	const Vector closest = start + delta * t;
	const float reach = radius + tolerance;
	return closest.DistToSqr(center) <= reach * reach;
}

float IntersectRayWithPlane(const raydesc_t &ray, const ClipPlane &plane)
{
	return IntersectRayWithPlane(ray.m_vecStart, ray.m_vecDelta, plane.m_vecNormal, plane.m_flDist);
}

float IntersectRayWithPlane(const Vector &start, const Vector &delta, const ClipPlane &plane)
{
	return IntersectRayWithPlane(start, delta, plane.m_vecNormal, plane.m_flDist);
}

float IntersectRayWithPlane(const Vector &start, const Vector &delta, const Vector &normal, float dist)
{
	const float d = DotProduct(delta, normal);
	if (d == 0.0f)
		return 0.0f;
	return (dist - DotProduct(start, normal)) / d;
}

float IntersectRayWithAxisPlane(const Vector &start, const Vector &end, int axis, float sign, float dist)
{
	// From 10 to 30 with sign -1 and dist -15, d is -20 and the result (-15 + 10) / -20 = 0.25,
	// which is x = 15.
	const float d = (end[axis] - start[axis]) * sign;
	if (d == 0.0f)
		return 0.0f;
	return (dist - start[axis] * sign) / d;
}
