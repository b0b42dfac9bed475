// The segment quad in a particle draw: the builder hands each vertex to the
// particle quad writer with its colour rounded from 0..1 to bytes (times 255),
// the white of a segment without colour, and the coordinates of stage 0; a
// draw context without a quad writer draws nothing.
#include "cl_dll/clienteffects/fx/particlesegment.h"

#include "cl_dll/clienteffects/particles/particlefixture.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"

namespace
{
using particletest::CRecordingMesh;

// What one draw gave back: the function's own answer and the vertices that reached the mesh, kept
// apart so a test can check both.
struct SegmentDraw
{
	bool m_bWritten = false;
	std::vector<CRecordingMesh::Vertex_t> m_Vertices;
};

// Runs one fixed segment, 4 units along x at 10 units in front of the eye and 2 wide, through a
// real quad writer. Only the colour varies, and null means that none is given.
SegmentDraw DrawSegment(const float *pColour)
{
	CRecordingMesh mesh;
	CParticleQuadWriter quads;
	quads.Begin(&mesh, 8, 12);
	ParticleDrawContext context;
	context.m_pQuads = &quads;
	SegmentDraw draw;
	draw.m_bWritten = DrawParticleSegment(context, Vector(0, 0, -10), Vector(4, 0, 0), 2.0f, pColour, 0.25f, 0.75f);
	quads.EndAndDraw();
	// Read only after the writer has ended its batch, so the list holds what was really drawn.
	draw.m_Vertices = mesh.m_Drawn;
	return draw;
}

TEST(ParticleSegmentTest, TheQuadReachesTheQuadWriterWithItsColourRoundedToBytes)
{
	struct Case
	{
		const char *m_pszName;
		std::vector<float> m_Colour;
		uint32_t m_nPacked;
	};
	// The packed value holds alpha in the top byte, then red, green and blue. For the halves, 0.5
	// x 255 = 127.5 gives 0x80 and 0.25 x 255 = 63.75 gives 0x40, so alpha, red, green and blue
	// read 80 80 40 00.
	const Case cases[] = {
		{"no colour: white", {}, 0xFFFFFFFFu},
		{"full colour", {1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu},
		{"halves round up", {0.5f, 0.25f, 0.0f, 0.5f}, 0x80804000u},
		{"out of range is clamped", {2.0f, -1.0f, 0.2f, 1.5f}, 0xFFFF0033u},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// An empty list stands for no colour. It is turned into null by hand because data() of an
		// empty vector need not be null.
		const SegmentDraw draw = DrawSegment(c.m_Colour.empty() ? nullptr : c.m_Colour.data());
		ASSERT_TRUE(draw.m_bWritten);
		ASSERT_EQ(draw.m_Vertices.size(), 4u);
		for (const CRecordingMesh::Vertex_t &vertex : draw.m_Vertices)
			EXPECT_EQ(vertex.m_nColour, c.m_nPacked);
	}
	// Start left, start right, end right, end left.
	const SegmentDraw draw = DrawSegment(nullptr);
	// u runs across the width and v along the length, so each end's pair of vertices shares one v.
	const float u[4] = {0.0f, 1.0f, 1.0f, 0.0f};
	const float v[4] = {0.25f, 0.25f, 0.75f, 0.75f};
	const float x[4] = {0.0f, 0.0f, 4.0f, 4.0f};
	for (int i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(draw.m_Vertices[i].m_flTexCoord[0], u[i]);
		EXPECT_EQ(draw.m_Vertices[i].m_flTexCoord[1], v[i]);
		EXPECT_NEAR(draw.m_Vertices[i].m_flPosition[0], x[i], 1e-5f);
		EXPECT_NEAR(std::fabs(draw.m_Vertices[i].m_flPosition[1]), 1.0f, 1e-5f) << "half the width across";
		EXPECT_EQ(draw.m_Vertices[i].m_flPosition[2], -10.0f);
	}
}

TEST(ParticleSegmentTest, OnlyStageZeroCoordinatesAreKept)
{
	CRecordingMesh mesh;
	CParticleQuadWriter quads;
	quads.Begin(&mesh, 4, 6);
	CParticleSegmentBuilder builder(quads);
	for (int i = 0; i < 4; ++i)
	{
		// Stage 1 is written after stage 0 on purpose: a builder that ignored the stage number
		// would end up with 9 in place of 0.5.
		builder.TexCoord2f(0, 0.5f, 0.5f);
		builder.TexCoord2f(1, 9.0f, 9.0f);
		builder.Position3f(static_cast<float>(i), 0.0f, -1.0f);
		builder.AdvanceVertex();
	}
	quads.EndAndDraw();
	ASSERT_EQ(mesh.m_Drawn.size(), 4u);
	EXPECT_EQ(mesh.m_Drawn[3].m_flTexCoord[0], 0.5f);
	EXPECT_EQ(mesh.m_Drawn[3].m_flPosition[0], 3.0f);
}

TEST(ParticleSegmentTest, WithoutAQuadWriterOrAQuadNothingIsDrawn)
{
	ParticleDrawContext context;
	EXPECT_FALSE(DrawParticleSegment(context, Vector(0, 0, -10), Vector(4, 0, 0), 2.0f, nullptr, 0.0f, 1.0f));
	// Behind the eye.
	CRecordingMesh mesh;
	CParticleQuadWriter quads;
	quads.Begin(&mesh, 4, 6);
	// The context now has its writer, so a false answer can only come from the segment itself.
	context.m_pQuads = &quads;
	EXPECT_FALSE(DrawParticleSegment(context, Vector(0, 0, 10), Vector(4, 0, 0), 2.0f, nullptr, 0.0f, 1.0f));
	quads.EndAndDraw();
	EXPECT_TRUE(mesh.m_Drawn.empty());
}
} // namespace
