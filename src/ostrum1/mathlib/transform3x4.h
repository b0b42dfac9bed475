// Carrying points, directions and boxes through a Matrix3x4 and back. In and out
// may not be the same vector. The point and rotation transforms also take the
// matrix as a plain array of 12 floats, row after row.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"

// R * in + t. (The point transforms are inline: callers that read one
// coordinate of the result pay for that one only.)
inline void TransformPoint(const Vector &in, const float *pMatrix, Vector &out)
{
	for (int i = 0; i < 3; ++i)
		out[i] = pMatrix[i * 4] * in.x + pMatrix[i * 4 + 1] * in.y + pMatrix[i * 4 + 2] * in.z + pMatrix[i * 4 + 3];
}
inline void TransformPoint(const Vector &in, const Matrix3x4 &m, Vector &out)
{
	TransformPoint(in, m.Base(), out);
}
// R^T * (in - t).
inline void InverseTransformPoint(const Vector &in, const float *pMatrix, Vector &out)
{
	const Vector local(in.x - pMatrix[3], in.y - pMatrix[7], in.z - pMatrix[11]);
	for (int i = 0; i < 3; ++i)
		out[i] = local.x * pMatrix[i] + local.y * pMatrix[4 + i] + local.z * pMatrix[8 + i];
}
inline void InverseTransformPoint(const Vector &in, const Matrix3x4 &m, Vector &out)
{
	InverseTransformPoint(in, m.Base(), out);
}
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
