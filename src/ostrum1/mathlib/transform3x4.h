// Carrying points, directions and boxes through a Matrix3x4 and back. In and out
// may not be the same vector. The point and rotation transforms also take the
// matrix as a plain array of 12 floats, row after row.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"

// R * in + t.
void TransformPoint(const Vector &in, const Matrix3x4 &m, Vector &out);
void TransformPoint(const Vector &in, const float *pMatrix, Vector &out);
// R^T * (in - t).
void InverseTransformPoint(const Vector &in, const Matrix3x4 &m, Vector &out);
void InverseTransformPoint(const Vector &in, const float *pMatrix, Vector &out);
// R * in.
void RotateVector(const Vector &in, const Matrix3x4 &m, Vector &out);
void RotateVector(const Vector &in, const float *pMatrix, Vector &out);
// R^T * in.
void InverseRotateVector(const Vector &in, const Matrix3x4 &m, Vector &out);
void InverseRotateVector(const Vector &in, const float *pMatrix, Vector &out);

void TransformPointAndDirection(const Vector &point, const Vector &direction, const Matrix3x4 &m, Vector &outPoint,
								Vector &outDirection);

// The axis-aligned bounds of a box carried through the transform (or its inverse,
// or the rotation alone).
void TransformBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs);
void InverseTransformBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins,
						 Vector &outMaxs);
void RotateBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs);
void InverseRotateBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs);
