// CSplineGridPatch: a smooth surface through a rectangular grid of control points,
// a bicubic interpolating spline over the 4 x 4 neighbourhood of the queried cell.
// A query gives the surface point, its unit normal and the interpolated values of
// up to four extra per-point channels.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <array>

class CSplineGridPatch
{
public:
	static constexpr int MAX_SPLINE_CHANNELS = 4;

	// Width and height (control points across and down); resets the tension to 1.
	void Init(int nWidth, int nHeight);
	// 1 passes through every control point (Catmull-Rom).
	void SetTension(float flTension) { m_flTension = flTension; }
	// Point (column c, row r) at index r * width + c; the caller keeps the array.
	void SetControlPoints(Vector **ppControlPoints) { m_ppControlPoints = ppControlPoints; }
	// Channel 0-3: one float per control point, indexed like the points; other
	// channel numbers are ignored.
	void SetChannelData(int nChannel, float *pValues);

	// Prepares a query at grid position (u, v): the cell is the truncated position
	// (the last cell, fraction 1, at or past the far edge; the first cell,
	// fraction 0, at or before -1).
	void SetupQuery(float u, float v);
	// The surface point and unit normal (the u tangent crossed with the v tangent)
	// of the prepared query; both zero on a patch without points, the normal zero
	// past the far edge (fraction 1 of the last cell), where the tangent vanishes.
	void GetPointAndNormal(Vector &point, Vector &normal) const;
	// The channel's value at the prepared query; 0 for a channel without data.
	float GetChannelValue(int nChannel) const;

	// The four point indices along an axis of nCount points that the spline of
	// cell nIndex uses, repeated at the edges.
	static std::array<int, 4> GetNeighbourIndices(int nCount, int nIndex);

private:
	// Whether the grid has points to evaluate.
	bool HasPoints() const;
	// The sum over the neighbourhood of column weight i, row weight j and the
	// value at point (i, j).
	template <class Value>
	float WeightedSum(const std::array<float, 4> &columns, const std::array<float, 4> &rows, Value value) const;

	int m_nColumn = 0;
	int m_nRow = 0;
	float m_flU = 0.0f;
	float m_flV = 0.0f;
	int m_nWidth = 0;
	int m_nHeight = 0;
	Vector **m_ppControlPoints = nullptr;
	std::array<float *, MAX_SPLINE_CHANNELS> m_pChannels = {};
	// Grid indices of the neighbourhood, entry 4 i + j for column i, row j.
	std::array<int, 16> m_nNeighbours = {};
	std::array<float, 4> m_flColumnWeights = {};
	std::array<float, 4> m_flRowWeights = {};
	std::array<float, 4> m_flColumnSlopes = {};
	std::array<float, 4> m_flRowSlopes = {};
	float m_flTension = 1.0f;
};
