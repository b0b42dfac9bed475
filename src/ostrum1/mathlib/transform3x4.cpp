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

// The three rows side by side, in the order of TransformPoint and
// BoundsFromCenterExtent (an extent sum starts from its first term, as 0 + |x|
// is |x|): each lane does a row's sums, so the bits are those of a row's.
void TransformBox(const Matrix3x4 &m, const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs)
{
	using Float4 = float __attribute__((vector_size(16)));
	using Int4 = int __attribute__((vector_size(16)));
	const Vector center = BoxCenter(mins, maxs);
	const Vector extent = maxs - center;
	const float *pMatrix = m.Base();
	// The matrix's columns (the spare lane is never stored).
	const Float4 column0 = {pMatrix[0], pMatrix[4], pMatrix[8], 0.0f};
	const Float4 column1 = {pMatrix[1], pMatrix[5], pMatrix[9], 0.0f};
	const Float4 column2 = {pMatrix[2], pMatrix[6], pMatrix[10], 0.0f};
	const Float4 column3 = {pMatrix[3], pMatrix[7], pMatrix[11], 0.0f};
	const auto magnitudes = [](Float4 v) { return reinterpret_cast<Float4>(reinterpret_cast<Int4>(v) & 0x7fffffff); };
	const Float4 worldCenter = column0 * center.x + column1 * center.y + column2 * center.z + column3;
	const Float4 worldExtent =
		magnitudes(column0 * extent.x) + magnitudes(column1 * extent.y) + magnitudes(column2 * extent.z);
	const Float4 low = worldCenter - worldExtent;
	const Float4 high = worldCenter + worldExtent;
	outMins = Vector(low[0], low[1], low[2]);
	outMaxs = Vector(high[0], high[1], high[2]);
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
