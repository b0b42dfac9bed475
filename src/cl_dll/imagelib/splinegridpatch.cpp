/*
 * Evaluates a bicubic spline surface over a grid of control points. SetupQuery turns a grid
 * position into sixteen point indices plus weights and slopes per axis, and the const getters then
 * sum points or channel values with them, so several getters can share one query. Size and tension
 * must be set before SetupQuery, since a later change has no effect on weights already computed.
 * Point and channel arrays are read when a getter runs and must still be alive then.
 */
#include "cl_dll/imagelib/splinegridpatch.h"

#include "ostrum1/mathlib/matrix4x4.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vector4d.h"
#include "ostrum1/mathlib/vectormath.h"

namespace
{
// Rows for the powers x cubed, x squared, x and 1 of the cardinal spline of tension t.
Matrix4x4 SplineBasis(float t)
{
	// For any tension the weights add up to 1 and are (0, 1, 0, 0) at x = 0 and (0, 0, 1, 0) at x
	// = 1. With t = 1 and x = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
	return Matrix4x4(-0.5f * t, 1.5f * t, -1.5f * t, 0.5f * t,	   //
					 t, -2.5f * t, 2.0f * t, -0.5f * t,			   //
					 -0.5f * t, t - 1.0f, 1.0f - 0.5f * t, 0.0f, //
					 0.0f, 1.0f, 0.0f, 0.0f);
}

// The row vector of powers times the basis.
std::array<float, 4> PowersTimesBasis(const Matrix4x4 &basis, const Vector4D &powers)
{
	Vector4D out;
	Matrix4x4TransformVector4Transposed(basis, powers, out);
	return {out.x, out.y, out.z, out.w};
}

// The four point weights at fraction x, and their derivatives along the axis.
std::array<float, 4> SplineAxisWeights(const Matrix4x4 &basis, float x)
{
	return PowersTimesBasis(basis, Vector4D(x * x * x, x * x, x, 1.0f));
}

std::array<float, 4> SplineAxisSlopes(const Matrix4x4 &basis, float x)
{
	// The derivatives of the powers, so the same basis yields slopes.
	return PowersTimesBasis(basis, Vector4D(3.0f * x * x, 2.0f * x, 1.0f, 0.0f));
}

// The cell of a position along an axis of nCount points and the fraction within it.
void SplitGridPosition(float position, int nCount, int &cell, float &fraction)
{
	cell = static_cast<int>(position);
	fraction = position - static_cast<float>(cell);
	if (cell >= nCount)
	{
		cell = nCount - 1;
		fraction = 1.0f;
	}
	// Must follow the upper clamp, which gives cell -1 on an axis without points.
	if (cell < 0)
	{
		cell = 0;
		fraction = 0.0f;
	}
}
} // namespace

void CSplineGridPatch::Init(int nWidth, int nHeight)
{
	m_nWidth = nWidth;
	m_nHeight = nHeight;
	m_flTension = 1.0f;
}

void CSplineGridPatch::SetChannelData(int nChannel, float *pValues)
{
	if (nChannel >= 0 && nChannel < MAX_SPLINE_CHANNELS)
		m_pChannels[nChannel] = pValues;
}

// With five points, cell 0 gives 0, 0, 1, 2; cell 3 gives 2, 3, 4, 4; cell 4 gives 3, 4, 4, 4.
std::array<int, 4> CSplineGridPatch::GetNeighbourIndices(int nCount, int nIndex)
{
	if (nIndex == 0)
	{
		// An axis of a single point repeats it.
		const int second = nCount < 2 ? 0 : 1;
		return {0, 0, second, nCount < 3 ? second : 2};
	}
	const int third = nIndex < nCount - 1 ? nIndex + 1 : nIndex;
	const int fourth = nIndex < nCount - 2 ? nIndex + 2 : (nIndex == nCount - 2 ? nIndex + 1 : nIndex);
	return {nIndex - 1, nIndex, third, fourth};
}

void CSplineGridPatch::SetupQuery(float u, float v)
{
	SplitGridPosition(u, m_nWidth, m_nColumn, m_flU);
	SplitGridPosition(v, m_nHeight, m_nRow, m_flV);

	const std::array<int, 4> columns = GetNeighbourIndices(m_nWidth, m_nColumn);
	const std::array<int, 4> rows = GetNeighbourIndices(m_nHeight, m_nRow);
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j)
			m_nNeighbours[4 * i + j] = rows[j] * m_nWidth + columns[i];

	const Matrix4x4 basis = SplineBasis(m_flTension);
	m_flColumnWeights = SplineAxisWeights(basis, m_flU);
	m_flRowWeights = SplineAxisWeights(basis, m_flV);
	m_flColumnSlopes = SplineAxisSlopes(basis, m_flU);
	m_flRowSlopes = SplineAxisSlopes(basis, m_flV);
}

bool CSplineGridPatch::HasPoints() const
{
	return m_nWidth > 0 && m_nHeight > 0;
}

template <class Value>
float CSplineGridPatch::WeightedSum(const std::array<float, 4> &columns, const std::array<float, 4> &rows,
									Value value) const
{
	float sum = 0.0f;
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j)
			sum += columns[i] * rows[j] * value(m_nNeighbours[4 * i + j]);
	return sum;
}

void CSplineGridPatch::GetPointAndNormal(Vector &point, Vector &normal) const
{
	// Cleared first so that the early return leaves defined results.
	point.Init(0.0f, 0.0f, 0.0f);
	normal.Init(0.0f, 0.0f, 0.0f);
	if (!HasPoints() || !m_ppControlPoints)
		return;

	Vector tangentU, tangentV;
	for (int axis = 0; axis < 3; ++axis)
	{
		auto coordinate = [this, axis](int index) { return (*m_ppControlPoints[index])[axis]; };
		point[axis] = WeightedSum(m_flColumnWeights, m_flRowWeights, coordinate);
		// A tangent takes slopes along its own axis and plain weights along the other.
		tangentU[axis] = WeightedSum(m_flColumnSlopes, m_flRowWeights, coordinate);
		tangentV[axis] = WeightedSum(m_flColumnWeights, m_flRowSlopes, coordinate);
	}
	// The order sets the side: columns along +x and rows along +y give a normal along +z.
	CrossProduct(tangentU, tangentV, normal);
	VectorNormalize(normal);
}

float CSplineGridPatch::GetChannelValue(int nChannel) const
{
	// Needs the grid size but no control points; the range test must precede the array access.
	if (nChannel < 0 || nChannel >= MAX_SPLINE_CHANNELS || !m_pChannels[nChannel] || !HasPoints())
		return 0.0f;
	const float *pValues = m_pChannels[nChannel];
	return WeightedSum(m_flColumnWeights, m_flRowWeights, [pValues](int index) { return pValues[index]; });
}
