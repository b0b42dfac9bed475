/*
 * Converts rays, points and directions between world space and an entity's frame by projecting
 * onto three perpendicular unit axes, with a shortcut for unturned frames that only subtracts the
 * origin.
 */
#include "engine/services/collisionframe.h"

#include "ostrum1/mathlib/angleconversion.h"


CCollisionFrame::CCollisionFrame(const Vector &origin, const QAngle &angles) : m_vecOrigin(origin)
{
	m_bAxisAligned = angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f;
	if (m_bAxisAligned)
	{
		m_vecAxes[0] = Vector(1.0f, 0.0f, 0.0f);
		m_vecAxes[1] = Vector(0.0f, 1.0f, 0.0f);
		m_vecAxes[2] = Vector(0.0f, 0.0f, 1.0f);
		return;
	}
	Vector right;
	AnglesToVectors(angles, &m_vecAxes[0], &right, &m_vecAxes[2]);
	// The frame's y axis points left, so right is negated; this agrees with the (0, 1, 0) of the
	// unturned case.
	m_vecAxes[1] = -right;
}

BrushRay_t CCollisionFrame::ToLocal(const BrushRay_t &ray) const
{
	// The world's axes: the ray only moves by the origin.
	if (m_bAxisAligned)
	{
		BrushRay_t local = ray;
		local.m_vecStart = ray.m_vecStart - m_vecOrigin;
		local.m_bTurned = !ray.m_bIsRay && ray.m_bTurned;
		return local;
	}
	BrushRay_t local;
	local.m_vecStart = PointToLocal(ray.m_vecStart);
	local.m_vecDelta = DirectionToLocal(ray.m_vecDelta);
	local.m_vecExtents = ray.m_vecExtents;
	local.m_bIsRay = ray.m_bIsRay;
	local.m_bTurned = !ray.m_bIsRay && (ray.m_bTurned || !m_bAxisAligned);
	for (int axis = 0; axis < 3; ++axis)
		local.m_vecAxes[axis] = DirectionToLocal(ray.m_vecAxes[axis]);
	return local;
}

Vector CCollisionFrame::PointToLocal(const Vector &point) const
{
	return DirectionToLocal(point - m_vecOrigin);
}

Vector CCollisionFrame::DirectionToLocal(const Vector &direction) const
{
	return Vector(m_vecAxes[0].Dot(direction), m_vecAxes[1].Dot(direction), m_vecAxes[2].Dot(direction));
}

// Undoes DirectionToLocal and adds no origin. With axes (0, 1, 0), (-1, 0, 0), (0, 0, 1), world
// (0, 1, 0) is local (1, 0, 0), and this turns it back.
Vector CCollisionFrame::DirectionToWorld(const Vector &direction) const
{
	return m_vecAxes[0] * direction.x + m_vecAxes[1] * direction.y + m_vecAxes[2] * direction.z;
}
