// Geometry of a projected unit cube: a matrix that maps [0, 1]^3 onto a volume in
// the world (an inverse projection) gives that volume's bounds, enclosing sphere
// and frustum planes. Also the meeting point of three planes.
#pragma once

#include "ostrum1/mathlib/frustum.h"
#include "ostrum1/mathlib/matrix4x4.h"

void BoundsOfProjectedUnitCube(const Matrix4x4 &m, Vector &mins, Vector &maxs);
// Inverts the projection m first; a matrix with no inverse gives empty bounds.
void BoundsFromProjection(const Matrix4x4 &m, Vector &mins, Vector &maxs);
// Extends the bounds by one projected point.
void ExtendBoundsByProjectedPoint(float x, float y, float z, const Matrix4x4 &m, Vector &mins, Vector &maxs);

void SphereOfProjectedFrustum(const Matrix4x4 &m, Vector &center, float &radius);
// Inverts the projection m first; a matrix with no inverse gives the zero sphere.
void SphereFromProjection(const Matrix4x4 &m, Vector &center, float &radius);

// Six planes through projected corners of the unit cube, normals pointing into
// the volume for an orientation-preserving m; plane 4 is the near face z = 0.
void FrustumFromInverseProjection(const Matrix4x4 &m, Frustum &out);

// False, with point untouched, when the planes do not meet in one point.
bool IntersectThreePlanes(const PlaneEquation &p1, const PlaneEquation &p2, const PlaneEquation &p3, Vector &point);
