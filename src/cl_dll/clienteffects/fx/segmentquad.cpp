#include "cl_dll/clienteffects/fx/segmentquad.h"

#include "ostrum1/mathlib/vectormath.h"

namespace
{
// Below this the segment runs along the eye plane and cannot be cut.
constexpr float MIN_DEPTH_CHANGE = 0.001f;
// Below this squared length the segment points at the eye.
constexpr float MIN_SIDE_LENGTH_SQR = 0.001f;
} // namespace

bool ClipSegmentToEyePlane(const Vector &start, const Vector &delta, Vector &clippedStart, Vector &clippedDelta)
{
	// Distances of the two ends in front of the eye.
	const float a = -start.z;
	const float b = a - delta.z;
	if (a <= 0.0f && b <= 0.0f)
		return true;
	clippedStart = start;
	clippedDelta = delta;
	if (a > 0.0f && b > 0.0f)
		return false;
	const float f = b - a;
	if (f > -MIN_DEPTH_CHANGE && f < MIN_DEPTH_CHANGE)
		return true;
	const float t = -a / f;
	if (a <= 0.0f)
	{
		clippedStart = start + delta * t;
		clippedDelta = delta * (1.0f - t);
	}
	else
	{
		clippedDelta = delta * t;
	}
	return false;
}

bool ComputeSegmentQuad(const Vector &start, const Vector &delta, float width, Vector corners[4])
{
	Vector clippedStart;
	Vector clippedDelta;
	if (ClipSegmentToEyePlane(start, delta, clippedStart, clippedDelta))
		return false;
	const Vector across = CrossProduct(clippedDelta, clippedStart);
	const float lengthSqr = DotProduct(across, across);
	if (lengthSqr < MIN_SIDE_LENGTH_SQR)
		return false;
	const Vector side = across * (width * 0.5f / across.Length());
	corners[0] = clippedStart - side;
	corners[1] = clippedStart + side;
	corners[2] = corners[0] + clippedDelta;
	corners[3] = corners[1] + clippedDelta;
	return true;
}
