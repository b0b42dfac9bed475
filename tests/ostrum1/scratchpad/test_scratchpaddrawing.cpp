// The drawing helpers: what each one records, read from the pending commands.
#include "ostrum1/scratchpad/scratchpadarrow.h"
#include "ostrum1/scratchpad/scratchpadcommands.h"
#include "ostrum1/scratchpad/scratchpadlinegraph.h"
#include "scratchpadfixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// A pad that keeps its commands for the test to look at.
class ScratchPadDrawingTest : public ScratchPadTest
{
protected:
	void SetUp() override
	{
		ScratchPadTest::SetUp();
		m_pPad = std::make_unique<CScratchPad3D>(PAD_FILE, m_pFileSystem, true);
		// With auto flush on, a drawing call would write its commands out and leave Commands()
		// empty, so the tests could not look at them.
		m_pPad->SetAutoFlush(false);
	}

	// The cast is unchecked, so the caller must already know which kind of command sits at i. An
	// index past the end makes at() throw.
	template <typename T> const T &At(size_t i) const { return static_cast<const T &>(*m_pPad->Commands().at(i)); }

	// Writes one letter per pending command, in order, with the command code as the index into the
	// letters: L for a line, G for a polygon, R for a render state, T for text. A test can then
	// compare a whole sequence at once before it casts single commands. Codes 0 to 5 have a letter
	// here.
	std::string Kinds() const
	{
		static const char s_Letters[] = "PLGMRT";
		std::string kinds;
		for (const auto &pCommand : m_pPad->Commands())
			kinds += s_Letters[pCommand->m_Command];
		return kinds;
	}

	std::unique_ptr<CScratchPad3D> m_pPad;
};

TEST_F(ScratchPadDrawingTest, CoordinateMappingOfAFlatBox)
{
	m_pPad->SetCoordinateMapping(Vector(0, -10, 5), Vector(100, 10, 5), Vector(0, 0, 0), Vector(1, 1, 2));
	const auto &matrix = At<CScratchPad3D::CCommand_Matrix>(0).m_flMatrix;
	// Each axis has its scale on the diagonal and its offset in column 3. Here x runs from 0 to
	// 100 onto 0 to 1, so the scale is 1 / 100 and the offset 0.
	EXPECT_FLOAT_EQ(matrix[0][0], 0.01f);
	EXPECT_FLOAT_EQ(matrix[0][3], 0.0f);
	// The y input is 20 wide, from -10 to 10, so the scale is 1 / 20 = 0.05. Input -10 must land
	// on 0, which takes an offset of 10 * 0.05 = 0.5.
	EXPECT_FLOAT_EQ(matrix[1][1], 0.05f);
	EXPECT_FLOAT_EQ(matrix[1][3], 0.5f);
	// z has no extent: it is scaled by the output range over 0.001.
	EXPECT_FLOAT_EQ(matrix[2][2], 2.0f / 0.001f);
	// The offset uses the same scale of 2000, so input z 5 lands on output 0: 5 * 2000 - 10000.
	EXPECT_FLOAT_EQ(matrix[2][3], -5.0f * (2.0f / 0.001f));
	EXPECT_EQ(matrix[0][1], 0.0f);
	EXPECT_EQ(matrix[3][0], 0.0f);
	EXPECT_EQ(matrix[3][3], 1.0f);
}

TEST_F(ScratchPadDrawingTest, RectanglesInEachPlane)
{
	ScratchPadColour colour;
	colour.m_vecColour = Vector(0.2f, 0.4f, 0.6f);
	colour.m_flAlpha = 0.5f;
	m_pPad->DrawRectangleYZ(7, Vector2D(1, 2), Vector2D(3, 4), colour);
	m_pPad->DrawRectangleXZ(7, Vector2D(1, 2), Vector2D(3, 4), colour);
	m_pPad->DrawRectangleXY(7, Vector2D(1, 2), Vector2D(3, 4), colour);
	// The 7 goes to the axis the plane leaves out. The corners run low-low, low-high, high-high,
	// high-low in the two remaining axes, so XZ gives (1, 7, 2), (1, 7, 4), (3, 7, 4), (3, 7, 2).
	const Vector expected[3][4] = {
		{Vector(7, 1, 2), Vector(7, 1, 4), Vector(7, 3, 4), Vector(7, 3, 2)},
		{Vector(1, 7, 2), Vector(1, 7, 4), Vector(3, 7, 4), Vector(3, 7, 2)},
		{Vector(1, 2, 7), Vector(1, 4, 7), Vector(3, 4, 7), Vector(3, 2, 7)},
	};
	// Each call records one polygon, so the plane number is also the command index.
	for (int plane = 0; plane < 3; ++plane)
	{
		const auto &vertices = At<CScratchPad3D::CCommand_Polygon>(plane).m_Vertices;
		ASSERT_EQ(vertices.size(), 4u);
		for (int i = 0; i < 4; ++i)
		{
			EXPECT_EQ(vertices[i].m_vecPos, expected[plane][i]) << plane << " " << i;
			EXPECT_EQ(vertices[i].m_vecColour, colour.m_vecColour);
			EXPECT_EQ(vertices[i].m_flAlpha, 0.5f);
		}
	}
}

TEST_F(ScratchPadDrawingTest, BoxEdgesAreTwelveAxisLines)
{
	m_pPad->DrawBoxEdges(Vector(0, 0, 0), Vector(1, 2, 3), Vector(1, 0, 1));
	// Checked before the loop, because At would otherwise cast commands that may not be lines.
	ASSERT_EQ(Kinds(), std::string(12, 'L'));
	// Counting edges per axis leaves the drawing order free. The box sides are 1, 2 and 3, none of
	// them zero, so an edge shows up as a nonzero difference along its axis.
	int nPerAxis[3] = {};
	for (size_t i = 0; i < 12; ++i)
	{
		const auto &line = At<CScratchPad3D::CCommand_Line>(i);
		Vector delta = line.m_Vertices[1].m_vecPos - line.m_Vertices[0].m_vecPos;
		int nAxesMoved = 0;
		for (int k = 0; k < 3; ++k)
		{
			if (delta[k] != 0.0f)
			{
				++nAxesMoved;
				++nPerAxis[k];
			}
		}
		// A diagonal would move along two or three axes, and a line of no length along none.
		EXPECT_EQ(nAxesMoved, 1);
		EXPECT_EQ(line.m_Vertices[0].m_vecColour, Vector(1, 0, 1));
		EXPECT_EQ(line.m_Vertices[0].m_flAlpha, 1.0f);
	}
	EXPECT_EQ(nPerAxis[0], 4);
	EXPECT_EQ(nPerAxis[1], 4);
	EXPECT_EQ(nPerAxis[2], 4);
}

TEST_F(ScratchPadDrawingTest, BoxEdgesWithAutoFlushReachTheFile)
{
	m_pPad->SetAutoFlush(true);
	m_pPad->DrawBoxEdges(Vector(0, 0, 0), Vector(1, 1, 1), Vector(1, 1, 1));
	// A line record takes 57 bytes: one code byte and two vertices of seven floats, 1 + 2 * 28.
	// Twelve edges make 684 bytes.
	EXPECT_EQ(FileBytes().size(), 12u * 57u);
}

TEST_F(ScratchPadDrawingTest, GreyImageRecords)
{
	// The 9 that ends each row is padding and must not turn up as a pixel.
	const uint8_t grey[2 * 3] = {0, 255, 9, 128, 64, 9}; // 2 x 2 pixels, rows 3 bytes apart
	// Every pixel is one polygon, so 2 x 2 pixels give four G after the first render state. Pixel
	// outlines add a render state and four polygons; the image outline adds a render state and one
	// polygon.
	const struct
	{
		bool m_bOutlinePixels;
		bool m_bOutlineImage;
		const char *m_pszKinds;
	} cases[] = {
		{false, false, "RGGGG"},
		{true, false, "RGGGGRGGGG"},
		{false, true, "RGGGGRG"},
		{true, true, "RGGGGRGGGGRG"},
	};
	for (const auto &c : cases)
	{
		// Starts the command indices at 0 again for this case. The checks after the loop read what
		// the last case left in the pad.
		m_pPad->Clear();
		m_pPad->DrawGreyImage(grey, 2, 2, 3, c.m_bOutlinePixels, c.m_bOutlineImage, nullptr);
		EXPECT_EQ(Kinds(), c.m_pszKinds);
		EXPECT_EQ(At<CScratchPad3D::CCommand_RenderState>(0).m_nValue, 1u);
	}

	// The last case: filled pixels, then white outlines of pixels and of the image.
	const auto &topRight = At<CScratchPad3D::CCommand_Polygon>(2).m_Vertices;
	// The render state holds index 0 and the pixels follow row by row, so polygon 2 is the second
	// pixel of the top row, grey 255. The comparison is exact, so the expected value is the same
	// float product, a little under 1.
	EXPECT_EQ(topRight[0].m_vecColour, Vector(255 * 0.0039200312f, 255 * 0.0039200312f, 255 * 0.0039200312f));
	// Corner 1 (-100, 100) is the image's top-left, corner 2 (100, 100) its top-right.
	EXPECT_EQ(topRight[0].m_vecPos, Vector(0, 100, 0));
	// Without given corners the image spans -100 to 100 in x and y, which makes each of the 2 x 2
	// pixels 100 units wide. Vertices run top-left, top-right, bottom-right, bottom-left.
	EXPECT_EQ(topRight[1].m_vecPos, Vector(100, 100, 0));
	EXPECT_EQ(topRight[2].m_vecPos, Vector(100, 0, 0));
	EXPECT_EQ(topRight[3].m_vecPos, Vector(0, 0, 0));
	// The second row starts at byte 3, past the padding, so its first pixel is 128.
	EXPECT_EQ(At<CScratchPad3D::CCommand_Polygon>(3).m_Vertices[0].m_vecColour.x, 128 * 0.0039200312f);
	// Filling goes off here, ahead of the pixel outlines at 6 to 9 and the image outline at 11.
	EXPECT_EQ(At<CScratchPad3D::CCommand_RenderState>(5).m_nValue, 0u);
	EXPECT_EQ(At<CScratchPad3D::CCommand_Polygon>(6).m_Vertices[0].m_vecColour, Vector(1, 1, 1));
	const auto &outline = At<CScratchPad3D::CCommand_Polygon>(11).m_Vertices;
	ASSERT_EQ(outline.size(), 4u);
	EXPECT_EQ(outline[0].m_vecPos, Vector(-100, -100, 0));
	EXPECT_EQ(outline[2].m_vecPos, Vector(100, 100, 0));
}

TEST_F(ScratchPadDrawingTest, ColourImageBetweenGivenCornersRestoresAutoFlush)
{
	m_pPad->SetAutoFlush(true);
	// One pixel of four bytes per row, rows 6 bytes apart: rows advance by 4.
	const uint8_t pixels[8] = {10, 20, 30, 99, 40, 50, 60, 99};
	// These corners put the image in the XZ plane, starting at the bottom-left and going up first.
	// Two rows over a height of 10 make each pixel 5 units high.
	const Vector corners[4] = {Vector(0, 0, 0), Vector(0, 0, 10), Vector(10, 0, 10), Vector(10, 0, 0)};
	m_pPad->DrawColourImage(pixels, 1, 2, 6, false, false, corners);
	EXPECT_TRUE(m_pPad->Commands().empty()) << "flushed once at the end";

	bool bLoaded = false;
	std::unique_ptr<CScratchPad3D> pBack = ReadBack(&bLoaded);
	ASSERT_TRUE(bLoaded);
	// One render state and two pixels; the polygons are therefore at indices 1 and 2.
	ASSERT_EQ(pBack->Commands().size(), 3u);
	const auto &top = static_cast<const CScratchPad3D::CCommand_Polygon &>(*pBack->Commands()[1]).m_Vertices;
	const auto &bottom = static_cast<const CScratchPad3D::CCommand_Polygon &>(*pBack->Commands()[2]).m_Vertices;
	EXPECT_EQ(top[0].m_vecPos, Vector(0, 0, 10));
	// The third vertex is the pixel's bottom-right: the top row reaches from z 10 down to 5.
	EXPECT_EQ(top[2].m_vecPos, Vector(10, 0, 5));
	EXPECT_EQ(top[0].m_vecColour, Vector(10 * 0.0039200312f, 20 * 0.0039200312f, 30 * 0.0039200312f));
	EXPECT_EQ(bottom[3].m_vecPos, Vector(0, 0, 0));
	// Red 40 is byte 4, the start of the second row. The 99 in each pixel's fourth byte takes no
	// part in the colour.
	EXPECT_EQ(bottom[0].m_vecColour.x, 40 * 0.0039200312f);
}

TEST_F(ScratchPadDrawingTest, LineGraphGrowsAxesLabelsAndLines)
{
	// Time along x (10 units a second), values along z (2 units each).
	CScratchPadLineGraph graph(m_pPad.get(), Vector(1, 0, 0), 10.0f, Vector(1, 0, 0), 0.0f, 1.0f, Vector(0, 0, 1),
							   2.0f, Vector(0, 0, 1), 0.0f);
	int iLine = graph.AddLine(Vector(0, 1, 0));
	EXPECT_EQ(iLine, 0);

	graph.AddSample(iLine, 0.5f, 3.0f);
	// Time axis, value axis, label 0 with its tick; the first sample draws no line.
	ASSERT_EQ(Kinds(), "LLTL");
	// The sample at time 0.5 with value 3 lies at x = 0.5 * 10 = 5 and z = 3 * 2 = 6, and the axes
	// grow just that far.
	EXPECT_EQ(At<CScratchPad3D::CCommand_Line>(0).m_Vertices[1].m_vecPos, Vector(5, 0, 0));
	EXPECT_EQ(At<CScratchPad3D::CCommand_Line>(1).m_Vertices[1].m_vecPos, Vector(0, 0, 6));
	const auto &label = At<CScratchPad3D::CCommand_Text>(2);
	EXPECT_EQ(label.m_Text, "time: 0.00");
	EXPECT_EQ(label.m_Params.m_vecPos, Vector(0, 0, -10));
	EXPECT_EQ(At<CScratchPad3D::CCommand_Line>(3).m_Vertices[1].m_vecPos, Vector(0, 0, 6));

	// This empties the pad but not the graph, which still knows its extents and the last sample,
	// so the next call draws just what is added.
	m_pPad->Clear();
	graph.AddSample(iLine, 1.5f, 4.0f);
	// Time axis on, value axis up, tick 0 up, label 1 with its tick, then the line.
	ASSERT_EQ(Kinds(), "LLLTLL");
	const auto &tick = At<CScratchPad3D::CCommand_Line>(2);
	// The tick of label 0 gains a piece from the old top, 6, to the new one, 4 * 2 = 8.
	EXPECT_EQ(tick.m_Vertices[0].m_vecPos, Vector(0, 0, 6));
	EXPECT_EQ(tick.m_Vertices[1].m_vecPos, Vector(0, 0, 8));
	EXPECT_EQ(At<CScratchPad3D::CCommand_Text>(3).m_Text, "time: 1.00");
	const auto &line = At<CScratchPad3D::CCommand_Line>(5);
	// The line joins the previous sample to this one, at x = 1.5 * 10 = 15, in the colour given to
	// AddLine.
	EXPECT_EQ(line.m_Vertices[0].m_vecPos, Vector(5, 0, 6));
	EXPECT_EQ(line.m_Vertices[1].m_vecPos, Vector(15, 0, 8));
	EXPECT_EQ(line.m_Vertices[1].m_vecColour, Vector(0, 1, 0));

	// Unknown lines are ignored.
	m_pPad->Clear();
	// AddLine has handed out index 0 alone, so 5 names no line. The axes stay as they are too,
	// although the sample lies beyond both.
	graph.AddSample(5, 9.0f, 9.0f);
	EXPECT_EQ(Kinds(), "");
}

TEST_F(ScratchPadDrawingTest, LineGraphWithoutLabelSpacingDrawsNoLabels)
{
	CScratchPadLineGraph graph(m_pPad.get(), Vector(1, 0, 0), 1.0f, Vector(1, 0, 0), 0.0f, 0.0f, Vector(0, 0, 1),
							   1.0f, Vector(0, 0, 1), 0.0f);
	int iLine = graph.AddLine(Vector(1, 1, 1));
	graph.AddSample(iLine, 2.0f, 1.0f);
	graph.AddSample(iLine, 3.0f, 0.5f);
	// The first sample draws both axes. The second moves the time axis on and joins the two
	// samples, while its value of 0.5 is below the 1.0 already reached and leaves the value axis
	// alone.
	EXPECT_EQ(Kinds(), "LLLL");
}

TEST_F(ScratchPadDrawingTest, LineGraphLabelsAreBoundedPerSampleAndPerGraph)
{
	// A spacing of a microsecond makes five million labels due at t = 5.
	CScratchPadLineGraph graph(m_pPad.get(), Vector(1, 0, 0), 1.0f, Vector(1, 0, 0), 0.0f, 1e-6f, Vector(0, 0, 1),
							   1.0f, Vector(0, 0, 1), 0.0f);
	int iLine = graph.AddLine(Vector(1, 1, 1));
	size_t nLabels = 0;
	// At up to 100 labels a sample, twenty samples could draw 2000. A total of 1000 shows the
	// graph's own limit, which it counts across calls even though the pad is cleared each time.
	for (int i = 0; i < 20; ++i)
	{
		m_pPad->Clear();
		graph.AddSample(iLine, 5.0f + static_cast<float>(i), 0.0f);
		const std::string kinds = Kinds();
		const size_t nDrawn = static_cast<size_t>(std::count(kinds.begin(), kinds.end(), 'T'));
		EXPECT_LE(nDrawn, 100u) << i;
		nLabels += nDrawn;
	}
	EXPECT_EQ(nLabels, 1000u);
}

TEST_F(ScratchPadDrawingTest, SimpleArrowShape)
{
	// The vector (2, 0, 0) gives the direction and not the length: the last argument puts the tip
	// at x = 30.
	ScratchPad_DrawSimpleArrow(m_pPad.get(), Vector(0, 0, 0), Vector(2, 0, 0), Vector(1, 0, 0), 30.0f);
	// Two render states, a shaft of four sides and two caps, a tip of four sides and a cap.
	ASSERT_EQ(Kinds(), "RR" + std::string(11, 'G'));
	EXPECT_EQ(At<CScratchPad3D::CCommand_RenderState>(0).m_nKey, static_cast<uint32_t>(SCRATCHPAD_RS_FILLED));
	EXPECT_EQ(At<CScratchPad3D::CCommand_RenderState>(1).m_nKey, static_cast<uint32_t>(SCRATCHPAD_RS_SHADED));

	const auto &shaftSide = At<CScratchPad3D::CCommand_Polygon>(2).m_Vertices;
	ASSERT_EQ(shaftSide.size(), 4u);
	for (const ScratchPadVertex &vertex : shaftSide)
	{
		// The distance from the x axis is the shaft's radius, so the check does not depend on how
		// the sides are turned about it. The shaft ends at 21, leaving 9 of the 30 units for the
		// tip.
		EXPECT_NEAR(std::hypot(vertex.m_vecPos.y, vertex.m_vecPos.z), 2.0f, 1e-4f);
		EXPECT_TRUE(vertex.m_vecPos.x == 0.0f || std::fabs(vertex.m_vecPos.x - 21.0f) < 1e-4f);
	}

	// The shaft's far cap faces along +x; light comes from (-1, -1, -1).
	const auto &farCap = At<CScratchPad3D::CCommand_Polygon>(7).m_Vertices;
	// The cosine 1 / sqrt(3), about 0.577, is moved from the range -1 to 1 into 0 to 1, giving
	// 0.789. Red is then 0.25 + 0.75 * 0.789, about 0.84.
	float flLit = (1.0f + 1.0f / std::sqrt(3.0f)) * 0.5f;
	EXPECT_NEAR(farCap[0].m_vecColour.x, 0.25f + 0.75f * flLit, 1e-5f);
	EXPECT_EQ(farCap[0].m_vecColour.y, 0.0f);

	const auto &tipSide = At<CScratchPad3D::CCommand_Polygon>(8).m_Vertices;
	ASSERT_EQ(tipSide.size(), 3u);
	EXPECT_EQ(tipSide[0].m_vecPos, Vector(30, 0, 0));
	EXPECT_NEAR(std::hypot(tipSide[1].m_vecPos.y, tipSide[1].m_vecPos.z), 6.0f, 1e-4f);
	for (size_t i = 2; i < 13; ++i)
	{
		float flRed = At<CScratchPad3D::CCommand_Polygon>(i).m_Vertices[0].m_vecColour.x;
		// Light between 0 and 1 keeps the factor between 0.25 and 1, so a face turned from the
		// light still shows a quarter of its colour.
		EXPECT_GE(flRed, 0.25f);
		EXPECT_LE(flRed, 1.0f);
	}
}
} // namespace
