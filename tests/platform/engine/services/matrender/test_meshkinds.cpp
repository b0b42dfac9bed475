// Dynamic meshes: each primitive kind written through the mesh writer for n
// primitives is recorded as one mesh item naming the kind, with the vertices
// written and the triangles or lines GL draws (strips, fans and quads
// unrolled); a mesh whose index lies past its vertices draws nothing.
#include "matrenderfixture.h"

#include "support/testsupport.h"

namespace
{
using matrendertest::CMatRenderFixture;
using testsupport::CSpewCapture;

class MeshKindTest : public CMatRenderFixture
{
};

// One row of the table: what is asked of the writer, and what the recorded item must then hold.
struct KindCase_t
{
	MeshPrimitiveKind_t m_eKind;
	int m_nPrimitives;
	// Both the text expected in the item and the label on a failed check.
	const char *m_pszName;
	// Vertices written, GL primitive, vertices GL draws.
	int m_nVertices;
	RenderPrimitive_t m_eDrawn;
	int m_nDrawnVertices;
};

TEST_F(MeshKindTest, EachKindIsRecordedWithItsCounts)
{
	// A strip of 4 triangles is written as 4 + 2 = 6 vertices and unrolled to 4 * 3 = 12. For a
	// polygon the primitive count is its number of corners: 5 corners make a fan of 3 triangles, 9
	// vertices. Each quad becomes two triangles, so 3 quads go from 12 vertices to 18. A point is
	// drawn as a line, two vertices apiece.
	const KindCase_t cases[] = {
		{MESH_PRIMITIVE_POINTS, 3, "points", 3, RENDER_PRIMITIVE_LINES, 6},
		{MESH_PRIMITIVE_LINES, 2, "lines", 4, RENDER_PRIMITIVE_LINES, 4},
		{MESH_PRIMITIVE_TRIANGLES, 2, "triangles", 6, RENDER_PRIMITIVE_TRIANGLES, 6},
		{MESH_PRIMITIVE_TRIANGLE_STRIP, 4, "triangle_strip", 6, RENDER_PRIMITIVE_TRIANGLES, 12},
		{MESH_PRIMITIVE_LINE_STRIP, 3, "line_strip", 4, RENDER_PRIMITIVE_LINES, 6},
		{MESH_PRIMITIVE_LINE_LOOP, 4, "line_loop", 4, RENDER_PRIMITIVE_LINES, 8},
		{MESH_PRIMITIVE_POLYGON, 5, "polygon", 5, RENDER_PRIMITIVE_TRIANGLES, 9},
		{MESH_PRIMITIVE_QUADS, 3, "quads", 12, RENDER_PRIMITIVE_TRIANGLES, 18},
	};
	CDrawListRecorder::Get().BeginView(EyeView());
	for (const KindCase_t &kindCase : cases)
	{
		CMeshWriter writer;
		writer.Begin(m_Context.GetDynamicMesh(), kindCase.m_eKind, kindCase.m_nPrimitives);
		for (int i = 0; i < CMeshWriter::VertexCount(kindCase.m_eKind, kindCase.m_nPrimitives); ++i)
		{
			// y = i and z = i * i put the vertices on a parabola, so no three lie on one line and
			// each triangle has an area.
			writer.Position3f(100.0f, static_cast<float>(i), static_cast<float>(i * i));
			writer.AdvanceVertex();
		}
		writer.End();
	}
	CDrawListRecorder::Get().EndView();

	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	// One item per case, in table order; the loop below pairs items with cases by index and relies
	// on this.
	ASSERT_EQ(items.size(), std::size(cases));
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		const KindCase_t &kindCase = cases[i];
		const DrawItem_t &item = items[i];
		EXPECT_EQ(item.m_eKind, DRAW_ITEM_MESH) << kindCase.m_pszName;
		EXPECT_EQ(item.m_strText, kindCase.m_pszName);
		ASSERT_EQ(item.m_Values.size(), 3u) << kindCase.m_pszName;
		EXPECT_EQ(item.m_Values[0], static_cast<float>(kindCase.m_eKind)) << kindCase.m_pszName;
		// The values keep the count as written, while m_Vertices holds the unrolled list: 6
		// against 12 for the strip.
		EXPECT_EQ(item.m_Values[1], static_cast<float>(kindCase.m_nVertices)) << kindCase.m_pszName;
		EXPECT_EQ(item.m_ePrimitive, kindCase.m_eDrawn) << kindCase.m_pszName;
		EXPECT_EQ(item.m_Vertices.size(), static_cast<size_t>(kindCase.m_nDrawnVertices)) << kindCase.m_pszName;
	}
}

// Where the unrolled corners come from, by the y the writer gave vertex i.
std::vector<int> CornerOrder(const DrawItem_t &item)
{
	// This works only for meshes whose writer set y to the vertex number. Such small whole numbers
	// are exact in a float, so the cast loses nothing.
	std::vector<int> order;
	for (const DrawVertex_t &vertex : item.m_Vertices)
		order.push_back(static_cast<int>(vertex.m_flPosition[1]));
	return order;
}

// All four kinds get the same four vertices, so a difference in corner order comes from the
// unrolling alone.
TEST_F(MeshKindTest, StripsKeepTheirWindingAndQuadsSplitAlongADiagonal)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	// Each of four vertices: a strip of 2, a quad, a polygon of 4, a loop of 4.
	const std::pair<MeshPrimitiveKind_t, int> kinds[] = {{MESH_PRIMITIVE_TRIANGLE_STRIP, 2},
														 {MESH_PRIMITIVE_QUADS, 1},
														 {MESH_PRIMITIVE_POLYGON, 4},
														 {MESH_PRIMITIVE_LINE_LOOP, 4}};
	for (const auto &[eKind, nPrimitives] : kinds)
	{
		CMeshWriter writer;
		writer.Begin(m_Context.GetDynamicMesh(), eKind, nPrimitives);
		for (int i = 0; i < 4; ++i)
		{
			writer.Position3f(100.0f, static_cast<float>(i), 0.0f);
			writer.AdvanceVertex();
		}
		writer.End();
	}
	CDrawListRecorder::Get().EndView();
	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 4u);
	// The strip's second triangle is 2, 1, 3 and not 1, 2, 3: every other triangle of a strip runs
	// the opposite way, and swapping two corners gives it the winding of the first.
	EXPECT_EQ(CornerOrder(items[0]), (std::vector<int>{0, 1, 2, 2, 1, 3}));
	// The quad is cut along the diagonal from 0 to 2, which gives the same triangles as the
	// four-cornered polygon's fan around corner 0.
	EXPECT_EQ(CornerOrder(items[1]), (std::vector<int>{0, 1, 2, 0, 2, 3}));
	EXPECT_EQ(CornerOrder(items[2]), (std::vector<int>{0, 1, 2, 0, 2, 3}));
	// The last pair, 3 to 0, closes the loop; a line strip would end at 2, 3.
	EXPECT_EQ(CornerOrder(items[3]), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0}));
}

TEST_F(MeshKindTest, WrittenIndicesDrawInsteadOfGeneratedOnes)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	CMeshWriter writer;
	writer.Begin(m_Context.GetDynamicMesh(), MESH_PRIMITIVE_TRIANGLES, 1);
	for (int i = 0; i < 3; ++i)
	{
		writer.Position3f(100.0f, static_cast<float>(i), 0.0f);
		// Colours are stored as bytes, rounded to nearest: 0.5 * 255 = 127.5 becomes 128 and 0.25
		// * 255 = 63.75 becomes 64. Cutting off the fraction would give 127 and 63 and fail the
		// checks below.
		writer.Colour4f(1.0f, 0.5f, 0.0f, 0.25f);
		writer.TexCoord2f(0, 0.5f, static_cast<float>(i));
		writer.AdvanceVertex();
	}
	// Reversed on purpose, since 0, 1, 2 could not be told from the order generated when no index
	// is written.
	for (uint16_t index : {2, 1, 0})
		writer.Index(index);
	writer.End();
	CDrawListRecorder::Get().EndView();
	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(CornerOrder(items[0]), (std::vector<int>{2, 1, 0}));
	const DrawVertex_t &first = items[0].m_Vertices[0];
	EXPECT_FLOAT_EQ(first.m_flColour[0], 1.0f);
	EXPECT_NEAR(first.m_flColour[1], 128.0f / 255.0f, 1e-6f);
	EXPECT_FLOAT_EQ(first.m_flColour[2], 0.0f);
	EXPECT_NEAR(first.m_flColour[3], 64.0f / 255.0f, 1e-6f);
	// The first corner drawn is written vertex 2, so its second texture coordinate is 2: the index
	// picks the whole vertex, not just the position.
	EXPECT_FLOAT_EQ(first.m_flTexCoord[1], 2.0f);
}

// The mesh is locked and filled by hand, without the writer, to place index 7 in a mesh of 3
// vertices. Only the indices are filled in, as the draw is expected to be refused because of them.
TEST_F(MeshKindTest, AnIndexPastTheVerticesDrawsNothing)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	IQMesh *pMesh = m_Context.GetDynamicMesh();
	MeshLock_t lock;
	pMesh->SetPrimitive(MESH_PRIMITIVE_TRIANGLES);
	pMesh->Lock(3, 3, lock);
	lock.m_pIndices[0] = 0;
	lock.m_pIndices[1] = 1;
	lock.m_pIndices[2] = 7;
	pMesh->Unlock(3, 3);
	// Capture starts after Unlock, so the warning has to come from Draw.
	CSpewCapture spew;
	pMesh->Draw();
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("past its 3 vertices"), std::string::npos) << spew.Text();
	CDrawListRecorder::Get().EndView();
	EXPECT_TRUE(ItemsOf(Finish()).empty());
}

// These are the counts the writer works with, before any unrolling. A triangle strip of 5 keeps 7
// indices, though 5 * 3 = 15 vertices would be drawn, whereas line strips, loops, polygons and
// quads are already indexed as separate lines or triangles: 5 quads need 5 * 6 = 30.
TEST_F(MeshKindTest, WriterCountsFollowTheKindTable)
{
	struct CountCase_t
	{
		MeshPrimitiveKind_t m_eKind;
		int m_nVertices;
		int m_nIndices;
	};
	// For 5 primitives.
	const CountCase_t cases[] = {
		{MESH_PRIMITIVE_POINTS, 5, 5},	  {MESH_PRIMITIVE_LINES, 10, 10},		{MESH_PRIMITIVE_TRIANGLES, 15, 15},
		{MESH_PRIMITIVE_TRIANGLE_STRIP, 7, 7}, {MESH_PRIMITIVE_LINE_STRIP, 6, 10}, {MESH_PRIMITIVE_LINE_LOOP, 5, 10},
		{MESH_PRIMITIVE_POLYGON, 5, 9},	  {MESH_PRIMITIVE_QUADS, 20, 30},
	};
	for (const CountCase_t &countCase : cases)
	{
		EXPECT_EQ(CMeshWriter::VertexCount(countCase.m_eKind, 5), countCase.m_nVertices) << countCase.m_eKind;
		EXPECT_EQ(CMeshWriter::IndexCount(countCase.m_eKind, 5), countCase.m_nIndices) << countCase.m_eKind;
	}
}
} // namespace
