/*
 * Finds a face's outline by picking the brush corners that lie on its plane and sorting them by
 * angle around their centre.
 */
#include "engine/level/brushfaces.h"

#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far a corner may lie from a face's plane and still be on it.
constexpr float FACE_CORNER_EPSILON = 0.05f;
} // namespace

std::vector<Vector> BrushFaceWinding(const CBrush &brush, int nFace)
{
	std::vector<Vector> corners;
	if (nFace < 0 || nFace >= brush.FaceCount())
		return corners;
	const BrushSide_t &side = brush.Sides()[nFace];
	float length = side.m_vecNormal.Length();
	if (length <= 0.0f)
		return corners;
	// Normal and distance are scaled together, so the epsilon is a true distance: normal (2, 0, 0)
	// with distance 8 becomes the plane x = 4.
	Vector normal = side.m_vecNormal * (1.0f / length);
	float dist = side.m_flDist / length;
	for (const Vector &corner : brush.Vertices())
	{
		if (std::fabs(DotProduct(normal, corner) - dist) <= FACE_CORNER_EPSILON)
			corners.push_back(corner);
	}
	if (corners.size() < 3)
		return corners;

	Vector centre(0, 0, 0);
	for (const Vector &corner : corners)
		centre += corner;
	centre = centre * (1.0f / static_cast<float>(corners.size()));
	Vector u = corners[0] - centre;
	if (u.Length() <= FACE_CORNER_EPSILON)
		return corners;
	u = u * (1.0f / u.Length());
	// With u and the normal, w gives angles that grow counterclockwise seen from in front of the
	// face; corners[0] has angle 0.
	Vector w = CrossProduct(normal, u);
	auto angleOf = [&](const Vector &corner) {
		Vector offset = corner - centre;
		return std::atan2(DotProduct(offset, w), DotProduct(offset, u));
	};
	std::sort(corners.begin(), corners.end(),
			  [&](const Vector &a, const Vector &b) { return angleOf(a) < angleOf(b); });
	return corners;
}
