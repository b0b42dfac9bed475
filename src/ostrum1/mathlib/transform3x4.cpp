#include "ostrum1/mathlib/transform3x4.h"

#include <cmath>

namespace
{
// Element (row, column) of a matrix given as 12 floats.
float At(const float *pMatrix, int row, int column)
{
	return pMatrix[row * 4 + column];
}

// The bounds of a box whose centre lands at center and whose extent is carried by
// the absolute rotation (transposed when bTransposed).
void BoundsFromCenterExtent(const float *pMatrix, bool bTransposed, const Vector &center, const Vector &extent,
							Vector &outMins, Vector &outMaxs)
{
	Vector worldExtent;
	for (int i = 0; i < 3; ++i)
	{
		float sum = 0.0f;
		for (int j = 0; j < 3; ++j)
			sum += std::fabs((bTransposed ? At(pMatrix, j, i) : At(pMatrix, i, j)) * extent[j]);
		worldExtent[i] = sum;
	}
	outMins = center - worldExtent;
	outMaxs = center + worldExtent;
}

Vector BoxCenter(const Vector &mins, const Vector &maxs)
{
	return (mins + maxs) * 0.5f;
}
} // namespace

void RotateVector(const Vector &in, const float *pMatrix, Vector &out)
{
	for (int i = 0; i < 3; ++i)
		out[i] = At(pMatrix, i, 0) * in.x + At(pMatrix, i, 1) * in.y + At(pMatrix, i, 2) * in.z;
}

void RotateVector(const Vector &in, const Matrix3x4 &m, Vector &out)
{
	RotateVector(in, m.Base(), out);
}

void InverseRotateVector(const Vector &in, const float *pMatrix, Vector &out)
{
	for (int i = 0; i < 3; ++i)
		out[i] = in.x * At(pMatrix, 0, i) + in.y * At(pMatrix, 1, i) + in.z * At(pMatrix, 2, i);
}

void InverseRotateVector(const Vector &in, const Matrix3x4 &m, Vector &out)
{
	InverseRotateVector(in, m.Base(), out);
}

void TransformPointAndDirection(const Vector &point, const Vector &direction, const Matrix3x4 &m, Vector &outPoint,
								Vector &outDirection)
{
	TransformPoint(point, m, outPoint);
	RotateVector(direction, m, outDirection);
}

// Row by row, in the order of TransformPoint and BoundsFromCenterExtent (an
// extent sum starts from its first term, as 0 + |x| is |x|), without their calls.
void TransformBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs)
{
	const Vector center = BoxCenter(mins, maxs);
	const Vector extent = maxs - center;
	const float *pMatrix = m.Base();
	float worldCenter[3], worldExtent[3];
	for (int i = 0; i < 3; ++i)
	{
		const float *pRow = pMatrix + i * 4;
		worldCenter[i] = pRow[0] * center.x + pRow[1] * center.y + pRow[2] * center.z + pRow[3];
		worldExtent[i] = std::fabs(pRow[0] * extent.x) + std::fabs(pRow[1] * extent.y) + std::fabs(pRow[2] * extent.z);
	}
	for (int i = 0; i < 3; ++i)
	{
		outMins[i] = worldCenter[i] - worldExtent[i];
		outMaxs[i] = worldCenter[i] + worldExtent[i];
	}
}

void InverseTransformBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins,
						 Vector &outMaxs)
{
	const Vector center = BoxCenter(mins, maxs);
	Vector localCenter;
	InverseTransformPoint(center, m, localCenter);
	BoundsFromCenterExtent(m.Base(), true, localCenter, maxs - center, outMins, outMaxs);
}

void RotateBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs)
{
	const Vector center = BoxCenter(mins, maxs);
	Vector rotatedCenter;
	RotateVector(center, m, rotatedCenter);
	BoundsFromCenterExtent(m.Base(), false, rotatedCenter, maxs - center, outMins, outMaxs);
}

void InverseRotateBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs)
{
	const Vector center = BoxCenter(mins, maxs);
	Vector rotatedCenter;
	InverseRotateVector(center, m, rotatedCenter);
	BoundsFromCenterExtent(m.Base(), true, rotatedCenter, maxs - center, outMins, outMaxs);
}
