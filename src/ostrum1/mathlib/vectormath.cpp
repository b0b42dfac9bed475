/*
 * Works component by component on vectors the caller supplies and keeps no state between calls.
 * Bounds are gathered by calling InitEmptyBounds once and then ExtendBounds for each point.
 */
#include "ostrum1/mathlib/vectormath.h"

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <cmath>

void VectorMultiplyAdd(const Vector &start, float scale, const Vector &direction, Vector &out)
{
	out.x = start.x + scale * direction.x;
	out.y = start.y + scale * direction.y;
	out.z = start.z + scale * direction.z;
}

void VectorScale(const Vector &in, float scale, Vector &out)
{
	out.x = in.x * scale;
	out.y = in.y * scale;
	out.z = in.z * scale;
}

void VectorCopy(const Vector &in, Vector &out)
{
	out = in;
}

void VectorAbs(const Vector &in, Vector &out)
{
	out.x = std::fabs(in.x);
	out.y = std::fabs(in.y);
	out.z = std::fabs(in.z);
}

void CrossProduct(const Vector &a, const Vector &b, Vector &out)
{
	out.x = a.y * b.z - a.z * b.y;
	out.y = a.z * b.x - a.x * b.z;
	out.z = a.x * b.y - a.y * b.x;
}

Vector CrossProduct(const Vector &a, const Vector &b)
{
	// The result is built in a local, so a = CrossProduct(a, b) works, unlike the form with an
	// out-parameter.
	Vector out;
	CrossProduct(a, b, out);
	return out;
}

// Given a box's half extents and a unit normal, this is how far the box reaches from its centre
// along that normal.
float DotProductAbs(const Vector &a, const Vector &b)
{
	return std::fabs(a.x * b.x) + std::fabs(a.y * b.y) + std::fabs(a.z * b.z);
}

bool VectorsEqual(const Vector &a, const Vector &b)
{
	return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool VectorsEqual(const float *a, const float *b)
{
	return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

void RotateVectorAboutZ(const Vector &in, float yaw, Vector &out)
{
	// The copy keeps the old x for the second line when out is in. A yaw of 90 turns (1, 0, 0)
	// into about (0, 1, 0).
	const Vector source = in;
	float sy, cy;
	SinCos(yaw * DEG2RAD_F, sy, cy);
	out.x = cy * source.x - sy * source.y;
	out.y = sy * source.x + cy * source.y;
	out.z = source.z;
}

void InitEmptyBounds(Vector &mins, Vector &maxs)
{
	mins.Init(EMPTY_BOUNDS_VALUE, EMPTY_BOUNDS_VALUE, EMPTY_BOUNDS_VALUE);
	maxs.Init(-EMPTY_BOUNDS_VALUE, -EMPTY_BOUNDS_VALUE, -EMPTY_BOUNDS_VALUE);
}

void ExtendBounds(const Vector &point, Vector &mins, Vector &maxs)
{
	// Two separate tests, not an else: the first point after InitEmptyBounds must set both
	// corners.
	for (int i = 0; i < 3; ++i)
	{
		if (point[i] < mins[i])
			mins[i] = point[i];
		if (point[i] > maxs[i])
			maxs[i] = point[i];
	}
}
