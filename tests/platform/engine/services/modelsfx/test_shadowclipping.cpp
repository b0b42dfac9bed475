// A shadow's triangles cut by its extra clip planes: a plane the quad lies
// wholly on the near side of keeps it; one through it keeps the near part, its
// texture coordinates and colours carried along the cut edges; one with the
// quad beyond it, or two facing each other, leave nothing.
#include "engine/services/shadowclipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace shadowclippingtest
{
// The quad from (0, 0) to (10, 20) on the floor as two triangles, texture
// coordinates from 0 to 1 across it, alpha 0 at x = 0 to 1 at x = 10.
std::vector<DrawVertex_t> FloorQuad()
{
	const float flCorners[6][2] = {{0, 0}, {10, 0}, {10, 20}, {0, 0}, {10, 20}, {0, 20}};
	std::vector<DrawVertex_t> vertices(6);
	for (int i = 0; i < 6; ++i)
	{
		vertices[i].m_flPosition[0] = flCorners[i][0];
		vertices[i].m_flPosition[1] = flCorners[i][1];
		vertices[i].m_flTexCoord[0] = flCorners[i][0] / 10;
		vertices[i].m_flTexCoord[1] = flCorners[i][1] / 20;
		vertices[i].m_flColour[3] = flCorners[i][0] / 10;
	}
	return vertices;
}

float Area(const std::vector<DrawVertex_t> &triangles)
{
	float flArea = 0.0f;
	for (size_t i = 0; i + 3 <= triangles.size(); i += 3)
	{
		const float *a = triangles[i].m_flPosition, *b = triangles[i + 1].m_flPosition,
					*c = triangles[i + 2].m_flPosition;
		flArea += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
	}
	return flArea;
}

TEST(ShadowClippingTest, PlanesCutAwayWhatLiesPastThem)
{
	const struct
	{
		const char *m_pszWhat;
		std::vector<ShadowCutPlane_t> m_Planes;
		float m_flArea;
		// The largest x kept.
		float m_flMaxX;
	} cases[] = {
		{"no plane", {}, 200, 10},
		{"a plane past the quad", {{Vector(1, 0, 0), 12}}, 200, 10},
		{"a plane through the middle", {{Vector(1, 0, 0), 4}}, 80, 4},
		{"a plane before the quad", {{Vector(1, 0, 0), -1}}, 0, 0},
		{"two planes facing each other", {{Vector(1, 0, 0), 4}, {Vector(-1, 0, 0), -6}}, 0, 0},
		{"a slanted plane", {{Vector(0, 0.6f, 0.8f), 6}}, 100, 10},
	};
	for (const auto &test : cases)
	{
		std::vector<DrawVertex_t> triangles = FloorQuad();
		ClipShadowTriangles(test.m_Planes, triangles);
		EXPECT_EQ(triangles.size() % 3, 0u) << test.m_pszWhat;
		EXPECT_NEAR(Area(triangles), test.m_flArea, 1e-3f) << test.m_pszWhat;
		for (const DrawVertex_t &vertex : triangles)
		{
			EXPECT_LE(vertex.m_flPosition[0], test.m_flMaxX + 1e-4f) << test.m_pszWhat;
			for (const ShadowCutPlane_t &plane : test.m_Planes)
				EXPECT_LE(plane.m_vecNormal.x * vertex.m_flPosition[0] + plane.m_vecNormal.y * vertex.m_flPosition[1],
						  plane.m_flDistance + 1e-4f)
					<< test.m_pszWhat;
			// What the quad had at the point.
			EXPECT_NEAR(vertex.m_flTexCoord[0], vertex.m_flPosition[0] / 10, 1e-5f) << test.m_pszWhat;
			EXPECT_NEAR(vertex.m_flTexCoord[1], vertex.m_flPosition[1] / 20, 1e-5f) << test.m_pszWhat;
			EXPECT_NEAR(vertex.m_flColour[3], vertex.m_flPosition[0] / 10, 1e-5f) << test.m_pszWhat;
		}
	}
}
} // namespace shadowclippingtest
