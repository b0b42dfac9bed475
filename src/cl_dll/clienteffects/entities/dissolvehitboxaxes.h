// Where a dissolving body's sparks start on one hitbox: the box's centre in
// the world and two half-axes across it as the view sees it, each at least 5
// inches long.
#pragma once

#include "ostrum1/mathlib/vector.h"

class Matrix3x4;

struct DissolveHitboxFace
{
	Vector m_vecCenter;
	Vector m_vecHalfAxisA;
	Vector m_vecHalfAxisB;
};

// The box from mins to maxs in the bone's space, placed by boneToWorld, seen
// from viewOrigin. The bone axis most facing the view is the depth; the other
// two, freed of their share along the line of sight, give the half-axes,
// widened by the depth's extent on screen.
DissolveHitboxFace DissolveHitboxFaceFor(const Matrix3x4 &boneToWorld, const Vector &mins, const Vector &maxs,
										 const Vector &viewOrigin);
