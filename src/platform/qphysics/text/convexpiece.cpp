/*
 * Makes the corner points of a box and tests whether a list of points is thick enough to be a
 * solid piece.
 */
#include "qphysics/text/convexpiece.h"

#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

std::vector<Vector> BoxCornerPoints(const Vector &mins, const Vector &maxs)
{
	std::vector<Vector> corners;
	corners.reserve(8);
	// Each bit of i picks the side on one axis: i = 5 gives maxs.x, mins.y, maxs.z.
	for (int i = 0; i < 8; ++i)
		corners.emplace_back((i & 1) ? maxs.x : mins.x, (i & 2) ? maxs.y : mins.y, (i & 4) ? maxs.z : mins.z);
	return corners;
}

bool PointsEncloseVolume(const std::vector<Vector> &points)
{
	if (points.size() < 4)
		return false;
	const Vector &origin = points[0];
	// The point farthest from the first, then the one farthest from their line,
	// then the one farthest from the plane of the three.
	Vector edge(0.0f, 0.0f, 0.0f);
	for (const Vector &point : points)
		if ((point - origin).LengthSqr() > edge.LengthSqr())
			edge = point - origin;
	const float edgeLength = edge.Length();
	if (edgeLength <= CONVEX_PIECE_FLAT_TOLERANCE)
		return false;
	Vector normal(0.0f, 0.0f, 0.0f);
	for (const Vector &point : points)
	{
		Vector cross = CrossProduct(edge, point - origin);
		if (cross.LengthSqr() > normal.LengthSqr())
			normal = cross;
	}
	const float normalLength = normal.Length();
	// The cross product's length is the edge length times the point's distance from the line, so
	// the tolerance is scaled too: for an edge of 100 inches the bound is 1.
	if (normalLength <= CONVEX_PIECE_FLAT_TOLERANCE * edgeLength)
		return false;
	normal = normal / normalLength;
	for (const Vector &point : points)
		if (std::fabs(DotProduct(normal, point - origin)) > CONVEX_PIECE_FLAT_TOLERANCE)
			return true;
	return false;
}
