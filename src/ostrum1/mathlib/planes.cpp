/*
 * Builds and queries planes of the form normal . x = dist, sorts boxes to their sides and moves
 * planes into a matrix's local frame. Box classification relies on the clip plane's stored type
 * and sign bits agreeing with its normal, because it reads them instead of deriving them again.
 */
#include "ostrum1/mathlib/planes.h"

#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vectormath.h"

void Plane::Init(const Vector &normal, const Vector &point)
{
	m_vecNormal = normal;
	// The normal is stored as given, so DistanceTo yields true distances only when it has unit
	// length.
	m_flDist = DotProduct(normal, point);
	m_bValid = true;
}

float Plane::DistanceTo(const Vector &point) const
{
	if (!m_bValid)
		return 0.0f;
	return DotProduct(m_vecNormal, point) - m_flDist;
}

bool Plane::IsInFront(const Vector &point) const
{
	return m_bValid && DotProduct(m_vecNormal, point) - m_flDist >= 0.0f;
}

int PlaneSignBits(const ClipPlane &plane)
{
	int bits = 0;
	for (int i = 0; i < 3; ++i)
	{
		if (plane.m_vecNormal[i] < 0.0f)
			bits |= 1 << i;
	}
	return bits;
}

int ClassifyBoxAgainstPlane(const Vector &mins, const Vector &maxs, const ClipPlane &plane)
{
	if (plane.m_nType < 3)
	{
		// An axial type doubles as the component index, and the normal is taken to be +1 there
		// without being read.
		if (plane.m_flDist <= mins[plane.m_nType])
			return BOX_IN_FRONT;
		if (plane.m_flDist >= maxs[plane.m_nType])
			return BOX_BEHIND;
		return BOX_STRADDLES;
	}

	// The corner furthest along the normal and the one furthest against it.
	Vector greatest, least;
	for (int i = 0; i < 3; ++i)
	{
		const bool bNegative = (plane.m_nSignBits >> i) & 1;
		greatest[i] = bNegative ? mins[i] : maxs[i];
		least[i] = bNegative ? maxs[i] : mins[i];
	}
	int side = 0;
	// The two bits combine to BOX_STRADDLES. For the box 0 to 1 and normal (0.6, -0.8, 0), sign
	// bits 2 give greatest (1, 0, 1) and least (0, 1, 0); their products 0.6 and -0.8 straddle
	// dist 0.
	if (DotProduct(plane.m_vecNormal, greatest) >= plane.m_flDist)
		side |= BOX_IN_FRONT;
	if (DotProduct(plane.m_vecNormal, least) < plane.m_flDist)
		side |= BOX_BEHIND;
	return side;
}

int ClassifyBoxAgainstPlaneSecondEntry(const Vector &mins, const Vector &maxs, const ClipPlane &plane)
{
	return ClassifyBoxAgainstPlane(mins, maxs, plane);
}

void ComputeTrianglePlane(const Vector &a, const Vector &b, const Vector &c, Vector &normal, float &dist)
{
	CrossProduct(b - a, c - a, normal);
	VectorNormalize(normal);
	dist = DotProduct(a, normal);
}

void InverseTransformPlane(const Matrix3x4 &m, const PlaneEquation &in, PlaneEquation &out)
{
	Vector normal, localTranslation;
	InverseRotateVector(in.m_vecNormal, m, normal);
	InverseRotateVector(Vector(m[0][3], m[1][3], m[2][3]), m, localTranslation);
	// With no rotation and a translation of (5, 0, 0), the plane x = 7 becomes 1 * 7 - 5, or x =
	// 2.
	out.m_flDist = normal.LengthSqr() * in.m_flDist - DotProduct(normal, localTranslation);
	out.m_vecNormal = normal;
}
