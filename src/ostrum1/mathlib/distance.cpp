/*
 * Answers closest-point and distance queries for lines, segments and boxes. The line and segment
 * functions, 3D and 2D, are thin wrappers over shared templates: LineParameter projects the point,
 * ClosestPoint optionally clamps the parameter and places the point, and DistanceSqr measures to
 * it. The plain distances take the root of the squared ones. Line pairs and boxes are worked out
 * separately.
 */
#include "ostrum1/mathlib/distance.h"

#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compared with a squared length, so it means about 0.003 units.
constexpr float DEGENERATE_LINE_LENGTH_SQR = 0.00001f;

float Clamp01(float t)
{
	return std::clamp(t, 0.0f, 1.0f);
}

// Callers that do not want the parameter pass null.
void StoreT(float *pT, float t)
{
	if (pT)
		*pT = t;
}

// The 3D and the 2D forms of the line and segment queries, over Vector or Vector2D.
template <class V> float LineParameter(const V &point, const V &a, const V &b, V &direction)
{
	// Written before the degenerate return because ClosestPoint multiplies it by t either way.
	direction = b - a;
	const float lengthSqr = direction.Dot(direction);
	// Avoids dividing by nearly zero; t = 0 makes a the closest point.
	if (lengthSqr < DEGENERATE_LINE_LENGTH_SQR)
		return 0.0f;
	// Projection onto the line: a = (0,0,0), b = (10,0,0) and point (3,4,0) give 30 / 100 = 0.3.
	return (direction.Dot(point) - direction.Dot(a)) / lengthSqr;
}

// The point of the line through a and b (bSegment: of the segment a-b) closest to point.
template <class V> void ClosestPoint(const V &point, const V &a, const V &b, bool bSegment, V &closest, float *pT)
{
	V direction;
	float t = LineParameter(point, a, b, direction);
	// Beyond an end the nearest point is that end: t = 1.3 becomes 1, which is b.
	if (bSegment)
		t = Clamp01(t);
	closest = a + direction * t;
	// For a segment the caller receives the clamped parameter.
	StoreT(pT, t);
}

template <class V> float DistanceSqr(const V &point, const V &a, const V &b, bool bSegment, float *pT)
{
	V closest;
	ClosestPoint(point, a, b, bSegment, closest, pT);
	// The point (3,4,0) above, with its closest point (3,0,0), gives 16.
	return (point - closest).LengthSqr();
}
} // namespace

float LineParameterOfClosestPoint(const Vector &point, const Vector &a, const Vector &b, Vector &direction)
{
	return LineParameter(point, a, b, direction);
}

void ClosestPointOnLine(const Vector &point, const Vector &a, const Vector &b, Vector &closest, float *pT)
{
	ClosestPoint(point, a, b, false, closest, pT);
}

float DistanceToLine(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	// The squared form also fills pT; the root is taken here so that comparisons of squared
	// distances need not pay for it.
	return FastSqrt(DistanceSqrToLine(point, a, b, pT));
}

float DistanceSqrToLine(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	return DistanceSqr(point, a, b, false, pT);
}

void ClosestPointOnSegment(const Vector &point, const Vector &a, const Vector &b, Vector &closest, float *pT)
{
	ClosestPoint(point, a, b, true, closest, pT);
}

float DistanceToSegment(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	return FastSqrt(DistanceSqrToSegment(point, a, b, pT));
}

float DistanceSqrToSegment(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	return DistanceSqr(point, a, b, true, pT);
}

float LineParameterOfClosestPoint2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &direction)
{
	return LineParameter(point, a, b, direction);
}

void ClosestPointOnLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &closest, float *pT)
{
	ClosestPoint(point, a, b, false, closest, pT);
}

float DistanceToLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	return FastSqrt(DistanceSqrToLine2D(point, a, b, pT));
}

float DistanceSqrToLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	return DistanceSqr(point, a, b, false, pT);
}

void ClosestPointOnSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &closest,
							 float *pT)
{
	ClosestPoint(point, a, b, true, closest, pT);
}

float DistanceToSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	return FastSqrt(DistanceSqrToSegment2D(point, a, b, pT));
}

float DistanceSqrToSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	return DistanceSqr(point, a, b, true, pT);
}

bool ClosestPointsBetweenLines(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, Vector &pa,
							   Vector &pb, float &mua, float &mub)
{
	const auto IsDegenerate = [](const Vector &v)
	{ return std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f && std::fabs(v.z) < 1e-6f; };

	const Vector p43 = p4 - p3;
	// Every component must be tiny for a line to count as having no direction.
	if (IsDegenerate(p43))
		return false;
	const Vector p21 = p2 - p1;
	if (IsDegenerate(p21))
		return false;

	const float d4343 = DotProduct(p43, p43);
	const float d4321 = DotProduct(p43, p21);
	const float d2121 = DotProduct(p21, p21);
	// This is the squared lengths' product times the squared sine of the angle between the lines,
	// so it nears 0 as they become parallel. The cutoff is absolute, so very short lines can fall
	// under it at wider angles.
	const float denom = d2121 * d4343 - d4321 * d4321;
	if (std::fabs(denom) < 1e-6f)
		return false;

	const Vector p13 = p1 - p3;
	const float d1343 = DotProduct(p13, p43);
	const float d1321 = DotProduct(p13, p21);
	// Lines (0,0,0)-(1,0,0) and (2,-1,3)-(2,1,3) give mua = 8 / 4 = 2 and mub = 2 / 4 = 0.5, so pa
	// = (2,0,0) and pb = (2,0,3). The parameters are not clamped; here pa lies beyond p2.
	mua = (d1343 * d4321 - d1321 * d4343) / denom;
	// Depends on mua, so the order matters. The denominator test has already ruled out a zero
	// d4343.
	mub = (d1343 + d4321 * mua) / d4343;
	pa = p1 + p21 * mua;
	pb = p3 + p43 * mub;
	return true;
}

float DistanceSqrToBox(const Vector &mins, const Vector &maxs, const Vector &point)
{
	float distSqr = 0.0f;
	for (int i = 0; i < 3; ++i)
	{
		// Stays 0 on an axis where the point is within the box. For a box from 0 to 10 on each
		// axis, the point (13,-4,5) gives 9 + 16 + 0 = 25.
		float excess = 0.0f;
		if (point[i] < mins[i])
			excess = mins[i] - point[i];
		else if (point[i] > maxs[i])
			excess = point[i] - maxs[i];
		distSqr += excess * excess;
	}
	return distSqr;
}

void ClosestPointInBox(const Vector &mins, const Vector &maxs, const Vector &point, Vector &out)
{
	// Each axis reads its own component before writing it, so out may be the same vector as point.
	for (int i = 0; i < 3; ++i)
	{
		if (point[i] < mins[i])
			out[i] = mins[i];
		else if (point[i] > maxs[i])
			out[i] = maxs[i];
		else
			out[i] = point[i];
	}
}

float VectorManhattanDistance(const Vector &a, const Vector &b)
{
	// The cast comes before the subtraction, so the differences are taken in double too; the sum
	// is narrowed only on return.
	double distance = std::fabs(static_cast<double>(a.z) - b.z) + std::fabs(static_cast<double>(a.y) - b.y);
	distance += std::fabs(static_cast<double>(a.x) - b.x);
	return static_cast<float>(distance);
}
