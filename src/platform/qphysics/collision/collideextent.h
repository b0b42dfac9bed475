// CollideExtent: the point of a collision model placed in the world that lies
// farthest along a direction, found from the support points of its pieces'
// exact Bullet shapes.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CPhysCollide;

// The model is placed at the origin (inches) with the angles; the direction
// need not be of unit length. A null model, or a zero or non-finite direction,
// answers the origin.
Vector CollideExtent(const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
					 const Vector &direction);
