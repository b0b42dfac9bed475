// The mesh writer: the counts each primitive kind asks a mesh for, the index
// list generated from what was written, packed colours; and the segment
// strip appending to a caller's writer with six indices a quad.
#include "beamdrawfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace beamdrawtest;

// Remembers what the writer asked of it.
class CCountingMesh final : public IQMesh
{
public:
	// This is kept apart from the kind given to GenerateIndices, because the two can differ: quads
	// are set as triangles but generated as quads.
	void SetPrimitive(MeshPrimitiveKind_t eKind) override { m_eSetPrimitive = eKind; }
	void Lock(int nVertexCount, int nIndexCount, MeshLock_t &lock) override
	{
		// The lock grants exactly what was asked, so these counts are the writer's own arithmetic,
		// and the buffers below have no spare room.
		m_nLockedVertices = nVertexCount;
		m_nLockedIndices = nIndexCount;
		m_Positions.assign(static_cast<size_t>(nVertexCount) * 3, 0.0f);
		m_Colours.assign(static_cast<size_t>(nVertexCount), 0u);
		m_Indices.assign(static_cast<size_t>(nIndexCount), 0);
		// Start from a default lock, so that the streams this mesh does not offer keep their
		// default values.
		lock = MeshLock_t();
		lock.m_pPosition = m_Positions.data();
		// Strides are in bytes: three floats to a position, one 32-bit value to a colour.
		lock.m_nPositionStride = 3 * sizeof(float);
		lock.m_pColour = m_Colours.data();
		lock.m_nColourStride = sizeof(uint32_t);
		lock.m_pIndices = m_Indices.data();
		lock.m_nVertexCount = nVertexCount;
		lock.m_nIndexCount = nIndexCount;
	}
	void Unlock(int nVertexCount, int nIndexCount) override
	{
		// The counts at unlock are what was really written, and may be smaller than those locked.
		m_nUnlockedVertices = nVertexCount;
		m_nUnlockedIndices = nIndexCount;
	}
	int GenerateIndices(MeshPrimitiveKind_t eKind, int, int nVertexCount) override
	{
		// Only the request is noted; no index is written, so m_Indices keeps its zeros unless the
		// caller writes its own.
		m_eGenerated = eKind;
		m_nGeneratedOver = nVertexCount;
		return 0;
	}
	void Draw() override { ++m_nDraws; }

	// The kind count is not a drawable kind and marks "not called yet", as -1 does for the numbers
	// below.
	MeshPrimitiveKind_t m_eSetPrimitive = MESH_PRIMITIVE_KIND_COUNT;
	MeshPrimitiveKind_t m_eGenerated = MESH_PRIMITIVE_KIND_COUNT;
	int m_nGeneratedOver = -1;
	int m_nLockedVertices = -1;
	int m_nLockedIndices = -1;
	int m_nUnlockedVertices = -1;
	int m_nUnlockedIndices = -1;
	int m_nDraws = 0;
	// These own the memory the lock points into, so the mesh must outlive the writing. Another
	// Lock refills them and may move them, which ends the use of earlier pointers.
	std::vector<float> m_Positions;
	std::vector<uint32_t> m_Colours;
	std::vector<uint16_t> m_Indices;
};

TEST(MeshBuilderTest, EachKindAsksItsCountsAndGeneratesItsIndices)
{
	struct Case
	{
		MeshPrimitiveKind_t m_eKind;
		int m_nVertices, m_nIndices;
		MeshPrimitiveKind_t m_eMeshPrimitive;
		// Indices over all the vertices asked for.
		int m_nGeneratedIndices;
	};
	// Five primitives of each kind.
	const Case cases[] = {
		{MESH_PRIMITIVE_POINTS, 5, 5, MESH_PRIMITIVE_POINTS, 5},
		{MESH_PRIMITIVE_LINES, 10, 10, MESH_PRIMITIVE_LINES, 10},
		{MESH_PRIMITIVE_TRIANGLES, 15, 15, MESH_PRIMITIVE_TRIANGLES, 15},
		{MESH_PRIMITIVE_TRIANGLE_STRIP, 7, 7, MESH_PRIMITIVE_TRIANGLE_STRIP, 7},
		{MESH_PRIMITIVE_LINE_STRIP, 6, 10, MESH_PRIMITIVE_LINES, 10},
		{MESH_PRIMITIVE_LINE_LOOP, 5, 10, MESH_PRIMITIVE_LINES, 10},
		{MESH_PRIMITIVE_POLYGON, 5, 9, MESH_PRIMITIVE_TRIANGLES, 9},
		{MESH_PRIMITIVE_QUADS, 20, 30, MESH_PRIMITIVE_TRIANGLES, 30},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.m_eKind));
		CCountingMesh mesh;
		CMeshBuilder builder;
		builder.Begin(&mesh, c.m_eKind, 5);
		EXPECT_EQ(mesh.m_nLockedVertices, c.m_nVertices);
		EXPECT_EQ(mesh.m_nLockedIndices, c.m_nIndices);
		EXPECT_EQ(mesh.m_eSetPrimitive, c.m_eMeshPrimitive);
		// Fill the whole lock, so that the counts at unlock can be compared with those asked for.
		for (int i = 0; i < c.m_nVertices; ++i)
		{
			builder.Position3f(static_cast<float>(i), 0.0f, 0.0f);
			builder.AdvanceVertex();
		}
		builder.End(false, true);
		// The generator gets the original kind, not the one set on the mesh, since it needs to
		// know how the vertices were laid out.
		EXPECT_EQ(mesh.m_eGenerated, c.m_eKind);
		EXPECT_EQ(mesh.m_nGeneratedOver, c.m_nVertices);
		EXPECT_EQ(mesh.m_nUnlockedVertices, c.m_nVertices);
		EXPECT_EQ(mesh.m_nUnlockedIndices, c.m_nGeneratedIndices);
		EXPECT_EQ(mesh.m_nDraws, 1);
		// The x of the last vertex is its own number, which shows that each AdvanceVertex moved on
		// by one whole position.
		EXPECT_EQ(mesh.m_Positions[static_cast<size_t>(3 * (c.m_nVertices - 1))],
				  static_cast<float>(c.m_nVertices - 1));
	}
}

TEST(MeshBuilderTest, UnlocksWhatWasWrittenAndDrawsOnlyWhenAsked)
{
	CCountingMesh mesh;
	CMeshBuilder builder;
	builder.Begin(&mesh, MESH_PRIMITIVE_QUADS, 3);
	// One quad of the three locked: 4 of 12 vertices, and so 6 of 18 indices.
	for (int i = 0; i < 4; ++i)
		builder.AdvanceVertex();
	builder.End(false, false);
	EXPECT_EQ(mesh.m_nUnlockedVertices, 4);
	EXPECT_EQ(mesh.m_nUnlockedIndices, 6);
	EXPECT_EQ(mesh.m_nDraws, 0);
}

TEST(MeshBuilderTest, WritesNoVertexBeyondTheLock)
{
	CCountingMesh mesh;
	CMeshBuilder builder;
	builder.Begin(&mesh, MESH_PRIMITIVE_POINTS, 2);
	// Five vertices are offered to a lock of two. The buffer holds 2 * 3 = 6 floats, so a third
	// position would land beyond its end.
	for (int i = 0; i < 5; ++i)
	{
		builder.Position3f(1.0f, 2.0f, 3.0f);
		builder.AdvanceVertex();
	}
	builder.End(false, true);
	// The surplus must not be counted either, or the mesh would be told of vertices that do not
	// exist.
	EXPECT_EQ(mesh.m_nUnlockedVertices, 2);
	EXPECT_EQ(mesh.m_Positions.size(), 6u);
}

TEST(MeshBuilderTest, ColoursPackAlphaRedGreenBlueRounded)
{
	struct Case
	{
		float r, g, b, a;
		bool m_bAlpha;
		uint32_t m_nPacked;
	};
	// Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 0x80, 0.1 gives 0x1A, 0.3
	// gives 0x4D. In the rows without alpha the fourth number is not passed on, and the colour
	// comes out opaque.
	const Case cases[] = {
		{1.0f, 0.5f, 0.0f, 1.0f, true, 0xFFFF8000u},
		{0.0f, 0.0f, 1.0f, 0.2f, true, 0x330000FFu},
		{0.1f, 0.2f, 0.3f, 0.0f, false, 0xFF1A334Du},
		// Out of range is held to 0..255.
		{2.0f, -1.0f, 0.0f, 0.0f, false, 0xFFFF0000u},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nPacked);
		CCountingMesh mesh;
		CMeshBuilder builder;
		builder.Begin(&mesh, MESH_PRIMITIVE_POINTS, 1);
		if (c.m_bAlpha)
			builder.Color4f(c.r, c.g, c.b, c.a);
		else
			builder.Color3f(c.r, c.g, c.b);
		builder.AdvanceVertex();
		builder.End(false, false);
		EXPECT_EQ(mesh.m_Colours[0], c.m_nPacked);
	}
}

TEST_F(BeamDrawTest, SegmentStripAppendsSixIndicesAQuadToTheCallersWriter)
{
	CCountingMesh mesh;
	CMeshBuilder builder;
	// 10 vertices are 4 foreign ones plus 3 segments of 2, and 12 indices are 2 quads of 6.
	builder.BeginIndexed(&mesh, MESH_PRIMITIVE_TRIANGLES, 10, 12);
	// Four vertices of something else come first.
	for (int i = 0; i < 4; ++i)
		builder.AdvanceVertex();
	CBeamSegDraw segs;
	// The last argument is the number of vertices already written; without it the strip's indices
	// would start at 0 and join the foreign vertices.
	segs.Start(3, nullptr, &builder, 4);
	for (int i = 0; i < 3; ++i)
	{
		BeamSegment seg{};
		seg.m_vPos = Vector(100.0f, 10.0f * static_cast<float>(i), 0.0f);
		seg.m_vColor = Vector(1, 1, 1);
		seg.m_flWidth = 2.0f;
		seg.m_flAlpha = 1.0f;
		segs.NextSeg(seg);
	}
	// This ends only the strip. The writer stays open until its owner ends it, and that is when
	// the mesh is unlocked and drawn.
	segs.End();
	builder.End(false, true);
	// The pairs are 4-5, 6-7 and 8-9. Each quad is two triangles that share an edge, the first
	// being 4, 5, 6 and 5, 7, 6. The middle pair serves both quads.
	const std::vector<uint16_t> expected = {4, 5, 6, 5, 7, 6, 6, 7, 8, 7, 9, 8};
	EXPECT_EQ(mesh.m_Indices, expected);
	EXPECT_EQ(mesh.m_nUnlockedVertices, 10);
	EXPECT_EQ(mesh.m_nUnlockedIndices, 12);
	EXPECT_EQ(mesh.m_eGenerated, MESH_PRIMITIVE_KIND_COUNT) << "the caller's indices stand";
	EXPECT_TRUE(Drawn().empty()) << "the strip leaves the drawing to its caller";
}

TEST_F(BeamDrawTest, SegmentStripFacesTheEyeAcrossItsDirection)
{
	CBeamSegDraw segs;
	// With no writer passed in, the strip draws a mesh of its own into the recording context.
	segs.Start(2, nullptr);
	for (int i = 0; i < 2; ++i)
	{
		BeamSegment seg{};
		seg.m_vPos = Vector(100.0f, 10.0f * static_cast<float>(i), 0.0f);
		seg.m_vColor = Vector(1, 0, 0);
		seg.m_flWidth = 4.0f;
		seg.m_flAlpha = 0.5f;
		seg.m_flTexCoord = 0.25f * static_cast<float>(i);
		segs.NextSeg(seg);
	}
	segs.End();
	ASSERT_EQ(OnlyMeshVertices(), 4);
	const DrawnMesh_t &mesh = Drawn()[0];
	// Seen from the origin along +x, a beam along +y widens along z.
	EXPECT_NEAR(mesh.m_Vertices[0].z, 2.0f, 1e-4f);
	// Here the width is the whole distance across: 4 gives 2 to each side.
	EXPECT_NEAR(mesh.m_Vertices[1].z, -2.0f, 1e-4f);
	EXPECT_NEAR(mesh.m_Vertices[2].y, 10.0f, 1e-4f);
	// Alpha 0.5 is rounded up to 0x80.
	EXPECT_EQ(mesh.m_Colours[0], 0x80FF0000u);
	// Two floats a vertex: index 0 and 2 are the first coordinate of the first pair, 0 on one side
	// and 1 on the other. Index 5 is the second coordinate of vertex 2, taken from the segment.
	EXPECT_FLOAT_EQ(mesh.m_TexCoords[0], 0.0f);
	EXPECT_FLOAT_EQ(mesh.m_TexCoords[2], 1.0f);
	EXPECT_FLOAT_EQ(mesh.m_TexCoords[5], 0.25f);
}
} // namespace
