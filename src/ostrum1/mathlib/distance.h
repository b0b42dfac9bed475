// Closest points and distances: a point to a line, a segment or a box, and the
// closest points of two lines. The 2D forms read x and y only and follow the same
// rules. A parameter t is the fraction of the way from a to b.
#pragma once

#include "ostrum1/mathlib/vector.h"

// t of the point of the line a-b closest to point; 0 when the line is shorter
// than the 0.00001 threshold on its squared length. direction becomes b - a.
float LineParameterOfClosestPoint(const Vector &point, const Vector &a, const Vector &b, Vector &direction);
void ClosestPointOnLine(const Vector &point, const Vector &a, const Vector &b, Vector &closest, float *pT = nullptr);
float DistanceToLine(const Vector &point, const Vector &a, const Vector &b, float *pT = nullptr);
float DistanceSqrToLine(const Vector &point, const Vector &a, const Vector &b, float *pT = nullptr);
// The same with t clamped to [0, 1].
void ClosestPointOnSegment(const Vector &point, const Vector &a, const Vector &b, Vector &closest, float *pT = nullptr);
float DistanceToSegment(const Vector &point, const Vector &a, const Vector &b, float *pT = nullptr);
float DistanceSqrToSegment(const Vector &point, const Vector &a, const Vector &b, float *pT = nullptr);

float LineParameterOfClosestPoint2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &direction);
void ClosestPointOnLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &closest,
						  float *pT = nullptr);
float DistanceToLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT = nullptr);
float DistanceSqrToLine2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT = nullptr);
void ClosestPointOnSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, Vector2D &closest,
							 float *pT = nullptr);
float DistanceToSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT = nullptr);
float DistanceSqrToSegment2D(const Vector2D &point, const Vector2D &a, const Vector2D &b, float *pT = nullptr);

// The closest points pa and pb of the infinite lines p1-p2 and p3-p4, with their
// parameters. False, writing nothing, for a degenerate or parallel pair.
bool ClosestPointsBetweenLines(const Vector &p1, const Vector &p2, const Vector &p3, const Vector &p4, Vector &pa,
							   Vector &pb, float &mua, float &mub);

// 0 inside the box.
float DistanceSqrToBox(const Vector &mins, const Vector &maxs, const Vector &point);
// The point clamped to the box, axis by axis.
void ClosestPointInBox(const Vector &mins, const Vector &maxs, const Vector &point, Vector &out);

// |a.z - b.z| + |a.y - b.y| + |a.x - b.x|, summed in double precision.
float VectorManhattanDistance(const Vector &a, const Vector &b);
