// Oriented boxes (box-space mins and maxs placed by an origin and angles, or by a
// box-to-world Matrix3x4): overlap by separating axes, and line and swept-box
// traces that fill a trace result.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/tracerecords.h"

// Box-centred coordinates to world, and world to box-centred coordinates.
void BoxToWorldAtCenter(const Vector &mins, const Vector &maxs, Matrix3x4 &out, const Vector &origin,
						const QAngle &angles);
void WorldToBoxAtCenter(const Vector &mins, const Vector &maxs, Matrix3x4 &out, const Vector &origin,
						const QAngle &angles);

// The 15-axis separating test of two boxes measured from their centres (box 1 the
// reference). True with the separating axis in world space when one exists. The
// tolerance must not be negative.
bool FindSeparatingAxis(Vector &axis, const Vector &half2, const Vector &half1, const Matrix3x4 &worldToBox1,
						const Matrix3x4 &box2ToWorld, float tolerance);
bool ComputeSeparatingAxis(const Vector &origin1, const QAngle &angles1, const Vector &mins1, const Vector &maxs1,
						   const Vector &origin2, const QAngle &angles2, const Vector &mins2, const Vector &maxs2,
						   float tolerance, Vector &axis);
// Touching counts as intersecting.
bool IsOBBIntersectingOBB(const Vector &origin1, const QAngle &angles1, const Vector &mins1, const Vector &maxs1,
						  const Vector &origin2, const QAngle &angles2, const Vector &mins2, const Vector &maxs2,
						  float tolerance);

bool IsRayIntersectingOBB(const raydesc_t &ray, const Vector &origin, const QAngle &angles, const Vector &mins,
						  const Vector &maxs);

// A line against the box in m's frame; false when it misses.
bool IntersectRayWithOBB(const Vector &start, const Vector &delta, const Matrix3x4 &m, const Vector &mins,
						 const Vector &maxs, float tolerance, traceresult_t &trace);
bool IntersectRayWithOBBAngles(const Vector &start, const Vector &delta, const Vector &origin, const QAngle &angles,
							   const Vector &mins, const Vector &maxs, float tolerance, traceresult_t &trace);
// A line or a swept box against the box in m's frame.
bool IntersectRayDescWithOBB(const raydesc_t &ray, const Matrix3x4 &m, const Vector &mins, const Vector &maxs,
							 float tolerance, traceresult_t &trace);
bool IntersectRayDescWithOBBAngles(const raydesc_t &ray, const Vector &origin, const QAngle &angles,
								   const Vector &mins, const Vector &maxs, float tolerance, traceresult_t &trace);

// The nine rotation elements' absolute values (the translation is not written).
void AbsMatrix3x3(const Matrix3x4 &in, Matrix3x4 &out);
// Row or column i of the rotation dotted with v.
float MatrixRowDotProduct(const Matrix3x4 &m, int i, const Vector &v);
float MatrixColumnDotProduct(const Matrix3x4 &m, int i, const Vector &v);
// The least and greatest direction . x over the box's corners.
void ProjectBoxOntoAxis(const Vector &direction, const Vector &mins, const Vector &maxs, float &lo, float &hi);
// The same over the two components axis1 and axis2 of the direction (the third
// being zero).
void ProjectBoxOntoAxisPair(const Vector &direction, const Vector &mins, const Vector &maxs, int axis1, int axis2,
							float &lo, float &hi);
