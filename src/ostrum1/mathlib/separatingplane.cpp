/*
 * Turns the axis found by ComputeSeparatingAxis into a plane between two oriented boxes. Both
 * boxes are placed in the world, the axis is pointed from the first to the second, and the plane
 * goes midway between their facing sides. When no axis is found, the plane is left unwritten.
 */
#include "ostrum1/mathlib/separatingplane.h"

#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/orientedbox.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
// A box in the world: its centre, its three unit axes and its half extents along them.
struct PlacedBox_t
{
	Vector m_vecCentre;
	Vector m_Axes[3];
	Vector m_vecHalf;
};

PlacedBox_t PlaceBox(const Vector &origin, const QAngle &angles, const Vector &mins, const Vector &maxs)
{
	PlacedBox_t box;
	Vector right;
	AnglesToVectors(angles, &box.m_Axes[0], &right, &box.m_Axes[2]);
	box.m_Axes[1] = right * -1.0f;
	const Vector local = (mins + maxs) * 0.5f;
	// The mins and maxs need not be symmetric about the origin, so their midpoint is carried along
	// the box's axes.
	box.m_vecCentre = origin + box.m_Axes[0] * local.x + box.m_Axes[1] * local.y + box.m_Axes[2] * local.z;
	box.m_vecHalf = (maxs - mins) * 0.5f;
	return box;
}

// How far the box reaches from its centre along the unit direction.
float ReachAlong(const PlacedBox_t &box, const Vector &direction)
{
	float flReach = 0.0f;
	for (int axis = 0; axis < 3; ++axis)
		flReach += box.m_vecHalf[axis] * std::fabs(direction.Dot(box.m_Axes[axis]));
	return flReach;
}

} // namespace

bool FindSeparatingPlane(const Vector &origin1, const QAngle &angles1, const Vector &mins1, const Vector &maxs1,
						 const Vector &origin2, const QAngle &angles2, const Vector &mins2, const Vector &maxs2,
						 float tolerance, PlaneEquation &plane)
{
	Vector axis;
	if (!ComputeSeparatingAxis(origin1, angles1, mins1, maxs1, origin2, angles2, mins2, maxs2, tolerance, axis))
		return false;
	// The reaches and the plane distance are true lengths only along a unit axis.
	VectorNormalize(axis);
	const PlacedBox_t first = PlaceBox(origin1, angles1, mins1, maxs1);
	const PlacedBox_t second = PlaceBox(origin2, angles2, mins2, maxs2);
	if (axis.Dot(second.m_vecCentre - first.m_vecCentre) < 0.0f)
		axis = axis * -1.0f;
	plane.m_vecNormal = axis;
	const float flGapStart = axis.Dot(first.m_vecCentre) + ReachAlong(first, axis);
	const float flGapEnd = axis.Dot(second.m_vecCentre) - ReachAlong(second, axis);
	// Half extents 10 at x = 0 and 5 at x = 30 leave a gap from 10 to 25, so the distance is 17.5.
	plane.m_flDist = (flGapStart + flGapEnd) * 0.5f;
	return true;
}
