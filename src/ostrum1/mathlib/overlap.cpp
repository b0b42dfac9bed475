/*
 * Each predicate compares per-axis gaps or squared distances, so the sphere and box tests need no
 * square root. The box tests return at the first axis that separates the shapes and succeed when
 * none does. The sphere and circle tests against boxes compare a squared distance to the box with
 * the squared radius. No state is kept between calls.
 */
#include "ostrum1/mathlib/overlap.h"

#include "ostrum1/mathlib/distance.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

bool IsPointInBox(const Vector &point, const Vector &mins, const Vector &maxs)
{
	for (int i = 0; i < 3; ++i)
	{
		// An inverted box, with mins above maxs on an axis, contains no point.
		if (point[i] < mins[i] || point[i] > maxs[i])
			return false;
	}
	return true;
}

bool IsBoxIntersectingBox(const Vector &mins1, const Vector &maxs1, const Vector &mins2, const Vector &maxs2)
{
	for (int i = 0; i < 3; ++i)
	{
		if (mins1[i] > maxs2[i] || maxs1[i] < mins2[i])
			return false;
	}
	return true;
}

bool IsBoxIntersectingBoxExtents(const Vector &center1, const Vector &half1, const Vector &center2,
								 const Vector &half2)
{
	for (int i = 0; i < 3; ++i)
	{
		if (std::fabs(center1[i] - center2[i]) > half1[i] + half2[i])
			return false;
	}
	return true;
}

bool IsSphereIntersectingSphere(const Vector &center1, float radius1, const Vector &center2, float radius2)
{
	const float reach = radius1 + radius2;
	// Radii 1 and 2 with centres 3 apart give 9 >= 9, so touching counts.
	return reach * reach >= center2.DistToSqr(center1);
}

bool IsBoxIntersectingSphere(const Vector &mins, const Vector &maxs, const Vector &center, float radius)
{
	return DistanceSqrToBox(mins, maxs, center) < radius * radius;
}

bool IsSphereTouchingBox(const Vector &center, float radius, const Vector &mins, const Vector &maxs)
{
	return DistanceSqrToBox(mins, maxs, center) <= radius * radius;
}

bool IsBoxIntersectingSphereExtents(const Vector &boxCenter, const Vector &half, const Vector &center, float radius)
{
	float distSqr = 0.0f;
	for (int i = 0; i < 3; ++i)
	{
		// A negative excess means the centre lies between the two faces on this axis and adds no
		// distance. Excesses of 3 and 4 sum to 25, so a radius of 5 only touches and fails the
		// strict test.
		const float excess = std::fabs(center[i] - boxCenter[i]) - half[i];
		if (excess > 0.0f)
			distSqr += excess * excess;
	}
	return distSqr < radius * radius;
}

bool IsCircleIntersectingRectangle(const Vector2D &mins, const Vector2D &maxs, const Vector2D &center, float radius)
{
	float distSqr = 0.0f;
	for (int i = 0; i < 2; ++i)
	{
		float excess = 0.0f;
		if (center[i] < mins[i])
			excess = mins[i] - center[i];
		else if (center[i] > maxs[i])
			excess = center[i] - maxs[i];
		distSqr += excess * excess;
	}
	return distSqr < radius * radius;
}

bool IsPointInCone(const Vector &point, const Vector &apex, const Vector &axis, float cosHalfAngle, float length)
{
	Vector direction = point - apex;
	const float distance = VectorNormalize(direction);
	const float cosine = DotProduct(direction, axis);
	// The axis must be unit length for both comparisons. distance * cosine is the depth along the
	// axis, so the cone ends in a flat cap, not a rounded one.
	return cosine >= cosHalfAngle && distance * cosine <= length;
}
