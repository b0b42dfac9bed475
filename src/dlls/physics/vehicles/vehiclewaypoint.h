// CVehicleWaypoint: one segment of the spline an NPC driver steers along, the
// Catmull-Rom curve through four route points running from the second to the
// third. The plane through its end, facing along the segment, tells when the
// driver has passed the end. Two coincident middle points make a segment of
// no length and no facing, which the driver skips.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CVehicleWaypoint
{
public:
	CVehicleWaypoint(const Vector &p0, const Vector &p1, const Vector &p2, const Vector &p3);

	// The curve (tension 0.5) at t in 0..1, and its derivative.
	Vector GetPointAt(float t) const;
	Vector GetTangentAt(float t) const;
	// The curve's length, summed over ten chords.
	float Length() const { return m_flLength; }
	// A segment whose ends coincide: no length and no plane.
	bool IsDegenerate() const { return m_bDegenerate; }
	// Whether the box (world space) lies on both sides of the end plane.
	bool BoxStraddlesEnd(const Vector &mins, const Vector &maxs) const;
	const Vector &PlaneNormal() const { return m_vecPlaneNormal; }
	float PlaneDistance() const { return m_flPlaneDistance; }
	const Vector &Point(int index) const { return m_vecPoints[index]; }

private:
	Vector m_vecPoints[4];
	// The curve's polynomial, worked out once from the points: twice the start,
	// the chord from the first point to the third, and the factors of t² and t³.
	Vector m_vecTwiceStart;
	Vector m_vecChord;
	Vector m_vecSquareFactor;
	Vector m_vecCubeFactor;
	Vector m_vecPlaneNormal{0.0f, 0.0f, 0.0f};
	float m_flPlaneDistance = 0.0f;
	float m_flLength = 0.0f;
	bool m_bDegenerate = false;
};
