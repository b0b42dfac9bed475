#include "engine/level/brushtrace.h"

#include "engine/level/segmentbox.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// How far the box of the ray reaches towards a plane with this normal.
float BoxReach(const Vector &normal, const Vector &extents)
{
	return std::fabs(normal.x) * extents.x + std::fabs(normal.y) * extents.y + std::fabs(normal.z) * extents.z;
}

// The clip of a ray against a convex volume given by its sides (inside where
// Normal . p <= Dist): the ray's box is accounted for by pushing each side out by
// the box's reach, and stops are kept DIST_EPSILON in front of the surface.
template <typename Sides> void ClipRayToSides(const BrushRay_t &ray, const Sides &sides, int contents, BrushTrace_t &trace)
{
	float enterFraction = -1.0f;
	float leaveFraction = 1.0f;
	const BrushSide_t *pEnterSide = nullptr;
	bool startsOutside = false;
	bool endsOutside = false;
	Vector end = ray.m_vecStart + ray.m_vecDelta;
	for (const BrushSide_t &side : sides)
	{
		float dist = side.m_flDist + (ray.m_bIsRay ? 0.0f : BoxReach(side.m_vecNormal, ray.m_vecExtents));
		float d1 = side.m_vecNormal.Dot(ray.m_vecStart) - dist;
		float d2 = side.m_vecNormal.Dot(end) - dist;
		endsOutside = endsOutside || d2 > 0.0f;
		startsOutside = startsOutside || d1 > 0.0f;

		// Both ends in front of this side (the end not close enough to count): a miss.
		if (d1 > 0.0f && (d2 >= DIST_EPSILON || d2 >= d1))
			return;
		if (d1 <= 0.0f && d2 <= 0.0f)
			continue;

		if (d1 > d2)
		{
			float fraction = std::max((d1 - DIST_EPSILON) / (d1 - d2), 0.0f);
			if (fraction > enterFraction)
			{
				enterFraction = fraction;
				pEnterSide = &side;
			}
		}
		else
		{
			leaveFraction = std::min(leaveFraction, std::min((d1 + DIST_EPSILON) / (d1 - d2), 1.0f));
		}
	}

	if (!startsOutside)
	{
		trace.m_bStartSolid = true;
		if (endsOutside)
		{
			trace.m_flFractionLeftSolid = std::max(trace.m_flFractionLeftSolid, leaveFraction);
			if (!trace.m_bHitPlane)
				trace.m_nContents = contents;
			return;
		}
		trace.m_bAllSolid = true;
		trace.m_flFraction = 0.0f;
		trace.m_flFractionLeftSolid = 1.0f;
		trace.m_nContents = contents;
		trace.m_bHitPlane = false;
		return;
	}

	if (pEnterSide && enterFraction < leaveFraction && enterFraction < trace.m_flFraction)
	{
		trace.m_flFraction = enterFraction;
		trace.m_nContents = contents;
		trace.m_bHitPlane = true;
		trace.m_vecNormal = pEnterSide->m_vecNormal;
		trace.m_flDist = pEnterSide->m_flDist;
		trace.m_nPlaneType = pEnterSide->m_nPlaneType;
		trace.m_pszSurfaceName = pEnterSide->m_pszSurfaceName;
		trace.m_nSurfaceFlags = pEnterSide->m_nSurfaceFlags;
	}
}
} // namespace

void ClipRayToBrush(const BrushRay_t &ray, const CBrush &brush, unsigned int contentsMask, BrushTrace_t &trace)
{
	if (static_cast<unsigned int>(brush.Contents()) & contentsMask)
		ClipRayToSides(ray, brush.Sides(), brush.Contents(), trace);
}

void ClipRayToBox(const BrushRay_t &ray, const Vector &mins, const Vector &maxs, int contents,
				  const char *pszSurfaceName, BrushTrace_t &trace)
{
	std::array<BrushSide_t, 6> sides;
	for (int axis = 0; axis < 3; ++axis)
	{
		Vector normal(0.0f, 0.0f, 0.0f);
		normal[axis] = -1.0f;
		sides[2 * axis] = {normal, -mins[axis], static_cast<unsigned char>(axis), false, pszSurfaceName, 0};
		normal[axis] = 1.0f;
		sides[2 * axis + 1] = {normal, maxs[axis], static_cast<unsigned char>(axis), false, pszSurfaceName, 0};
	}
	ClipRayToSides(ray, sides, contents, trace);
}

bool RayTouchesBox(const BrushRay_t &ray, const Vector &mins, const Vector &maxs, float maxFraction)
{
	const Vector epsilon(DIST_EPSILON, DIST_EPSILON, DIST_EPSILON);
	return SegmentTouchesBox(ray.m_vecStart, ray.m_vecDelta, mins - ray.m_vecExtents - epsilon,
							 maxs + ray.m_vecExtents + epsilon, maxFraction);
}
