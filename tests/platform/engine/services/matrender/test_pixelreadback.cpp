// Pixels read back in the middle of a frame: the render context reads the
// current target as the frame has drawn it so far, in the image format asked
// for (each format's byte order), with zeros past the target's edge; a clear
// inside a view opened by another clears its rectangle in the picture.
#include "matrenderfixture.h"

#include "engine/render/rendercontext.h"

#include <array>
#include <vector>

namespace
{
using matrendertest::CMatRenderFixture;

class PixelReadBackTest : public CMatRenderFixture
{
protected:
	void SetUp() override
	{
		if (!CRenderContext::Get().Available())
			GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
		CMatRenderFixture::SetUp();
	}

	// A quad of one colour over the pixels from (x0, y0) to (x1, y1).
	void DrawQuad(float x0, float y0, float x1, float y1, std::array<uint8_t, 4> colour)
	{
		CMeshWriter writer;
		writer.Begin(m_Context.GetDynamicMesh(), MESH_PRIMITIVE_QUADS, 1);
		const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
		for (const float *pCorner : corners)
		{
			writer.Position3f(pCorner[0], pCorner[1], 0.0f);
			writer.Colour4ub(colour[0], colour[1], colour[2], colour[3]);
			writer.AdvanceVertex();
		}
		writer.End();
	}

	// The bytes of one pixel read back in the format.
	std::vector<int> PixelAt(int x, int y, int nImageFormat = 0)
	{
		uint8_t bytes[4] = {0xAB, 0xAB, 0xAB, 0xAB};
		EXPECT_TRUE(m_Context.ReadBackPixels(x, y, 1, 1, nImageFormat, bytes));
		return std::vector<int>(bytes, bytes + (nImageFormat == 2 || nImageFormat == 3 ? 3 : 4));
	}
};

struct FormatCase_t
{
	int m_nImageFormat;
	std::vector<int> m_Bytes;
};

// A quad drawn earlier in the frame, with no view open, reads back in its
// colour in each format's byte order; the rest of the screen is opaque black.
TEST_F(PixelReadBackTest, QuadDrawnEarlierInTheFrameReadsBackInEachFormat)
{
	DrawQuad(100, 50, 140, 80, {255, 128, 64, 255});
	const FormatCase_t cases[] = {
		{0, {255, 128, 64, 255}}, {1, {255, 64, 128, 255}}, {2, {255, 128, 64}},
		{3, {64, 128, 255}},	  {11, {255, 255, 128, 64}}, {12, {64, 128, 255, 255}},
	};
	for (const FormatCase_t &formatCase : cases)
		EXPECT_EQ(PixelAt(110, 60, formatCase.m_nImageFormat), formatCase.m_Bytes)
			<< "format " << formatCase.m_nImageFormat;
	EXPECT_EQ(PixelAt(99, 60), (std::vector<int>{0, 0, 0, 255}));
	EXPECT_EQ(PixelAt(110, 80), (std::vector<int>{0, 0, 0, 255}));
	EXPECT_TRUE(CDrawListRecorder::Get().InFrame());
}

// Rows come from the top of the rectangle; pixels past the screen are zeros.
TEST_F(PixelReadBackTest, RectangleRowsRunDownAndStopAtTheScreensEdge)
{
	DrawQuad(638, 0, 640, 1, {255, 0, 0, 255});
	std::vector<uint8_t> pixels(4 * 4 * 2, 0xAB);
	ASSERT_TRUE(m_Context.ReadBackPixels(637, 0, 4, 2, 0, pixels.data()));
	const std::vector<uint8_t> expected = {
		0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0, // row 0
		0, 0, 0, 255, 0,   0, 0, 255, 0,   0, 0, 255, 0, 0, 0, 0, // row 1
	};
	EXPECT_EQ(pixels, expected);
}

// The current target is the one read: a render target pushed, with a view
// of it cleared and drawn into, then the screen again once it is popped.
TEST_F(PixelReadBackTest, TheCurrentTargetIsRead)
{
	m_Context.PushRenderTarget("_rt_Camera");
	DrawView_t camera;
	camera.m_b2D = true;
	camera.m_strTarget = "_rt_Camera";
	camera.m_nWidth = camera.m_nHeight = CRenderTargetTable::CAMERA_SIDE;
	camera.m_nClearFlags = DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH;
	camera.m_flClearColour[2] = 1.0f;
	CDrawListRecorder::Get().BeginView(camera);
	DrawQuad(10, 10, 20, 20, {0, 255, 0, 255});
	EXPECT_EQ(PixelAt(12, 12), (std::vector<int>{0, 255, 0, 255}));
	EXPECT_EQ(PixelAt(100, 100), (std::vector<int>{0, 0, 255, 255}));
	CDrawListRecorder::Get().EndView();
	m_Context.PopRenderTarget();
	EXPECT_EQ(PixelAt(12, 12), (std::vector<int>{0, 0, 0, 255}));
}

// A clear of the viewport inside a view someone else opened is drawn as a
// clear of that rectangle: what was drawn before it stays around it.
TEST_F(PixelReadBackTest, ClearInsideAnotherViewClearsItsRectangle)
{
	DrawView_t screen;
	screen.m_b2D = true;
	screen.m_nWidth = matrendertest::SCREEN_WIDTH;
	screen.m_nHeight = matrendertest::SCREEN_HEIGHT;
	CDrawListRecorder::Get().BeginView(screen);
	DrawQuad(0, 0, 200, 200, {255, 0, 0, 255});
	m_Context.SetViewport(50, 60, 20, 10);
	m_Context.SetClearColour(0, 255, 0);
	m_Context.Clear(true, false);
	EXPECT_EQ(PixelAt(50, 60), (std::vector<int>{0, 255, 0, 255}));
	EXPECT_EQ(PixelAt(69, 69), (std::vector<int>{0, 255, 0, 255}));
	EXPECT_EQ(PixelAt(49, 60), (std::vector<int>{255, 0, 0, 255}));
	EXPECT_EQ(PixelAt(70, 65), (std::vector<int>{255, 0, 0, 255}));
	EXPECT_EQ(PixelAt(55, 70), (std::vector<int>{255, 0, 0, 255}));
	CDrawListRecorder::Get().EndView();
}
} // namespace
