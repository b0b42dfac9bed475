// The round and curved shapes: a ring only where its box is seen, a spline of
// two points, the quadratic curve, trail quads fading with their nodes, and
// the camera-facing halo and sprite quads.
#include "beamdrawfixture.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/curves.h"

#include <gtest/gtest.h>

namespace
{
using namespace beamdrawtest;

// Calls the curved and camera-facing shape functions directly and reads back the meshes that the
// fixture's context recorded. Geometry is checked through SegmentCentre, the middle of each vertex
// pair, and colours as packed ARGB. The noise table is all zeros and the amplitudes are 0, so
// points can be compared with exact curves. Tests that draw several cases clear the recorded list
// before each one, since OnlyMeshVertices gives -1 unless exactly one mesh was drawn.
TEST_F(BeamDrawTest, RingDrawsOnlyWhenItsBoxIsInTheVisibleSetAndTheView)
{
	struct Case
	{
		bool m_bInVisibleSet;
		bool m_bCulled;
		bool m_bDrawn;
	};
	const Case cases[] = {
		{true, false, true},
		{true, true, false},
		{false, false, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_bInVisibleSet << c.m_bCulled);
		m_Context.m_Drawn.clear();
		// The two answers work against each other: the ring needs a yes from the visible set and a
		// no from the culling test, so either one alone can stop it.
		m_EngineClient.m_bBoxesInVisibleSet = c.m_bInVisibleSet;
		m_EngineClient.m_bBoxesCulled = c.m_bCulled;
		DrawBeamRing(128, m_Noise.data(), nullptr, Sprite(), 0.0f, BEAM_RENDERMODE_ADDITIVE, Vector(100, -50, 0),
					 Vector(0, 100, 0), 2.0f, 0.0f, 0.0f, 0.0f, 10, kWhite);
		EXPECT_EQ(!Drawn().empty(), c.m_bDrawn);
	}
}

TEST_F(BeamDrawTest, RingGoesRoundItsDiameter)
{
	// 10 segments: 31 points round, each after the first giving two vertices.
	DrawBeamRing(128, m_Noise.data(), nullptr, Sprite(), 0.0f, BEAM_RENDERMODE_ADDITIVE, Vector(100, -50, 0),
				 Vector(0, 100, 0), 2.0f, 0.0f, 0.0f, 0.0f, 10, kWhite);
	ASSERT_EQ(OnlyMeshVertices(), 62);
	const DrawnMesh_t &mesh = Drawn()[0];
	// The delta is the diameter, here from y = -50 to y = 50. The centre is therefore (100, 0, 0),
	// and each of the 31 pairs must lie 50 units from it.
	for (int i = 0; i < 31; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_NEAR(SegmentCentre(mesh, i).DistTo(Vector(100, 0, 0)), 50.0f, 1e-2f);
	}
}

TEST_F(BeamDrawTest, SplineOfTwoPointsRepeatsItsEnds)
{
	const Vector points[2] = {Vector(100, 0, 0), Vector(100, 90, 30)};
	DrawBeamSpline(128, m_Noise.data(), Sprite(), nullptr, 0.0f, 0.0f, BEAM_RENDERMODE_ADDITIVE, 2, points, 1.0f, 1.0f,
				   0.0f, 0.0f, 0.0f, 4, 0, kWhite, 0.0f);
	// Segments 1..3 of the one span.
	ASSERT_EQ(OnlyMeshVertices(), 6);
	// Four segments divide the span by 3, and the one at t = 0 is not drawn. That leaves t = 1/3,
	// 2/3 and 1, held in vertex pairs 0, 1 and 2.
	for (int j = 1; j < 4; ++j)
	{
		SCOPED_TRACE(j);
		Vector expected;
		// A Catmull-Rom span needs a neighbour on each side. With only two points, each end stands
		// in for its own missing neighbour.
		CatmullRomSpline(points[0], points[0], points[1], points[1], static_cast<float>(j) / 3.0f, expected);
		EXPECT_NEAR(SegmentCentre(Drawn()[0], j - 1).DistTo(expected), 0.0f, 1e-3f);
	}
	EXPECT_NEAR(SegmentCentre(Drawn()[0], 2).DistTo(points[1]), 0.0f, 1e-3f);
}

TEST_F(BeamDrawTest, SplineDrawsSegmentsForEachSpanAndAHaloAtItsEnd)
{
	const Vector points[3] = {Vector(100, 0, 0), Vector(100, 50, 0), Vector(100, 100, 0)};
	DrawBeamSpline(128, m_Noise.data(), Sprite(), Sprite(), 3.0f, 0.0f, BEAM_RENDERMODE_ADDITIVE, 3, points, 1.0f,
				   1.0f, 0.0f, 0.0f, 0.0f, 5, 0, kWhite, 0.0f);
	ASSERT_EQ(Drawn().size(), 2u);
	// Two spans of 5 - 1 = 4 drawn segments, with two vertices each, make 16.
	EXPECT_EQ(Drawn()[0].m_Vertices.size(), 16u);
	const DrawnMesh_t &halo = Drawn()[1];
	ASSERT_EQ(halo.m_Vertices.size(), 4u);
	// Corners 0 and 2 are diagonal, so their middle is the centre of the halo.
	EXPECT_NEAR(((halo.m_Vertices[0] + halo.m_Vertices[2]) * 0.5f).DistTo(points[2]), 0.0f, 1e-3f);
	// The scale is half a side: 3 gives an edge of 6.
	EXPECT_NEAR(halo.m_Vertices[0].DistTo(halo.m_Vertices[1]), 6.0f, 1e-3f);
}

TEST_F(BeamDrawTest, CollinearQuadraticBeamIsAStraightStripOf16Segments)
{
	// DrawQuadraticStrip takes no sprite or material, so it draws with what is bound here; the
	// mesh's material name is checked below.
	m_Context.Bind(m_Materials.FindMaterial("sprites/quadratic", "ClientEffect textures", true), nullptr);
	DrawQuadraticStrip(Vector(100, 0, 0), Vector(100, 40, 0), Vector(100, 160, 0), 6.0f, Vector(1, 0, 0), 2.25f);
	// 16 segments have 17 cross edges of two vertices each: 34.
	ASSERT_EQ(OnlyMeshVertices(), 34);
	const DrawnMesh_t &mesh = Drawn()[0];
	EXPECT_EQ(mesh.m_Material, "sprites/quadratic");
	for (int i = 0; i < 17; ++i)
	{
		SCOPED_TRACE(i);
		const Vector centre = SegmentCentre(mesh, i);
		EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
		EXPECT_NEAR(centre.z, 0.0f, 1e-3f);
		const float t = static_cast<float>(i) / 16.0f;
		// The quadratic Bezier formula, without its first term because the start has y = 0. At t =
		// 0.5 it gives 20 + 40 = 60, so the points are not evenly spaced although the line is
		// straight.
		EXPECT_NEAR(centre.y, 2.0f * t * (1.0f - t) * 40.0f + t * t * 160.0f, 1e-3f);
		EXPECT_NEAR(mesh.m_Vertices[static_cast<size_t>(2 * i)].DistTo(mesh.m_Vertices[static_cast<size_t>(2 * i + 1)]),
					6.0f, 1e-3f);
		// There are two floats a vertex and two vertices an edge, so 4 * i + 1 is the second
		// coordinate of the edge's first vertex. It starts at 0.25, the fraction of the scroll
		// value 2.25, and falls by 1 over the strip.
		EXPECT_NEAR(mesh.m_TexCoords[static_cast<size_t>(4 * i + 1)], 0.25f - t, 1e-5f);
		// Only the two end edges are black; the 15 between them have the full colour.
		const uint32_t red = i == 0 || i == 16 ? 0xFF000000u : 0xFFFF0000u;
		EXPECT_EQ(mesh.m_Colours[static_cast<size_t>(2 * i)], red);
	}
}

TEST_F(BeamDrawTest, TrailQuadsFadeWithEachNodesDieTimeToBlackAtTheLast)
{
	BeamTrailNode nodes[2];
	nodes[0].m_vecPos = Vector(100, 40, 0);
	nodes[0].m_flDieTime = 10.5f;
	// The quads follow this link: from the start to node 0, then from node 0 to node 1.
	nodes[0].m_pNext = &nodes[1];
	nodes[1].m_vecPos = Vector(100, 80, 0);
	nodes[1].m_flDieTime = 10.25f;
	const float colour[3] = {1.0f, 0.5f, 0.0f};
	DrawTrailQuads(Sprite(), nodes, 0.0f, BEAM_RENDERMODE_ADDITIVE, Vector(100, 0, 0), Vector(0.5f, 0, 0),
				   Vector(0, 0, 0), 11.0f, 3.0f, 1.0f, colour);
	ASSERT_EQ(OnlyMeshVertices(), 8);
	const DrawnMesh_t &mesh = Drawn()[0];
	// The first edge dies at 11: full colour; node 0 at 10.5: half; the last black.
	EXPECT_EQ(mesh.m_Colours[0], 0xFFFF7F00u);
	// With the clock at 10, node 0 has 0.5 s left of a life of 1 s. Halving the colour gives 127.5
	// and 63.75, which are cut, not rounded, to 0x7F and 0x3F.
	EXPECT_EQ(mesh.m_Colours[2], 0xFF7F3F00u);
	// Node 1 still has 0.25 s left, yet its edge is black: the end of the trail goes to black
	// whatever its die time.
	EXPECT_EQ(mesh.m_Colours[6], 0xFF000000u);
	// Each quad writes its near edge and then its far edge, so vertices 2 and 3 lie at node 0, and
	// 6 and 7 at node 1.
	EXPECT_NEAR(((mesh.m_Vertices[2] + mesh.m_Vertices[3]) * 0.5f).DistTo(nodes[0].m_vecPos), 0.0f, 1e-3f);
	EXPECT_NEAR(((mesh.m_Vertices[6] + mesh.m_Vertices[7]) * 0.5f).DistTo(nodes[1].m_vecPos), 0.0f, 1e-3f);
	// The width of 3 is laid off to both sides, which makes the edge 6 long.
	EXPECT_NEAR(mesh.m_Vertices[0].DistTo(mesh.m_Vertices[1]), 6.0f, 1e-3f);
}

TEST_F(BeamDrawTest, HaloQuadFacesTheViewAtItsScale)
{
	const float colour[3] = {0.0f, 1.0f, 0.0f};
	DrawHaloSprite(Sprite(), 0.0f, BEAM_RENDERMODE_HALO, Vector(100, 0, 0), 5.0f, colour);
	ASSERT_EQ(OnlyMeshVertices(), 4);
	const DrawnMesh_t &mesh = Drawn()[0];
	// up = +z, right = -y from the origin looking along +x.
	const Vector expected[4] = {Vector(100, 5, -5), Vector(100, 5, 5), Vector(100, -5, 5), Vector(100, -5, -5)};
	// Order matters here: the corners run bottom left, top left, top right, bottom right as the
	// viewer sees them.
	for (int i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_NEAR(mesh.m_Vertices[static_cast<size_t>(i)].DistTo(expected[i]), 0.0f, 1e-4f);
		EXPECT_EQ(mesh.m_Colours[static_cast<size_t>(i)], 0xFF00FF00u);
	}
}

TEST_F(BeamDrawTest, SpriteQuadSpansTheFrameExtentsAtItsScale)
{
	CSpriteMaterial sprite;
	ASSERT_TRUE(sprite.Load("sprites/quad"));
	struct Case
	{
		float m_flScale;
		float m_flHalf;
	};
	// The material has no base texture: a frame one unit across.
	const Case cases[] = {{4.0f, 2.0f}, {0.0f, 0.5f}, {-3.0f, 0.5f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flScale);
		m_Context.m_Drawn.clear();
		DrawSpriteQuad(nullptr, &sprite, Vector(50, 0, 0), c.m_flScale, 0.0f, BEAM_RENDERMODE_ADDITIVE, 10, 20, 30, 40,
					   Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1));
		ASSERT_EQ(OnlyMeshVertices(), 4);
		const DrawnMesh_t &mesh = Drawn()[0];
		EXPECT_EQ(mesh.m_Material, "sprites/quad");
		const float h = c.m_flHalf;
		// Right is -y, so the left side of the quad is at +h. Vertices 0 and 2 are the bottom left
		// and top right corners.
		EXPECT_NEAR(mesh.m_Vertices[0].DistTo(Vector(50, h, -h)), 0.0f, 1e-4f);
		EXPECT_NEAR(mesh.m_Vertices[2].DistTo(Vector(50, -h, h)), 0.0f, 1e-4f);
		// The integer channels are packed as they are, alpha first: 40, 10, 20, 30 become 28, 0A,
		// 14, 1E.
		EXPECT_EQ(mesh.m_Colours[0], 0x280A141Eu);
	}
}
TEST_F(BeamDrawTest, WireframeDrawsStripsWithItsMaterialAndSpritesTwice)
{
	CSpriteMaterial sprite;
	ASSERT_TRUE(sprite.Load("sprites/quad"));
	mat_wireframe.SetValue(1);
	DrawStrip(100.0f, 1.0f, 4);
	DrawSpriteQuad(nullptr, &sprite, Vector(50, 0, 0), 1.0f, 0.0f, BEAM_RENDERMODE_ADDITIVE, 255, 255, 255, 255,
				   Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1));
	mat_wireframe.SetValue(0);
	// One mesh comes from the strip, whose material is replaced, and two from the sprite, which is
	// drawn normally and then again as an outline.
	ASSERT_EQ(Drawn().size(), 3u);
	EXPECT_EQ(Drawn()[0].m_Material, "shadertest/wireframevertexcolor");
	EXPECT_EQ(Drawn()[1].m_Material, "sprites/quad");
	EXPECT_EQ(Drawn()[2].m_Material, "debug/debugspritewireframe");
	// The outline must reuse the same corners, or it would not lie on the quad it shows.
	EXPECT_EQ(Drawn()[2].m_Vertices, Drawn()[1].m_Vertices);
}
} // namespace
