#include "engine/level/brushtrace.h"

#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
// Cross products shorter than this come from an edge along the box's axis: they
// give no plane.
constexpr float MIN_CROSS_LENGTH = 1e-4f;

// How far the box of the ray reaches along a unit normal: for a box along the
// brushes' axes, and for a turned one.
struct AlignedReach
{
	Vector m_vecExtents;
	float operator()(const Vector &normal) const
	{
		return std::fabs(normal.x) * m_vecExtents.x + std::fabs(normal.y) * m_vecExtents.y +
			   std::fabs(normal.z) * m_vecExtents.z;
	}
};

struct TurnedReach
{
	const BrushRay_t &m_Ray;
	float operator()(const Vector &normal) const
	{
		return std::fabs(normal.Dot(m_Ray.m_vecAxes[0])) * m_Ray.m_vecExtents.x +
			   std::fabs(normal.Dot(m_Ray.m_vecAxes[1])) * m_Ray.m_vecExtents.y +
			   std::fabs(normal.Dot(m_Ray.m_vecAxes[2])) * m_Ray.m_vecExtents.z;
	}
};

// The face that leans most towards the normal: the surface a plane made for
// collision shows.
const BrushSide_t &NearestFace(std::span<const BrushSide_t> faces, const Vector &normal)
{
	const BrushSide_t *pNearest = &faces[0];
	for (const BrushSide_t &face : faces)
	{
		if (face.m_vecNormal.Dot(normal) > pNearest->m_vecNormal.Dot(normal))
			pNearest = &face;
	}
	return *pNearest;
}

// The clip of a ray against a convex volume given by its sides (inside where
// Normal . p <= Dist): the ray's box is accounted for by pushing each side out by
// the box's reach, and stops are kept DIST_EPSILON in front of the surface. The
// sides must include every plane of the volume grown by the box, so that the
// box stops where it touches the volume.
template <typename Reach>
void ClipRayToSides(const BrushRay_t &ray, std::span<const BrushSide_t> sides, const Reach &reach,
					std::span<const BrushSide_t> faces, int contents, BrushTrace_t &trace)
{
	float enterFraction = -1.0f;
	float leaveFraction = 1.0f;
	const BrushSide_t *pEnterSide = nullptr;
	bool startsOutside = false;
	bool endsOutside = false;
	Vector end = ray.m_vecStart + ray.m_vecDelta;
	for (const BrushSide_t &side : sides)
	{
		float dist = side.m_flDist + reach(side.m_vecNormal);
		float d1 = side.m_vecNormal.Dot(ray.m_vecStart) - dist;
		float d2 = side.m_vecNormal.Dot(end) - dist;
		endsOutside = endsOutside || d2 > 0.0f;
		startsOutside = startsOutside || d1 > 0.0f;

		// Both ends in front of this side (the end not close enough to count), or
		// a move along it that stays in front: a miss. Without the second rule a
		// box sliding along a slanted face, DIST_EPSILON away, would stop on the
		// rounding of the two distances.
		if (d1 > 0.0f && (d2 >= DIST_EPSILON || d2 >= d1 || (d2 > 0.0f && d1 - d2 < PARALLEL_TOLERANCE)))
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
		const BrushSide_t &surface =
			pEnterSide->m_pszSurfaceName ? *pEnterSide : NearestFace(faces, pEnterSide->m_vecNormal);
		trace.m_flFraction = enterFraction;
		trace.m_nContents = contents;
		trace.m_bHitPlane = true;
		trace.m_vecNormal = pEnterSide->m_vecNormal;
		trace.m_flDist = pEnterSide->m_flDist;
		trace.m_nPlaneType = pEnterSide->m_nPlaneType;
		trace.m_pszSurfaceName = surface.m_pszSurfaceName;
		trace.m_nSurfaceFlags = surface.m_nSurfaceFlags;
	}
}

// Adds the two planes with normals +axis and -axis that touch the volume; their
// surface is left to the nearest face.
void AddSupportPlanes(const Vector &axis, std::span<const Vector> vertices, std::vector<BrushSide_t> &sides)
{
	float lowest = axis.Dot(vertices[0]);
	float highest = lowest;
	for (const Vector &vertex : vertices)
	{
		float along = axis.Dot(vertex);
		lowest = std::min(lowest, along);
		highest = std::max(highest, along);
	}
	sides.push_back({axis, highest, PlaneTypeOf(axis), true, nullptr, 0});
	sides.push_back({-axis, -lowest, PlaneTypeOf(-axis), true, nullptr, 0});
}

// A box turned against the volume touches it where the separating axes say: the
// volume grown by the box is bounded by the faces, the planes across the box's
// axes and the planes across each edge and each of the box's axes.
void ClipTurnedBoxToShape(const BrushRay_t &ray, const ConvexShape_t &shape, int contents, BrushTrace_t &trace)
{
	thread_local std::vector<BrushSide_t> s_Sides;
	s_Sides.assign(shape.m_Faces.begin(), shape.m_Faces.end());
	for (const Vector &axis : ray.m_vecAxes)
	{
		AddSupportPlanes(axis, shape.m_Vertices, s_Sides);
		for (const Vector &edge : shape.m_EdgeDirections)
		{
			Vector normal = CrossProduct(edge, axis);
			float length = normal.Length();
			if (length >= MIN_CROSS_LENGTH)
				AddSupportPlanes(normal * (1.0f / length), shape.m_Vertices, s_Sides);
		}
	}
	ClipRayToSides(ray, std::span<const BrushSide_t>(s_Sides), TurnedReach{ray}, shape.m_Faces, contents, trace);
}

void ClipRayToShape(const BrushRay_t &ray, const ConvexShape_t &shape, int contents, BrushTrace_t &trace)
{
	if (ray.m_bIsRay)
		ClipRayToSides(ray, shape.m_Faces, AlignedReach{Vector(0.0f, 0.0f, 0.0f)}, shape.m_Faces, contents, trace);
	else if (ray.m_bTurned)
		ClipTurnedBoxToShape(ray, shape, contents, trace);
	else
		ClipRayToSides(ray, shape.m_Sides, AlignedReach{ray.m_vecExtents}, shape.m_Faces, contents, trace);
}
} // namespace

Vector BoundingExtents(const BrushRay_t &ray)
{
	if (!ray.m_bTurned)
		return ray.m_vecExtents;
	Vector extents(0.0f, 0.0f, 0.0f);
	for (int axis = 0; axis < 3; ++axis)
	{
		for (int boxAxis = 0; boxAxis < 3; ++boxAxis)
			extents[axis] += std::fabs(ray.m_vecAxes[boxAxis][axis]) * ray.m_vecExtents[boxAxis];
	}
	return extents;
}

void ClipRayToBrush(const BrushRay_t &ray, const CBrush &brush, unsigned int contentsMask, BrushTrace_t &trace)
{
	if (static_cast<unsigned int>(brush.Contents()) & contentsMask)
		ClipRayToShape(ray, brush.Shape(), brush.Contents(), trace);
}

void ClipRayToBox(const BrushRay_t &ray, const Vector &mins, const Vector &maxs, int contents,
				  const char *pszSurfaceName, BrushTrace_t &trace)
{
	std::array<BrushSide_t, 6> faces;
	for (int axis = 0; axis < 3; ++axis)
	{
		Vector normal(0.0f, 0.0f, 0.0f);
		normal[axis] = -1.0f;
		faces[2 * axis] = {normal, -mins[axis], static_cast<unsigned char>(axis), false, pszSurfaceName, 0};
		normal[axis] = 1.0f;
		faces[2 * axis + 1] = {normal, maxs[axis], static_cast<unsigned char>(axis), false, pszSurfaceName, 0};
	}
	if (!ray.m_bTurned || ray.m_bIsRay)
	{
		ClipRayToShape(ray, ConvexShape_t{faces, faces, {}, {}}, contents, trace);
		return;
	}
	std::array<Vector, 8> corners;
	for (int corner = 0; corner < 8; ++corner)
	{
		corners[corner] = Vector((corner & 1) ? maxs.x : mins.x, (corner & 2) ? maxs.y : mins.y,
								 (corner & 4) ? maxs.z : mins.z);
	}
	const std::array<Vector, 3> edges = {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
										 Vector(0.0f, 0.0f, 1.0f)};
	ClipRayToShape(ray, ConvexShape_t{faces, faces, corners, edges}, contents, trace);
}
