// Rays and segments against boxes, spheres and planes. A ray is a start and a
// delta (end = start + delta); t is a fraction of the delta.
#pragma once

#include "ostrum1/mathlib/planes.h"
#include "ostrum1/mathlib/tracerecords.h"

// Slab test of the segment against the box grown by tolerance on every side.
bool IsBoxIntersectingRay(const Vector &mins, const Vector &maxs, const Vector &origin, const Vector &delta,
						  float tolerance = 0.0f);
// The same with 1 / delta given by the caller.
bool IsBoxIntersectingRayInvDelta(const Vector &mins, const Vector &maxs, const Vector &origin, const Vector &delta,
								  const Vector &invDelta, float tolerance = 0.0f);
// A swept ray grows the box by its extents; a ray that does not move is tested as
// its own box.
bool IsBoxIntersectingRayDesc(const Vector &mins, const Vector &maxs, const raydesc_t &ray, float tolerance = 0.0f);

// t1 <= t2 where the infinite line crosses the sphere; a tangent line counts. A
// zero delta reports whether the start is inside, with t1 = t2 = 0.
bool IntersectInfiniteRayWithSphere(const Vector &start, const Vector &delta, const Vector &center, float radius,
									float &t1, float &t2);
// The same limited to the segment, t1 and t2 clamped to [0, 1].
bool IntersectRayWithSphere(const Vector &start, const Vector &delta, const Vector &center, float radius, float &t1,
							float &t2);
// Both roots along direction; a grazing line misses.
bool IntersectRayWithSphereRoots(const Vector &center, float radius, const Vector &start, const Vector &direction,
								 float &farRoot, float &nearRoot);
// Does the segment come within radius + tolerance of the center.
bool IsRayIntersectingSphere(const Vector &start, const Vector &delta, const Vector &center, float radius,
							 float tolerance = 0.0f);

// t where the line crosses the plane; 0 (not a miss) for a parallel line.
float IntersectRayWithPlane(const raydesc_t &ray, const ClipPlane &plane);
float IntersectRayWithPlane(const Vector &start, const Vector &delta, const ClipPlane &plane);
float IntersectRayWithPlane(const Vector &start, const Vector &delta, const Vector &normal, float dist);
// The plane sign * x[axis] = dist crossed on the way from start to end (an end
// point, not a delta); 0 when parallel.
float IntersectRayWithAxisPlane(const Vector &start, const Vector &end, int axis, float sign, float dist);
