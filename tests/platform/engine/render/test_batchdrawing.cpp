// Scripted batches drawn through GL into a render target and read back: which
// pixels a triangle or a line covers, the depth test, the render modes'
// blending, clipping at the near plane, colour interpolation, and the drop of
// a batch that is not finite.
#include "renderfixture.h"

#include "support/testsupport.h"

#include <cmath>
#include <limits>

namespace
{
using rendertest::CRenderFixture;
using rendertest::NearRgba;
using rendertest::Rgba_t;

class BatchDrawingTest : public CRenderFixture
{
};

const std::array<float, 4> RED = {1, 0, 0, 1};
const std::array<float, 4> GREEN = {0, 1, 0, 1};
const Rgba_t BLACK_PIXEL = {0, 0, 0, 255};
const Rgba_t RED_PIXEL = {255, 0, 0, 255};
const Rgba_t GREEN_PIXEL = {0, 255, 0, 255};

// Every pixel whose centre lies inside the triangle is drawn, and no other:
// the legs lie on pixel edges 2.0 from the top-left, the hypotenuse passes no
// pixel centre.
TEST_F(BatchDrawingTest, TriangleCoversThePixelsWhoseCentresItContains)
{
	MakeTarget(16, 16);
	Draw(Batch(RENDER_PRIMITIVE_TRIANGLES, {{2, 2}, {14.3f, 2}, {2, 14.3f}}, 0, RED));
	const CRenderPicture picture = Read();
	for (int y = 0; y < 16; ++y)
		for (int x = 0; x < 16; ++x)
		{
			const bool bInside = x >= 2 && y >= 2 && x + 0.5f + y + 0.5f < 16.3f;
			EXPECT_EQ(PixelOf(picture, x, y), bInside ? RED_PIXEL : BLACK_PIXEL) << "pixel " << x << ", " << y;
		}
}

struct DepthCase_t
{
	const char *m_pszName;
	bool m_bDepthTest;
	// Red is drawn at clip depth -0.5, green at 0.5; in this order:
	bool m_bRedFirst;
	Rgba_t m_Expected;
};

TEST_F(BatchDrawingTest, DepthTestKeepsTheNearerOrTheLaterWhenOff)
{
	const DepthCase_t cases[] = {
		{"test on, nearer first", true, true, RED_PIXEL},
		{"test on, nearer last", true, false, RED_PIXEL},
		{"test off, farther last", false, true, GREEN_PIXEL},
		{"test off, nearer last", false, false, RED_PIXEL},
	};
	for (const DepthCase_t &depthCase : cases)
	{
		MakeTarget(8, 8);
		CRenderBatch red = FullTarget(-0.5f, RED), green = FullTarget(0.5f, GREEN);
		red.m_bDepthTest = green.m_bDepthTest = depthCase.m_bDepthTest;
		Draw(depthCase.m_bRedFirst ? red : green);
		Draw(depthCase.m_bRedFirst ? green : red);
		EXPECT_EQ(PixelOf(Read(), 4, 4), depthCase.m_Expected) << depthCase.m_pszName;
	}
}

// With the depth write off, a nearer batch leaves the depth as it was, and a
// farther one drawn after it still passes the test.
TEST_F(BatchDrawingTest, DepthWriteOffLeavesTheDepth)
{
	MakeTarget(8, 8);
	CRenderBatch red = FullTarget(-0.5f, RED);
	red.m_bDepthWrite = false;
	Draw(red);
	Draw(FullTarget(0.5f, GREEN));
	EXPECT_EQ(PixelOf(Read(), 4, 4), GREEN_PIXEL);
}

struct BlendCase_t
{
	const char *m_pszName;
	RenderBlend_t m_eBlend;
	std::array<float, 4> m_Clear;
	std::array<float, 4> m_Colour;
	Rgba_t m_Expected;
};

TEST_F(BatchDrawingTest, RenderModesBlendWithWhatIsDrawn)
{
	const BlendCase_t cases[] = {
		{"opaque replaces", RENDER_BLEND_OPAQUE, {0.5f, 0.5f, 0.5f, 1}, {1, 0.25f, 0, 1}, {255, 64, 0, 255}},
		{"alpha 0.5 over black halves", RENDER_BLEND_ALPHA, {0, 0, 0, 1}, {1, 0.5f, 0.25f, 0.5f}, {128, 64, 32, 191}},
		{"additive saturates at 1", RENDER_BLEND_ADDITIVE, {0.75f, 0.25f, 0, 1}, {0.75f, 0.25f, 0, 1}, {255, 128, 0, 255}},
		{"additive weighs by alpha", RENDER_BLEND_ADDITIVE, {0.25f, 0, 0, 1}, {1, 1, 0, 0.5f}, {191, 128, 0, 255}},
		{"modulate multiplies", RENDER_BLEND_MODULATE, {1, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}, {128, 64, 128, 255}},
	};
	for (const BlendCase_t &blendCase : cases)
	{
		MakeTarget(8, 8, blendCase.m_Clear);
		CRenderBatch batch = FullTarget(0, blendCase.m_Colour);
		batch.m_eBlend = blendCase.m_eBlend;
		Draw(batch);
		EXPECT_TRUE(NearRgba(PixelOf(Read(), 4, 4), blendCase.m_Expected)) << blendCase.m_pszName;
	}
}

// A perspective projection, 90 degrees each way, near 0.1, far 100, as GL
// takes it (column-major).
void SetPerspective(CRenderBatch &batch)
{
	const float flNear = 0.1f, flFar = 100.0f;
	const float flMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (flFar + flNear) / (flNear - flFar), -1,
								0, 0, 2 * flFar * flNear / (flNear - flFar), 0};
	batch.m_bHasMatrix = true;
	std::copy(std::begin(flMatrix), std::end(flMatrix), batch.m_flMatrix);
}

RenderVertex_t ViewPoint(float x, float y, float z)
{
	RenderVertex_t vertex;
	vertex.m_flPosition[0] = x;
	vertex.m_flPosition[1] = y;
	vertex.m_flPosition[2] = z;
	return vertex;
}

// Two corners 2 units ahead, below the eye, one 1 unit behind it, above: the
// part ahead of the near plane reaches up and off the top of the picture.
// Dividing the corner behind by its negative w instead would fold it below
// the two ahead.
TEST_F(BatchDrawingTest, TriangleCrossingTheNearPlaneIsClippedNotWrapped)
{
	MakeTarget(16, 16);
	CRenderBatch batch;
	batch.m_Vertices = {ViewPoint(-0.5f, -0.5f, -2), ViewPoint(0.5f, -0.5f, -2), ViewPoint(0, 1, 1)};
	SetPerspective(batch);
	Draw(batch);
	const CRenderPicture picture = Read();
	const Rgba_t white = {255, 255, 255, 255};
	EXPECT_EQ(PixelOf(picture, 8, 4), white) << "above the corners ahead";
	EXPECT_EQ(PixelOf(picture, 8, 9), white) << "just above the corners ahead";
	EXPECT_EQ(PixelOf(picture, 8, 12), BLACK_PIXEL) << "where the wrapped corner would be";
}

// Red at the left edge, blue at the right: the middle column of an odd width
// is half of each, the columns beside the edges nearly all of one.
TEST_F(BatchDrawingTest, VertexColoursInterpolateToTheMidpoint)
{
	MakeTarget(17, 5);
	const std::array<float, 4> blue = {0, 0, 1, 1};
	CRenderBatch batch;
	batch.m_Vertices = {At({0, 0}, 0, RED), At({17, 0}, 0, blue), At({17, 5}, 0, blue),
						At({0, 0}, 0, RED), At({17, 5}, 0, blue), At({0, 5}, 0, RED)};
	Draw(batch);
	const CRenderPicture picture = Read();
	EXPECT_TRUE(NearRgba(PixelOf(picture, 8, 2), {128, 0, 128, 255}));
	EXPECT_TRUE(NearRgba(PixelOf(picture, 0, 2), {248, 0, 8, 255}));
	EXPECT_TRUE(NearRgba(PixelOf(picture, 16, 2), {8, 0, 248, 255}));
}

// A line along the middle of row 5 from x 2 to 12 draws that row between and
// nothing above, below or past its end.
TEST_F(BatchDrawingTest, LineCoversItsPixels)
{
	MakeTarget(16, 16);
	Draw(Batch(RENDER_PRIMITIVE_LINES, {{2, 5.5f}, {12, 5.5f}}, 0, GREEN));
	const CRenderPicture picture = Read();
	for (int x = 3; x <= 10; ++x)
	{
		EXPECT_EQ(PixelOf(picture, x, 5), GREEN_PIXEL) << "on the line at " << x;
		EXPECT_EQ(PixelOf(picture, x, 4), BLACK_PIXEL) << "above the line at " << x;
		EXPECT_EQ(PixelOf(picture, x, 6), BLACK_PIXEL) << "below the line at " << x;
	}
	EXPECT_EQ(PixelOf(picture, 14, 5), BLACK_PIXEL) << "past the end";
	EXPECT_EQ(PixelOf(picture, 0, 5), BLACK_PIXEL) << "before the start";
}

// A batch with a NaN or infinite vertex, colour or matrix draws nothing and
// says so once; the drawer goes on drawing the next.
TEST_F(BatchDrawingTest, NonFiniteBatchIsDroppedWithOneWarning)
{
	const float flNaN = std::numeric_limits<float>::quiet_NaN();
	const float flInfinity = std::numeric_limits<float>::infinity();
	for (int nCase = 0; nCase < 4; ++nCase)
	{
		MakeTarget(8, 8);
		CRenderBatch batch = FullTarget(0, RED);
		if (nCase == 0)
			batch.m_Vertices[1].m_flPosition[0] = flNaN;
		else if (nCase == 1)
			batch.m_Vertices[2].m_flPosition[3] = flInfinity;
		else if (nCase == 2)
			batch.m_Vertices[0].m_flColour[1] = flNaN;
		else
		{
			SetPerspective(batch);
			batch.m_flMatrix[14] = flInfinity;
		}
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(m_Drawer.Draw(m_Target, batch)) << "case " << nCase;
		EXPECT_EQ(testsupport::CountOf(capture.TextOf(SPEW_WARNING), "non-finite"), 1) << "case " << nCase;
		EXPECT_EQ(PixelOf(Read(), 4, 4), BLACK_PIXEL) << "case " << nCase;
		Draw(FullTarget(0, GREEN));
		EXPECT_EQ(PixelOf(Read(), 4, 4), GREEN_PIXEL) << "case " << nCase;
	}
}

// A matrix that is finite but unused does not drop the batch.
TEST_F(BatchDrawingTest, UnusedMatrixIsNotChecked)
{
	MakeTarget(8, 8);
	CRenderBatch batch = FullTarget(0, RED);
	batch.m_flMatrix[0] = std::numeric_limits<float>::quiet_NaN();
	Draw(batch);
	EXPECT_EQ(PixelOf(Read(), 4, 4), RED_PIXEL);
}
} // namespace
