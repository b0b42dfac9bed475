/*
 * Tests and traces rays, swept boxes and boxes against a box given by mins and maxs in its own
 * rotated frame. Yes-or-no questions between boxes go through FindSeparatingAxis, which works on
 * half extents and matrices placed at the box centres. Traces move the ray into box space, clip it
 * there and carry the fraction and plane back to the world. Entry points that take angles send
 * exactly zero angles to the axis-aligned routines first. The matrices must be a pure rotation
 * plus translation, because extents are compared directly with projections on their rows and
 * columns.
 */
#include "ostrum1/mathlib/orientedbox.h"

#include "ostrum1/mathlib/boxtrace.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/overlap.h"
#include "ostrum1/mathlib/rayintersection.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// |cos| of two box axes past which their cross product is treated as zero.
constexpr float PARALLEL_EDGES_COSINE = 0.9999995f;

bool AnglesAreZero(const QAngle &angles)
{
	// The comparison is exact: a full turn of 360 degrees is not recognised and takes the general
	// rotated path.
	return angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f;
}

// In a world-to-box matrix the rows are the box's axes in world space; in a box-to-world matrix
// the columns are. Conversely, the rows of a box-to-world matrix are the world axes seen from the
// box.
Vector RotationRow(const Matrix3x4 &m, int i)
{
	return Vector(m[i][0], m[i][1], m[i][2]);
}

Vector RotationColumn(const Matrix3x4 &m, int j)
{
	return Vector(m[0][j], m[1][j], m[2][j]);
}

Vector Translation(const Matrix3x4 &m)
{
	return RotationColumn(m, 3);
}

// Requires mins <= maxs on each axis, since the results serve as radii in the separation tests.
Vector HalfExtents(const Vector &mins, const Vector &maxs)
{
	return (maxs - mins) * 0.5f;
}

Vector Center(const Vector &mins, const Vector &maxs)
{
	return (mins + maxs) * 0.5f;
}

// The fifteen axes of the swept-box clip in box space, in the order they are
// tried, with each one's interval over the box.
struct SweptAxis
{
	// Cross-product axes are not unit length; the interval and the radius are measured in the same
	// scale, so they can be compared with each other.
	Vector m_vecAxis;
	float m_flLo, m_flHi;
	float m_flRadius; // the swept box's radius on the axis
};

// Each i fills five consecutive slots: box axis i, world axis i, then the crosses of box axes 0, 1
// and 2 with world axis i. SweptBoxAgainstOBB derives its side numbers from these slots, so the
// order also decides how an entry side maps back to an axis.
void BuildSweptAxes(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, const Vector &extents,
					SweptAxis axes[15])
{
	int n = 0;
	for (int i = 0; i < 3; ++i)
	{
		Vector boxAxis(0, 0, 0);
		boxAxis[i] = 1.0f;
		axes[n++] = {boxAxis, mins[i], maxs[i], 0.0f};

		const Vector worldAxis = RotationRow(m, i);
		SweptAxis &world = axes[n++];
		world.m_vecAxis = worldAxis;
		ProjectBoxOntoAxis(worldAxis, mins, maxs, world.m_flLo, world.m_flHi);

		for (int k = 0; k < 3; ++k)
		{
			Vector unit(0, 0, 0);
			unit[k] = 1.0f;
			SweptAxis &cross = axes[n++];
			cross.m_vecAxis = CrossProduct(unit, worldAxis);
			// The cross with unit axis k has no component along k, so projecting the other two
			// components is enough.
			ProjectBoxOntoAxisPair(cross.m_vecAxis, mins, maxs, (k + 1) % 3, (k + 2) % 3, cross.m_flLo, cross.m_flHi);
		}
	}

	// The swept box is axis-aligned in the world: its axes seen from box space are
	// the rows of m's rotation.
	for (int a = 0; a < 15; ++a)
	{
		axes[a].m_flRadius = 0.0f;
		for (int k = 0; k < 3; ++k)
			axes[a].m_flRadius += std::fabs(DotProduct(axes[a].m_vecAxis, RotationRow(m, k))) * extents[k];
	}
}

bool SweptBoxAgainstOBB(const raydesc_t &ray, const Matrix3x4 &m, const Vector &mins, const Vector &maxs,
						float tolerance, traceresult_t &trace)
{
	InitTraceNoHit(trace, ray.m_vecDelta, ray.m_vecStart + ray.m_vecStartOffset);

	Vector worldCenter;
	TransformPoint(Center(mins, maxs), m, worldCenter);
	// The sum of the two half diagonals: if the swept box's centre stays farther than this from
	// the box's centre, the boxes cannot meet, and the fifteen axes need not be built.
	const float reach = ray.m_vecExtents.Length() + HalfExtents(mins, maxs).Length();
	if (!IsRayIntersectingSphere(ray.m_vecStart, ray.m_vecDelta, worldCenter, reach, tolerance))
		return false;

	Vector start, delta;
	InverseTransformPoint(ray.m_vecStart, m, start);
	InverseRotateVector(ray.m_vecDelta, m, delta);

	SweptAxis axes[15];
	BuildSweptAxes(m, mins, maxs, ray.m_vecExtents, axes);

	BoxClipResult clip;
	// One clip result is narrowed by all the slabs in turn, so the entry and exit fractions apply
	// to their intersection. Growing each interval by the radius lets the swept box be treated as
	// its centre point.
	for (int n = 0; n < 15; ++n)
	{
		const SweptAxis &axis = axes[n];
		const float along = DotProduct(axis.m_vecAxis, start);
		const float move = DotProduct(axis.m_vecAxis, delta);

		// Both values are distances outside the face, at the start and at the end of the move.
		// With low -10, radius 2, along -20 and move 16 they are 8 and -8, a crossing halfway.
		const float lowD1 = (axis.m_flLo - axis.m_flRadius) - along;
		if (!ClipRayToBoxFace(lowD1, lowD1 - move, tolerance, 2 * n, clip))
			return false;
		const float highD1 = along - (axis.m_flHi + axis.m_flRadius);
		if (!ClipRayToBoxFace(highD1, highD1 + move, tolerance, 2 * n + 1, clip))
			return false;
	}

	if (clip.m_flEntryFraction < clip.m_flExitFraction && clip.m_flEntryFraction >= 0.0f)
	{
		trace.m_flFraction = clip.m_flEntryFraction;
		trace.m_vecEndPos = trace.m_vecStartPos + ray.m_vecDelta * clip.m_flEntryFraction;
		trace.m_nContents = 1;

		// Undoes the numbering 2 * n for low and 2 * n + 1 for high: side 7 is the high side of
		// axis 3, the cross of box axis 1 with world axis 0.
		const SweptAxis &axis = axes[clip.m_nEntrySide / 2];
		const bool bLowSide = (clip.m_nEntrySide % 2) == 0;
		const Vector localNormal = bLowSide ? -axis.m_vecAxis : axis.m_vecAxis;
		// The low face has the reversed axis as normal, so its distance changes sign too: low -10
		// with radius 2 gives 12. The plane is that of the grown face, which the swept box's
		// centre reaches.
		const float localDist = bLowSide ? -(axis.m_flLo - axis.m_flRadius) : axis.m_flHi + axis.m_flRadius;

		Vector worldNormal;
		RotateVector(localNormal, m, worldNormal);
		// World points are R * p + T, so the distance grows by the world normal dotted with the
		// translation.
		SetTracePlane(trace.m_Plane, worldNormal, localDist + DotProduct(worldNormal, Translation(m)), PLANE_TYPE_GENERAL);
		return true;
	}

	// Reached only when no entry was accepted. The trace stays at its start, and with no face
	// entered the plane is simply the +x one through that point. An exit fraction strictly between
	// 0 and 1 leaves all-solid false.
	if (clip.m_bStartSolid)
	{
		trace.m_bStartSolid = true;
		trace.m_bAllSolid = clip.m_flExitFraction <= 0.0f || clip.m_flExitFraction >= 1.0f;
		trace.m_flFraction = 0.0f;
		trace.m_vecEndPos = trace.m_vecStartPos;
		trace.m_nContents = 1;
		SetTracePlane(trace.m_Plane, Vector(1, 0, 0), trace.m_vecStartPos.x, PLANE_TYPE_X);
		return true;
	}
	return false;
}
} // namespace

// Maps coordinates measured from the box's centre to the world, so the box becomes plus or minus
// its half extents. The centre has to be rotated before origin is added, as the box turns about
// origin and not about its centre.
void BoxToWorldAtCenter(const Vector &mins, const Vector &maxs, Matrix3x4 &out, const Vector &origin,
						const QAngle &angles)
{
	AnglesToMatrix3x4(angles, out);
	Vector rotatedCenter;
	RotateVector(Center(mins, maxs), out, rotatedCenter);
	SetMatrixColumn(rotatedCenter + origin, 3, out);
}

void WorldToBoxAtCenter(const Vector &mins, const Vector &maxs, Matrix3x4 &out, const Vector &origin,
						const QAngle &angles)
{
	AnglesToInverseMatrix3x4(angles, out);
	Vector localOrigin;
	RotateVector(origin, out, localOrigin);
	// The inverse of BoxToWorldAtCenter: R^-1 * (p - origin) - centre. Without rotation, origin
	// (10, 0, 0) and a box from 0 to 4 give the translation (-12, -2, -2), which takes the world
	// centre (12, 2, 2) to zero.
	SetMatrixColumn(-localOrigin - Center(mins, maxs), 3, out);
}

// Tries three face axes of each box and then up to nine edge pairs, stopping at the first gap.
// Note that half2 comes before half1. The axis is in world space, does not point from one box to
// the other in particular, and is left alone when the result is false. With zero tolerance
// touching boxes are not separated; a positive tolerance also separates boxes that overlap by less
// than it.
bool FindSeparatingAxis(Vector &axis, const Vector &half2, const Vector &half1, const Matrix3x4 &worldToBox1,
						const Matrix3x4 &box2ToWorld, float tolerance)
{
	// Box 2 in box 1's frame: its axes are C's columns, its centre C's translation.
	Matrix3x4 c, absC;
	ConcatMatrices3x4(worldToBox1, box2ToWorld, c);
	AbsMatrix3x3(c, absC);
	const Vector t = Translation(c);

	for (int i = 0; i < 3; ++i)
	{
		if (half1[i] + DotProduct(RotationRow(absC, i), half2) < std::fabs(t[i]) + tolerance)
		{
			axis = RotationRow(worldToBox1, i);
			return true;
		}
	}

	for (int j = 0; j < 3; ++j)
	{
		if (half2[j] + DotProduct(RotationColumn(absC, j), half1) < std::fabs(DotProduct(t, RotationColumn(c, j))) + tolerance)
		{
			axis = RotationColumn(box2ToWorld, j);
			return true;
		}
	}

	for (int i = 0; i < 3; ++i)
	{
		const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
		for (int j = 0; j < 3; ++j)
		{
			// Edges this near parallel give no direction of their own (their
			// cross product has length sqrt(1 - c[i][j]^2)): the face axes
			// already cover them.
			if (absC[i][j] > PARALLEL_EDGES_COSINE)
				continue;
			const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
			// For the cross of box 1's axis i with box 2's axis j, the component along i vanishes
			// and the other two are elements of column j with the indices swapped. This gives the
			// radii and the distance without building the vector.
			const float radius1 = half1[i1] * absC[i2][j] + half1[i2] * absC[i1][j];
			const float radius2 = half2[j1] * absC[i][j2] + half2[j2] * absC[i][j1];
			const float distance = std::fabs(t[i2] * c[i1][j] - t[i1] * c[i2][j]);
			if (radius1 + radius2 < distance + tolerance)
			{
				// Unlike the face axes, this one is not normalised.
				axis = CrossProduct(RotationRow(worldToBox1, i), RotationColumn(box2ToWorld, j));
				return true;
			}
		}
	}
	return false;
}

bool ComputeSeparatingAxis(const Vector &origin1, const QAngle &angles1, const Vector &mins1, const Vector &maxs1,
						   const Vector &origin2, const QAngle &angles2, const Vector &mins2, const Vector &maxs2,
						   float tolerance, Vector &axis)
{
	Matrix3x4 worldToBox1, box2ToWorld;
	WorldToBoxAtCenter(mins1, maxs1, worldToBox1, origin1, angles1);
	BoxToWorldAtCenter(mins2, maxs2, box2ToWorld, origin2, angles2);
	return FindSeparatingAxis(axis, HalfExtents(mins2, maxs2), HalfExtents(mins1, maxs1), worldToBox1, box2ToWorld,
							  tolerance);
}

bool IsOBBIntersectingOBB(const Vector &origin1, const QAngle &angles1, const Vector &mins1, const Vector &maxs1,
						  const Vector &origin2, const QAngle &angles2, const Vector &mins2, const Vector &maxs2,
						  float tolerance)
{
	if (angles1 == angles2)
	{
		// One shared orientation: compare the boxes in that frame.
		Matrix3x4 worldToShared;
		AnglesToInverseMatrix3x4(angles1, worldToShared);
		Vector offset;
		// The offset is taken relative to origin1, so box 1 keeps its own mins and maxs and only
		// box 2 is shifted.
		RotateVector(origin2 - origin1, worldToShared, offset);
		return IsBoxIntersectingBox(mins1, maxs1, mins2 + offset, maxs2 + offset);
	}
	Vector axis;
	return !ComputeSeparatingAxis(origin1, angles1, mins1, maxs1, origin2, angles2, mins2, maxs2, tolerance, axis);
}

bool IsRayIntersectingOBB(const raydesc_t &ray, const Vector &origin, const QAngle &angles, const Vector &mins,
						  const Vector &maxs)
{
	if (AnglesAreZero(angles))
		return IsBoxIntersectingRayDesc(origin + mins, origin + maxs, ray, 0.0f);

	if (ray.m_bIsRay)
	{
		Matrix3x4 worldToBox;
		// This inverse is taken about origin, not the box's centre, which is why mins and maxs can
		// be used unchanged below.
		AnglesOriginToInverseMatrix3x4(angles, origin, worldToBox);
		raydesc_t local = ray;
		TransformPoint(ray.m_vecStart, worldToBox, local.m_vecStart);
		RotateVector(ray.m_vecDelta, worldToBox, local.m_vecDelta);
		local.m_vecExtents.Init();
		return IsBoxIntersectingRayDesc(mins, maxs, local, 0.0f);
	}

	Vector axis;
	if (!ray.m_bIsSwept)
	{
		// Without a sweep the ray is a stationary axis-aligned box around its start, hence the
		// zero angles and the symmetric extents.
		return !ComputeSeparatingAxis(ray.m_vecStart, QAngle(0, 0, 0), -ray.m_vecExtents, ray.m_vecExtents, origin,
									  angles, mins, maxs, 0.0f, axis);
	}

	// First the box that encloses the whole sweep.
	Matrix3x4 worldToBox, sweepToWorld;
	WorldToBoxAtCenter(mins, maxs, worldToBox, origin, angles);
	SetIdentityMatrix3x4(sweepToWorld);
	SetMatrixColumn(ray.m_vecStart + ray.m_vecDelta * 0.5f, 3, sweepToWorld);
	Vector sweepHalf;
	VectorAbs(ray.m_vecDelta * 0.5f, sweepHalf);
	// A gap to the enclosing box proves a miss, but an overlap proves nothing yet: a diagonal
	// sweep leaves corners of that box empty.
	if (FindSeparatingAxis(axis, sweepHalf + ray.m_vecExtents, HalfExtents(mins, maxs), worldToBox, sweepToWorld, 0.0f))
		return false;

	// Then the axes across the sweep direction and each of the box's axes.
	Matrix3x4 boxToWorld;
	AnglesToMatrix3x4(angles, boxToWorld);
	Vector boxCenter;
	RotateVector(Center(mins, maxs), boxToWorld, boxCenter);
	const Vector toCenter = boxCenter + origin - ray.m_vecStart;
	const Vector half = HalfExtents(mins, maxs);
	Vector direction = ray.m_vecDelta;
	VectorNormalize(direction);
	for (int j = 0; j < 3; ++j)
	{
		const int k = (j + 1) % 3, l = (j + 2) % 3;
		// The axis is perpendicular to the sweep, so the movement projects to nothing: only the
		// extents give the swept radius, and the start can stand for every point of the path.
		const Vector across = CrossProduct(direction, RotationColumn(boxToWorld, j));
		const float boxRadius = half[k] * std::fabs(DotProduct(direction, RotationColumn(boxToWorld, l))) +
								half[l] * std::fabs(DotProduct(direction, RotationColumn(boxToWorld, k)));
		const float sweptRadius = DotProductAbs(across, ray.m_vecExtents);
		if (boxRadius + sweptRadius < std::fabs(DotProduct(across, toCenter)))
			return false;
	}
	return true;
}

bool IntersectRayWithOBB(const Vector &start, const Vector &delta, const Matrix3x4 &m, const Vector &mins,
						 const Vector &maxs, float tolerance, traceresult_t &trace)
{
	InitTraceNoHit(trace, delta, start);

	const Vector extent = HalfExtents(mins, maxs);
	Vector worldCenter;
	TransformPoint(Center(mins, maxs), m, worldCenter);

	// Cheap rejection by separating axes of the segment and the box.
	const Vector halfDelta = delta * 0.5f;
	const Vector offset = start + halfDelta - worldCenter;
	// The segment is treated as its midpoint plus or minus halfDelta, so on each box axis it has a
	// radius like the box's own.
	for (int i = 0; i < 3; ++i)
	{
		const Vector boxAxis = RotationColumn(m, i);
		if (extent[i] + std::fabs(DotProduct(boxAxis, halfDelta)) < std::fabs(DotProduct(boxAxis, offset)))
			return false;
	}
	// The offset dotted with (halfDelta x axis) equals (offset x halfDelta) dotted with the axis,
	// so one cross product serves all three tests. The segment has no radius on these axes, being
	// perpendicular to them.
	const Vector offsetCross = CrossProduct(offset, halfDelta);
	for (int i = 0; i < 3; ++i)
	{
		const int j = (i + 1) % 3, k = (i + 2) % 3;
		const float radius = extent[j] * std::fabs(DotProduct(RotationColumn(m, k), halfDelta)) +
							 extent[k] * std::fabs(DotProduct(RotationColumn(m, j), halfDelta));
		if (radius < std::fabs(DotProduct(offsetCross, RotationColumn(m, i))))
			return false;
	}

	Vector localStart, localDelta;
	InverseTransformPoint(start, m, localStart);
	InverseRotateVector(delta, m, localDelta);
	traceresult_t local;
	if (!IntersectRayWithBox(localStart, localDelta, mins, maxs, tolerance, local))
		return false;

	// A rigid transform keeps ratios along the ray, so the fraction carries over as it is; the end
	// position is rebuilt from the world ray, and the plane distance from that position.
	trace.m_flFraction = local.m_flFraction;
	trace.m_bStartSolid = local.m_bStartSolid;
	trace.m_bAllSolid = local.m_bAllSolid;
	trace.m_vecEndPos = start + delta * local.m_flFraction;
	trace.m_nContents = 1;
	Vector normal;
	RotateVector(local.m_Plane.m_vecNormal, m, normal);
	SetTracePlane(trace.m_Plane, normal, DotProduct(normal, trace.m_vecEndPos), PLANE_TYPE_GENERAL);
	return true;
}

bool IntersectRayWithOBBAngles(const Vector &start, const Vector &delta, const Vector &origin, const QAngle &angles,
							   const Vector &mins, const Vector &maxs, float tolerance, traceresult_t &trace)
{
	if (AnglesAreZero(angles))
		return IntersectRayWithBox(start, delta, origin + mins, origin + maxs, tolerance, trace);
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(angles, origin, m);
	return IntersectRayWithOBB(start, delta, m, mins, maxs, tolerance, trace);
}

bool IntersectRayDescWithOBB(const raydesc_t &ray, const Matrix3x4 &m, const Vector &mins, const Vector &maxs,
							 float tolerance, traceresult_t &trace)
{
	if (ray.m_bIsRay)
		return IntersectRayWithOBB(ray.m_vecStart, ray.m_vecDelta, m, mins, maxs, tolerance, trace);
	return SweptBoxAgainstOBB(ray, m, mins, maxs, tolerance, trace);
}

bool IntersectRayDescWithOBBAngles(const raydesc_t &ray, const Vector &origin, const QAngle &angles,
								   const Vector &mins, const Vector &maxs, float tolerance, traceresult_t &trace)
{
	if (AnglesAreZero(angles))
		return IntersectRayDescWithBox(ray, origin + mins, origin + maxs, tolerance, trace);
	if (ray.m_bIsRay)
		return IntersectRayWithOBBAngles(ray.m_vecStart, ray.m_vecDelta, origin, angles, mins, maxs, tolerance, trace);
	// Only boxes with extent get this far, so IntersectRayDescWithOBB will take its swept branch.
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(angles, origin, m);
	return IntersectRayDescWithOBB(ray, m, mins, maxs, tolerance, trace);
}

// Leaves the translation column of out unwritten; FindSeparatingAxis reads only the 3x3 part of
// the result. Working in place is possible, as each element depends on itself alone.
void AbsMatrix3x3(const Matrix3x4 &in, Matrix3x4 &out)
{
	for (int i = 0; i < 3; ++i)
	{
		for (int j = 0; j < 3; ++j)
			out[i][j] = std::fabs(in[i][j]);
	}
}

float MatrixRowDotProduct(const Matrix3x4 &m, int i, const Vector &v)
{
	// The row's translation element takes no part, so this suits directions and not points.
	return DotProduct(RotationRow(m, i), v);
}

float MatrixColumnDotProduct(const Matrix3x4 &m, int i, const Vector &v)
{
	return DotProduct(RotationColumn(m, i), v);
}

void ProjectBoxOntoAxis(const Vector &direction, const Vector &mins, const Vector &maxs, float &lo, float &hi)
{
	lo = hi = 0.0f;
	for (int i = 0; i < 3; ++i)
	{
		// The sign of each component chooses the corner that gives the extreme. For direction (1,
		// -2, 0) and a box from (0, 0, 0) to (3, 4, 5), lo is -8 and hi is 3. A direction that is
		// not unit length scales the interval with it.
		const bool bNegative = direction[i] < 0.0f;
		lo += direction[i] * (bNegative ? maxs[i] : mins[i]);
		hi += direction[i] * (bNegative ? mins[i] : maxs[i]);
	}
}

void ProjectBoxOntoAxisPair(const Vector &direction, const Vector &mins, const Vector &maxs, int axis1, int axis2,
							float &lo, float &hi)
{
	lo = hi = 0.0f;
	// The component on the remaining axis is ignored, so it must be zero for the interval to cover
	// the whole box.
	for (int i : {axis1, axis2})
	{
		const bool bNegative = direction[i] < 0.0f;
		lo += direction[i] * (bNegative ? maxs[i] : mins[i]);
		hi += direction[i] * (bNegative ? mins[i] : maxs[i]);
	}
}
