// The plane records: a bare plane equation for transforms and intersections, the
// clip plane with its axis type and sign bits (the form of trace results and
// frustums) and the small plane object game code sets from a point and a normal.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

// Plane types of ClipPlane: the normal along the positive x, y or z axis; any
// other value marks a general plane.
enum PlaneType_t : uint8_t
{
	PLANE_TYPE_X = 0,
	PLANE_TYPE_Y = 1,
	PLANE_TYPE_Z = 2,
	PLANE_TYPE_GENERAL = 3, // written by the oriented-box traces
	PLANE_TYPE_FRUSTUM = 5, // written by the frustum builder
};

// Box classification against a plane (ClassifyBoxAgainstPlane).
enum BoxSide_t
{
	BOX_IN_FRONT = 1,
	BOX_BEHIND = 2,
	BOX_STRADDLES = 3,
};

// The points x with normal . x = dist; a point's signed distance is
// normal . x - dist, positive on the normal's side.
struct PlaneEquation
{
	Vector m_vecNormal;
	float m_flDist;

	// The point of the plane nearest the origin.
	Vector PointOnPlane() const { return m_vecNormal * m_flDist; }
};

struct ClipPlane
{
	Vector m_vecNormal;
	float m_flDist;
	uint8_t m_nType;     // PlaneType_t
	uint8_t m_nSignBits; // PlaneSignBits of the normal
	uint8_t m_nPad[2];
};

static_assert(sizeof(PlaneEquation) == 16, "a plane equation is four floats");
static_assert(sizeof(ClipPlane) == 20, "the clip plane keeps its 20-byte layout");

// A plane with a validity flag: until Init it is invalid and every point is at
// distance 0 and not in front.
class Plane
{
public:
	Plane() : m_bValid(false) {}

	void Init(const Vector &normal, const Vector &point);
	float DistanceTo(const Vector &point) const;
	// A point on the plane is in front.
	bool IsInFront(const Vector &point) const;

	Vector m_vecNormal;
	float m_flDist;
	bool m_bValid;
};

// Bit 0 when normal.x < 0, bit 1 for y, bit 2 for z (-0 gives no bit).
int PlaneSignBits(const ClipPlane &plane);

// BOX_IN_FRONT, BOX_BEHIND or BOX_STRADDLES. A box touching an axial plane from
// the front is in front and from behind is behind; for a general plane a box
// whose greatest corner lies on the plane straddles it.
int ClassifyBoxAgainstPlane(const Vector &mins, const Vector &maxs, const ClipPlane &plane);
// The second entry point of the classification: forwards to it unchanged.
int ClassifyBoxAgainstPlaneSecondEntry(const Vector &mins, const Vector &maxs, const ClipPlane &plane);

// normal = normalised (b - a) x (c - a), dist = a . normal; a degenerate triangle
// gives the zero normal and dist 0.
void ComputeTrianglePlane(const Vector &a, const Vector &b, const Vector &c, Vector &normal, float &dist);

// The plane expressed in m's local frame; out may be in.
void InverseTransformPlane(const Matrix3x4 &m, const PlaneEquation &in, PlaneEquation &out);
