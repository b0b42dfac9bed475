// CCollisionFrame: the space an entity's collision shape is given in: its origin
// and its turned axes (forward, left, up), with the conversions a trace needs to
// clip a world-space ray against the shape.
#pragma once

#include "engine/level/brushtrace.h"
#include "ostrum1/mathlib/vector.h"

class CCollisionFrame
{
public:
	CCollisionFrame(const Vector &origin, const QAngle &angles);

	// True when the axes are the world's, so that only the origin moves things.
	bool IsAxisAligned() const { return m_bAxisAligned; }
	const Vector &Origin() const { return m_vecOrigin; }

	// The world-space ray in the frame; a swept box keeps its size and is turned
	// in a frame whose axes are not the world's.
	BrushRay_t ToLocal(const BrushRay_t &ray) const;
	Vector PointToLocal(const Vector &point) const;
	Vector DirectionToLocal(const Vector &direction) const;
	Vector DirectionToWorld(const Vector &direction) const;

private:
	Vector m_vecOrigin;
	// The frame's x, y and z axes in world space.
	Vector m_vecAxes[3];
	bool m_bAxisAligned;
};
