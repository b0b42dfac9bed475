/*
 * Works out a curve segment's polynomial, end plane and length once in the constructor, so that
 * the later queries only evaluate stored values.
 */
#include "dlls/physics/vehicles/vehiclewaypoint.h"

#include <cmath>

namespace
{
// Segments shorter than this have no direction to drive along.
constexpr float VEHICLE_WAYPOINT_MIN_LENGTH = 1e-3f;
// Straight chords cut the corners of the curve, so the summed length is never above the true one,
// apart from rounding.
constexpr int VEHICLE_WAYPOINT_CHORDS = 10;
} // namespace

CVehicleWaypoint::CVehicleWaypoint(const Vector &p0, const Vector &p1, const Vector &p2, const Vector &p3)
	: m_vecPoints{p0, p1, p2, p3}, m_vecTwiceStart(p1 * 2.0f), m_vecChord(p2 - p0),
	  m_vecSquareFactor(p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3), m_vecCubeFactor(p1 * 3.0f - p0 - p2 * 3.0f + p3)
{
	const Vector along = p2 - p1;
	const float alongLength = along.Length();
	if (alongLength > VEHICLE_WAYPOINT_MIN_LENGTH)
	{
		// When the middle points coincide this is skipped, and the normal stays zero instead of
		// being divided by a tiny length.
		m_vecPlaneNormal = along * (1.0f / alongLength);
		m_flPlaneDistance = DotProduct(m_vecPlaneNormal, p2);
	}
	Vector previous = p1;
	for (int i = 1; i <= VEHICLE_WAYPOINT_CHORDS; ++i)
	{
		const Vector point = GetPointAt(static_cast<float>(i) / VEHICLE_WAYPOINT_CHORDS);
		m_flLength += (point - previous).Length();
		previous = point;
	}
	// The distance between the ends is tested too, because the outer points can bend a curve out
	// and back between coincident ends.
	m_bDegenerate = alongLength <= VEHICLE_WAYPOINT_MIN_LENGTH || m_flLength <= VEHICLE_WAYPOINT_MIN_LENGTH;
}

Vector CVehicleWaypoint::GetPointAt(float t) const
{
	const float t2 = t * t;
	const float t3 = t2 * t;
	return (m_vecTwiceStart + m_vecChord * t + m_vecSquareFactor * t2 + m_vecCubeFactor * t3) * 0.5f;
}

Vector CVehicleWaypoint::GetTangentAt(float t) const
{
	// This is the change per unit of t, not a unit vector: at t = 0 it is half the chord from the
	// first point to the third.
	return (m_vecChord + m_vecSquareFactor * (2.0f * t) + m_vecCubeFactor * (3.0f * t * t)) * 0.5f;
}

bool CVehicleWaypoint::BoxStraddlesEnd(const Vector &mins, const Vector &maxs) const
{
	if (m_bDegenerate)
		return false;
	const Vector centre = (mins + maxs) * 0.5f;
	const Vector extents = (maxs - mins) * 0.5f;
	const float distance = DotProduct(m_vecPlaneNormal, centre) - m_flPlaneDistance;
	// The box's half-size measured along the normal. With normal (1,0,0), a half-width of 16 and a
	// centre 10 past the plane, the box spans -6 to 26 and straddles. A box that only touches the
	// plane doesn't.
	const float radius = std::fabs(m_vecPlaneNormal.x) * extents.x + std::fabs(m_vecPlaneNormal.y) * extents.y +
						 std::fabs(m_vecPlaneNormal.z) * extents.z;
	return distance - radius < 0.0f && distance + radius > 0.0f;
}
