// The spline patch through a grid of control points: it passes through them, its
// normal on a flat grid is the plane's, and its edges repeat the border points.
#include "cl_dll/imagelib/splinegridpatch.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace splinepatchtest
{
// A grid of width x height points at (4 c, 3 r, height of (c, r)), with one
// channel holding 10 c + r.
struct CGrid
{
	template <class Height> CGrid(int nWidth, int nHeight, Height height)
	{
		for (int r = 0; r < nHeight; ++r)
			for (int c = 0; c < nWidth; ++c)
			{
				m_Points.emplace_back(4.0f * c, 3.0f * r, height(c, r));
				m_Channel.push_back(10.0f * c + r);
			}
		for (Vector &point : m_Points)
			m_pPoints.push_back(&point);
		m_Patch.Init(nWidth, nHeight);
		m_Patch.SetControlPoints(m_pPoints.data());
		m_Patch.SetChannelData(0, m_Channel.data());
	}

	std::vector<Vector> m_Points;
	std::vector<Vector *> m_pPoints;
	std::vector<float> m_Channel;
	CSplineGridPatch m_Patch;
};

float Bumpy(int c, int r)
{
	static const float s_Heights[] = {0.0f, 5.0f, -2.0f, 7.0f, 1.0f};
	return s_Heights[(c * 3 + r) % 5];
}

TEST(SplineGridPatch, PassesThroughEachControlPoint)
{
	CGrid grid(5, 4, Bumpy);
	struct Case
	{
		float u, v;
		int c, r;
	};
	// Inner points, border points, and u or v at the far edge (the last cell, fraction 1).
	const Case cases[] = {{0, 0, 0, 0}, {2, 1, 2, 1}, {3, 2, 3, 2}, {1, 3, 1, 3}, {4, 0, 4, 0},
						  {5, 2, 4, 2}, {7.5f, 9, 4, 3}, {2, 4, 2, 3}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
		grid.m_Patch.SetupQuery(c.u, c.v);
		Vector point, normal;
		grid.m_Patch.GetPointAndNormal(point, normal);
		const Vector &expected = grid.m_Points[c.r * 5 + c.c];
		EXPECT_NEAR(point.x, expected.x, 1e-4f);
		EXPECT_NEAR(point.y, expected.y, 1e-4f);
		EXPECT_NEAR(point.z, expected.z, 1e-4f);
		EXPECT_NEAR(grid.m_Patch.GetChannelValue(0), 10.0f * c.c + c.r, 1e-4f);
		// Past the last point the cell's far tangent vanishes and so does the normal.
		const bool bPastTheEdge = c.u >= 5 || c.v >= 4;
		EXPECT_NEAR(normal.Length(), bPastTheEdge ? 0.0f : 1.0f, 1e-4f);
	}
}

TEST(SplineGridPatch, AFlatGridHasTheUpNormalEverywhere)
{
	CGrid grid(4, 4, [](int, int) { return 0.0f; });
	for (float u : {0.0f, 0.25f, 1.5f, 2.9f, 3.0f})
		for (float v : {0.0f, 0.5f, 1.75f, 3.0f})
		{
			SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
			grid.m_Patch.SetupQuery(u, v);
			Vector point, normal;
			grid.m_Patch.GetPointAndNormal(point, normal);
			EXPECT_NEAR(point.z, 0.0f, 1e-5f);
			EXPECT_NEAR(normal.x, 0.0f, 1e-5f);
			EXPECT_NEAR(normal.y, 0.0f, 1e-5f);
			EXPECT_NEAR(normal.z, 1.0f, 1e-5f);
		}
}

TEST(SplineGridPatch, BetweenPointsOfALineItStaysOnTheLine)
{
	// Evenly spaced points on a straight line: the spline reproduces it.
	CGrid grid(5, 4, [](int c, int) { return 2.0f * c; });
	grid.m_Patch.SetupQuery(1.25f, 1.5f);
	Vector point, normal;
	grid.m_Patch.GetPointAndNormal(point, normal);
	EXPECT_NEAR(point.x, 5.0f, 1e-4f);
	EXPECT_NEAR(point.y, 4.5f, 1e-4f);
	EXPECT_NEAR(point.z, 2.5f, 1e-4f);
	EXPECT_NEAR(grid.m_Patch.GetChannelValue(0), 14.0f, 1e-4f);
}

TEST(SplineGridPatch, NeighboursRepeatTheBorderPoints)
{
	struct Case
	{
		int nCount, nIndex;
		std::array<int, 4> expected;
	};
	const Case cases[] = {
		{2, 0, {0, 0, 1, 1}}, {2, 1, {0, 1, 1, 1}}, {5, 0, {0, 0, 1, 2}}, {5, 2, {1, 2, 3, 4}},
		{5, 3, {2, 3, 4, 4}}, {5, 4, {3, 4, 4, 4}}, {1, 0, {0, 0, 0, 0}}, {3, 0, {0, 0, 1, 2}},
	};
	for (const Case &c : cases)
		EXPECT_EQ(CSplineGridPatch::GetNeighbourIndices(c.nCount, c.nIndex), c.expected)
			<< c.nCount << " points, cell " << c.nIndex;
}

TEST(SplineGridPatch, ASinglePointOrNoPointsStaysInsideTheGrid)
{
	CGrid single(1, 1, [](int, int) { return 6.0f; });
	single.m_Patch.SetupQuery(0.5f, 3.0f);
	Vector point, normal;
	single.m_Patch.GetPointAndNormal(point, normal);
	EXPECT_NEAR(point.z, 6.0f, 1e-5f);
	EXPECT_NEAR(single.m_Patch.GetChannelValue(0), 0.0f, 1e-5f);

	CSplineGridPatch empty;
	empty.SetupQuery(2.0f, 2.0f);
	empty.GetPointAndNormal(point, normal);
	EXPECT_EQ(point, Vector(0, 0, 0));
	EXPECT_EQ(empty.GetChannelValue(0), 0.0f);
	EXPECT_EQ(empty.GetChannelValue(7), 0.0f);
}
} // namespace splinepatchtest
