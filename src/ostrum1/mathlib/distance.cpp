#include "ostrum1/mathlib/distance.h"

#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float DEGENERATE_LINE_LENGTH_SQR = 0.00001f;

float Clamp01(float t)
{
	return std::clamp(t, 0.0f, 1.0f);
}

void StoreT(float *pT, float t)
{
	if (pT)
		*pT = t;
}
} // namespace

float LineParameterOfClosestPoint(const Vector &point, const Vector &a, const Vector &b, Vector &direction)
{
	direction = b - a;
	const float lengthSqr = DotProduct(direction, direction);
	if (lengthSqr < DEGENERATE_LINE_LENGTH_SQR)
		return 0.0f;
	return (DotProduct(direction, point) - DotProduct(direction, a)) / lengthSqr;
}

void ClosestPointOnLine(const Vector &point, const Vector &a, const Vector &b, Vector &closest, float *pT)
{
	Vector direction;
	const float t = LineParameterOfClosestPoint(point, a, b, direction);
	closest = a + direction * t;
	StoreT(pT, t);
}

float DistanceToLine(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	return FastSqrt(DistanceSqrToLine(point, a, b, pT));
}

float DistanceSqrToLine(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	Vector closest;
	ClosestPointOnLine(point, a, b, closest, pT);
	return point.DistToSqr(closest);
}

void ClosestPointOnSegment(const Vector &point, const Vector &a, const Vector &b, Vector &closest, float *pT)
{
	Vector direction;
	const float t = Clamp01(LineParameterOfClosestPoint(point, a, b, direction));
	closest = a + direction * t;
	StoreT(pT, t);
}

float DistanceToSegment(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	return FastSqrt(DistanceSqrToSegment(point, a, b, pT));
}

float DistanceSqrToSegment(const Vector &point, const Vector &a, const Vector &b, float *pT)
{
	Vector closest;
	ClosestPointOnSegment(point, a, b, closest, pT);
	return point.DistToSqr(closest);
}

float LineParameterOfClosestPoint2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &direction)
{
	direction = b - a;
	const float lengthSqr = direction.Dot(direction);
	if (lengthSqr < DEGENERATE_LINE_LENGTH_SQR)
		return 0.0f;
	return (direction.Dot(point) - direction.Dot(a)) / lengthSqr;
}

void ClosestPointOnLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &closest, float *pT)
{
	Vector2D direction;
	const float t = LineParameterOfClosestPoint2D(point, a, b, direction);
	closest = a + direction * t;
	StoreT(pT, t);
}

float DistanceToLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	return FastSqrt(DistanceSqrToLine2D(point, a, b, pT));
}

float DistanceSqrToLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	Vector2D closest;
	ClosestPointOnLine2D(point, a, b, closest, pT);
	return (point - closest).LengthSqr();
}

void ClosestPointOnSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &closest,
							 float *pT)
{
	Vector2D direction;
	const float t = Clamp01(LineParameterOfClosestPoint2D(point, a, b, direction));
	closest = a + direction * t;
	StoreT(pT, t);
}

float DistanceToSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	return FastSqrt(DistanceSqrToSegment2D(point, a, b, pT));
}

float DistanceSqrToSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT)
{
	Vector2D closest;
	ClosestPointOnSegment2D(point, a, b, closest, pT);
	return (point - closest).LengthSqr();
}

bool ClosestPointsBetweenLines(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, Vector &pa,
							   Vector &pb, float &mua, float &mub)
{
	const auto IsDegenerate = [](const Vector &v)
	{ return std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f && std::fabs(v.z) < 1e-6f; };

	const Vector p43 = p4 - p3;
	if (IsDegenerate(p43))
		return false;
	const Vector p21 = p2 - p1;
	if (IsDegenerate(p21))
		return false;

	const float d4343 = DotProduct(p43, p43);
	const float d4321 = DotProduct(p43, p21);
	const float d2121 = DotProduct(p21, p21);
	const float denom = d2121 * d4343 - d4321 * d4321;
	if (std::fabs(denom) < 1e-6f)
		return false;

	const Vector p13 = p1 - p3;
	const float d1343 = DotProduct(p13, p43);
	const float d1321 = DotProduct(p13, p21);
	mua = (d1343 * d4321 - d1321 * d4343) / denom;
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
