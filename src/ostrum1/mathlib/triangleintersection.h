// Rays against triangles, barycentric and bilinear coordinates, the crossing of
// two rays, a point's coordinates in a quad and the box-triangle overlap.
#pragma once

#include "ostrum1/mathlib/planes.h"
#include "ostrum1/mathlib/tracerecords.h"

// The swept box's reach along the ray as a fraction of its delta, plus 0.001
// (0.001 alone for a line).
float ComputeBoxOffset(const raydesc_t &ray);

// The fraction at which the ray meets the triangle (a, b, c), clamped to [0, 1],
// or -1 for a miss. A one-sided test misses the back face.
float IntersectRayWithTriangle(const raydesc_t &ray, const Vector &a, const Vector &b, const Vector &c, bool bOneSided);
// u and v of the point where the ray's line meets the triangle's plane, without
// range tests on them; false when the ray is parallel or, with pT, when t lies
// outside [-box offset, 1 + box offset].
bool ComputeTriangleBarycentric(const raydesc_t &ray, const Vector &a, const Vector &b, const Vector &c, float &u,
								float &v, float *pT);

// Where the plane crosses the edges of the triangle at corner a with edge vectors
// eu and ev, as (u, v) pairs; returns how many (0, 1 or 2) are valid.
int IntersectTriangleEdgesWithPlane(const Vector &a, const Vector &eu, const Vector &ev, const PlaneEquation &plane,
									Vector2D pairs[2]);

// a + u * (b - a) + v * (c - a).
void PointFromBarycentric(const Vector &a, const Vector &b, const Vector &c, float u, float v, Vector &out);
void PointFromBarycentric(const Vector2D &a, const Vector2D &b, const Vector2D &c, float u, float v, Vector2D &out);
// The bilinear point of the quad p0 p1 p2 p3: u along p0 -> p1, v along p0 -> p3.
void BilinearQuadPoint(const Vector &p0, const Vector &p1, const Vector &p2, const Vector &p3, const Vector2D &uv,
					   Vector &out);
void BilinearQuadPoint(const Vector2D &p0, const Vector2D &p1, const Vector2D &p2, const Vector2D &p3,
					   const Vector2D &uv, Vector2D &out);

// Distances along the normalised deltas to the closest points of the two lines;
// true only when those points are exactly equal. Parallel lines give 0 and false.
bool IsRayIntersectingRay(const Vector &start0, const Vector &delta0, const Vector &start1, const Vector &delta1,
						  float &t0, float &t1);

// The (u, v) of point within the quad A B C D (corners in order, u along A -> B,
// v along A -> D). Returns 1 when both lie in [0, 1], 0 when not, 2 when the
// bilinear equation has no solution (uv then (-99999, -99999)).
int QuadCoordinatesOfPoint(const Vector &A, const Vector &B, const Vector &C, const Vector &D, const Vector &point,
						   Vector2D &uv);

// Separating-axis overlap of a box (centre, half extents, widened by tolerance)
// and a triangle lying in plane.
bool IsBoxIntersectingTriangle(const Vector &center, const Vector &half, const Vector &a, const Vector &b,
							   const Vector &c, const ClipPlane &plane, float tolerance);
