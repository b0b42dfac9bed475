/*
 * Clips a segment against the six faces of a box and turns the result into an engine-style trace.
 * Each face narrows one shared BoxClipResult, raising the entry fraction or lowering the exit
 * fraction, and the segment hits when it has entered through its last face before leaving through
 * any. Oriented boxes are handled by moving the segment into box space, and swept boxes by growing
 * the target and tracing a plain segment.
 */
#include "ostrum1/mathlib/boxtrace.h"

#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

bool ClipRayToBoxFace(float d1, float d2, float tolerance, int side, BoxClipResult &result)
{
	if (d1 > 0.0f && d2 > 0.0f)
	{
		result.m_bStartSolid = false;
		return false;
	}
	// With both ends inside this face, it limits neither fraction.
	if (d1 <= 0.0f && d2 <= 0.0f)
		return true;

	if (d1 > 0.0f)
		result.m_bStartSolid = false;
	if (d1 > d2)
	{
		// The entry stops short of the face by the tolerance but not behind the start: d1 = 10, d2
		// = -10 and tolerance 1 give 9 / 20 = 0.45. The ends lie on different sides here, so the
		// divisor is not zero.
		const float t = std::max(d1 - tolerance, 0.0f) / (d1 - d2);
		// The latest entry wins; on a tie the face tested first keeps the side.
		if (t > result.m_flEntryFraction)
		{
			result.m_flEntryFraction = t;
			result.m_nEntrySide = side;
		}
	}
	else
	{
		const float t = (d1 + tolerance) / (d1 - d2);
		if (t < result.m_flExitFraction)
			result.m_flExitFraction = t;
	}
	return true;
}

void SetTracePlane(ClipPlane &plane, const Vector &normal, float dist, int type)
{
	plane.m_vecNormal = normal;
	plane.m_flDist = dist;
	plane.m_nType = static_cast<uint8_t>(type);
	// Computed from the plane, so the normal must be stored before this.
	plane.m_nSignBits = static_cast<uint8_t>(PlaneSignBits(plane));
}

// Delta comes before start in the parameters. The plane is left unwritten.
void InitTraceNoHit(traceresult_t &trace, const Vector &delta, const Vector &start)
{
	trace.m_vecStartPos = start;
	trace.m_vecEndPos = start + delta;
	trace.m_flFraction = 1.0f;
	trace.m_nContents = 0;
	trace.m_bAllSolid = false;
	trace.m_bStartSolid = false;
}

bool ClipRayToBoxSlabs(const Vector &start, const Vector &delta, const Vector &mins, const Vector &maxs,
					   float tolerance, BoxClipResult &result)
{
	// The faces only narrow these fractions, so a reused result has to be reset first.
	result = BoxClipResult();
	for (int axis = 0; axis < 3; ++axis)
	{
		// Positive means outside: below mins here, above maxs in the second loop.
		const float d1 = mins[axis] - start[axis];
		if (!ClipRayToBoxFace(d1, d1 - delta[axis], tolerance, axis, result))
			return false;
	}
	for (int axis = 0; axis < 3; ++axis)
	{
		const float d1 = start[axis] - maxs[axis];
		if (!ClipRayToBoxFace(d1, d1 + delta[axis], tolerance, axis + 3, result))
			return false;
	}
	// A start inside every face has no entry, so the entry fraction is still -1.
	if (result.m_bStartSolid)
		return true;
	return result.m_flEntryFraction < result.m_flExitFraction && result.m_flEntryFraction >= 0.0f;
}

bool ClipRayToOrientedBoxSlabs(const Vector &start, const Vector &delta, const Matrix3x4 &m, const Vector &mins,
							   const Vector &maxs, float tolerance, BoxClipResult &result)
{
	Vector localStart, localDelta;
	InverseTransformPoint(start, m, localStart);
	// The delta is a direction and takes the rotation alone. Fractions found in box space hold for
	// the world segment too.
	InverseRotateVector(delta, m, localDelta);
	return ClipRayToBoxSlabs(localStart, localDelta, mins, maxs, tolerance, result);
}

bool IntersectRayWithBox(const Vector &start, const Vector &delta, const Vector &mins, const Vector &maxs,
						 float tolerance, traceresult_t &trace)
{
	InitTraceNoHit(trace, delta, start);
	BoxClipResult clip;
	if (!ClipRayToBoxSlabs(start, delta, mins, maxs, tolerance, clip))
		return false;
	trace.m_bStartSolid = clip.m_bStartSolid;

	if (clip.m_flEntryFraction < clip.m_flExitFraction && clip.m_flEntryFraction >= 0.0f)
	{
		trace.m_flFraction = clip.m_flEntryFraction;
		trace.m_vecEndPos = start + delta * clip.m_flEntryFraction;
		trace.m_nContents = 1;
		// Side 4, for example, is axis 1 on the maxs side, so the normal is +y.
		const int axis = clip.m_nEntrySide % 3;
		const bool bMinsFace = clip.m_nEntrySide < 3;
		Vector normal(0, 0, 0);
		normal[axis] = bMinsFace ? -1.0f : 1.0f;
		// The mins normal points down the axis, so its distance changes sign: mins.x = -16 gives
		// 16.
		SetTracePlane(trace.m_Plane, normal, bMinsFace ? -mins[axis] : maxs[axis], axis);
		return true;
	}

	if (clip.m_bStartSolid)
	{
		trace.m_bAllSolid = clip.m_flExitFraction <= 0.0f || clip.m_flExitFraction >= 1.0f;
		trace.m_flFraction = 0.0f;
		trace.m_vecEndPos = start;
		trace.m_nContents = 1;
		// A start inside has no face to report, so an x plane through the start stands in.
		SetTracePlane(trace.m_Plane, Vector(1, 0, 0), start.x, PLANE_TYPE_X);
		return true;
	}
	return false;
}

bool IntersectRayDescWithBox(const raydesc_t &ray, const Vector &mins, const Vector &maxs, float tolerance,
							 traceresult_t &trace)
{
	if (ray.m_bIsRay)
		return IntersectRayWithBox(ray.m_vecStart, ray.m_vecDelta, mins, maxs, tolerance, trace);

	// Sweeping a box equals tracing its centre against a box grown by the extents; the plane
	// reported is the grown box's.
	const bool bHit = IntersectRayWithBox(ray.m_vecStart, ray.m_vecDelta, mins - ray.m_vecExtents,
										  maxs + ray.m_vecExtents, tolerance, trace);
	trace.m_vecStartPos += ray.m_vecStartOffset;
	trace.m_vecEndPos += ray.m_vecStartOffset;
	return bHit;
}
