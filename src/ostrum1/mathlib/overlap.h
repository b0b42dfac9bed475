// Overlap predicates between points, boxes, spheres and cones. Where touching
// counts is part of each test's contract.
#pragma once

#include "ostrum1/mathlib/vector.h"

// The faces belong to the box.
bool IsPointInBox(const Vector &point, const Vector &mins, const Vector &maxs);
// Touching included.
bool IsBoxIntersectingBox(const Vector &mins1, const Vector &maxs1, const Vector &mins2, const Vector &maxs2);
bool IsBoxIntersectingBoxExtents(const Vector &center1, const Vector &half1, const Vector &center2,
								 const Vector &half2);
bool IsSphereIntersectingSphere(const Vector &center1, float radius1, const Vector &center2, float radius2);
// Strict: a sphere that only touches the box does not intersect it.
bool IsBoxIntersectingSphere(const Vector &mins, const Vector &maxs, const Vector &center, float radius);
// The same with touching included.
bool IsSphereTouchingBox(const Vector &center, float radius, const Vector &mins, const Vector &maxs);
bool IsBoxIntersectingSphereExtents(const Vector &boxCenter, const Vector &half, const Vector &center, float radius);
// The 2D form of IsBoxIntersectingSphere, strict.
bool IsCircleIntersectingRectangle(const Vector2D &mins, const Vector2D &maxs, const Vector2D &center, float radius);
// Within the cone's half-angle (given as its cosine) and its length along the axis.
bool IsPointInCone(const Vector &point, const Vector &apex, const Vector &axis, float cosHalfAngle, float length);
