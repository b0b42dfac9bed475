// Recorded frames drawn through GL by the draw list painter and read back:
// which pixels a triangle or a line covers, the depth test, the blends,
// clipping at the near plane, colour interpolation, the game's view axes,
// occlusion queries, render targets and frame copies sampled by later draws,
// the texels and mip levels of an image, the constant registers of a named
// program pair.
#include "paintfixture.h"

#include "engine/render/programregistry.h"
#include "support/testsupport.h"

#include <cmath>

namespace drawlistpaintertest
{
using rendertest::ByteOf;
using rendertest::Colour_t;
using rendertest::RED;
using rendertest::GREEN;
using rendertest::BLUE;
using rendertest::BLACK_PIXEL;
using rendertest::RED_PIXEL;
using rendertest::GREEN_PIXEL;
using rendertest::BLUE_PIXEL;
using rendertest::CPaintFixture;
using rendertest::NearRgba;
using rendertest::Rgba_t;

class DrawListPainterTest : public CPaintFixture
{
};

// Every pixel whose centre lies inside the triangle is drawn, and no other:
// the legs lie on pixel edges 2.0 from the top-left, the hypotenuse passes no
// pixel centre.
TEST_F(DrawListPainterTest, TriangleCoversThePixelsWhoseCentresItContains)
{
	DrawView_t view = View2D(16, 16);
	view.m_Items = {Triangle({{2, 2}, {14.3f, 2}, {2, 14.3f}}, RED)};
	const CRenderPicture picture = Paint(Frame({view}));
	ASSERT_EQ(picture.m_nWidth, 16);
	ASSERT_EQ(picture.m_nHeight, 16);
	for (int y = 0; y < 16; ++y)
		for (int x = 0; x < 16; ++x)
		{
			const bool bInside = x >= 2 && y >= 2 && x + 0.5f + y + 0.5f < 16.3f;
			EXPECT_EQ(PixelOf(picture, x, y), bInside ? RED_PIXEL : BLACK_PIXEL) << "pixel " << x << ", " << y;
		}
}

// A 2-D viewport away from the target's corner: pixels count from the
// screen's top-left, and the clear stays inside the viewport.
TEST_F(DrawListPainterTest, TwoDimensionalViewportIsInScreenPixels)
{
	DrawView_t screen = View2D(16, 16);
	DrawView_t inset = View2D(8, 4, GREEN);
	inset.m_nX = 4;
	inset.m_nY = 10;
	inset.m_Items = {Rectangle(4, 10, 6, 12, RED)};
	DrawFrame_t frame = Frame({screen, inset});
	const CRenderPicture picture = Paint(frame);
	EXPECT_EQ(PixelOf(picture, 4, 10), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 5, 11), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 6, 10), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 11, 13), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 3, 10), BLACK_PIXEL);
	EXPECT_EQ(PixelOf(picture, 12, 13), BLACK_PIXEL);
	EXPECT_EQ(PixelOf(picture, 4, 9), BLACK_PIXEL);
	EXPECT_EQ(PixelOf(picture, 4, 14), BLACK_PIXEL);
}

struct DepthCase_t
{
	const char *m_pszName;
	bool m_bDepthTest;
	// Red is drawn at depth -0.5, green at 0.5; in this order:
	bool m_bRedFirst;
	Rgba_t m_Expected;
};

TEST_F(DrawListPainterTest, DepthTestKeepsTheNearerOrTheLaterWhenOff)
{
	const DepthCase_t cases[] = {
		{"test on, nearer first", true, true, RED_PIXEL},
		{"test on, nearer last", true, false, RED_PIXEL},
		{"test off, farther last", false, true, GREEN_PIXEL},
		{"test off, nearer last", false, false, RED_PIXEL},
	};
	for (const DepthCase_t &depthCase : cases)
	{
		DrawItem_t red = Rectangle(0, 0, 8, 8, RED, -0.5f), green = Rectangle(0, 0, 8, 8, GREEN, 0.5f);
		red.m_Shading.m_bDepthTest = green.m_Shading.m_bDepthTest = depthCase.m_bDepthTest;
		DrawView_t view = View2D(8, 8);
		view.m_Items =
			depthCase.m_bRedFirst ? std::vector<DrawItem_t>{red, green} : std::vector<DrawItem_t>{green, red};
		EXPECT_EQ(PixelOf(Paint(Frame({view})), 4, 4), depthCase.m_Expected) << depthCase.m_pszName;
	}
}

struct BlendCase_t
{
	const char *m_pszName;
	Colour_t m_Base;
	Colour_t m_Colour;
	RenderBlend_t m_eBlend;
	// Drawn this many times over the base.
	int m_nTimes;
	Rgba_t m_Expected;
};

TEST_F(DrawListPainterTest, BlendsMeetWhatIsDrawn)
{
	const BlendCase_t cases[] = {
		{"opaque replaces", {0, 0, 1, 1}, {1, 0.5f, 0, 0.5f}, RENDER_BLEND_OPAQUE, 1, {255, 128, 0, 128}},
		{"alpha 0.5 over black halves", {0, 0, 0, 1}, {1, 0.5f, 0, 0.5f}, RENDER_BLEND_ALPHA, 1, {128, 64, 0, 191}},
		{"additive adds", {0, 0, 0.25f, 1}, {0.5f, 0.25f, 0, 1}, RENDER_BLEND_ADDITIVE, 1, {128, 64, 64, 255}},
		{"additive saturates at 1.0", {0, 0, 0, 1}, {0.75f, 0.75f, 0, 1}, RENDER_BLEND_ADDITIVE, 2, {255, 255, 0, 255}},
		{"modulate multiplies", {1, 0.5f, 1, 1}, {0.5f, 0.5f, 0, 1}, RENDER_BLEND_MODULATE, 1, {128, 64, 0, 255}},
	};
	for (const BlendCase_t &blendCase : cases)
	{
		DrawView_t view = View2D(4, 4);
		view.m_Items.push_back(Rectangle(0, 0, 4, 4, blendCase.m_Base));
		for (int i = 0; i < blendCase.m_nTimes; ++i)
		{
			DrawItem_t item = Rectangle(0, 0, 4, 4, blendCase.m_Colour);
			item.m_Shading.m_eBlend = blendCase.m_eBlend;
			view.m_Items.push_back(item);
		}
		EXPECT_TRUE(NearRgba(PixelOf(Paint(Frame({view})), 2, 2), blendCase.m_Expected)) << blendCase.m_pszName;
	}
}

// The item's colour modulation and blend scale its vertex colours.
TEST_F(DrawListPainterTest, ColourModulationAndBlendScaleTheVertexColours)
{
	DrawItem_t item = Rectangle(0, 0, 4, 4, {1, 1, 1, 1});
	item.m_flColourModulation[0] = 0.5f;
	item.m_flColourModulation[2] = 0.0f;
	item.m_flBlend = 0.5f;
	item.m_Shading.m_eBlend = RENDER_BLEND_ALPHA;
	DrawView_t view = View2D(4, 4);
	view.m_Items = {item};
	EXPECT_TRUE(NearRgba(PixelOf(Paint(Frame({view})), 1, 1), {64, 128, 0, 191}));
}

// A floor triangle with one corner behind the eye: clipped at the near plane
// it covers the floor below the horizon only; a corner projected from behind
// the eye would have come out above it.
TEST_F(DrawListPainterTest, TriangleCrossingTheNearPlaneIsClippedNotWrapped)
{
	DrawView_t view = View3D(32, 32);
	view.m_Items = {Triangle({{100, 50, -10}, {100, -50, -10}, {-100, 0, -10}}, RED)};
	const CRenderPicture picture = Paint(Frame({view}));
	for (int y = 0; y < 16; ++y)
		for (int x = 0; x < 32; ++x)
			ASSERT_EQ(PixelOf(picture, x, y), BLACK_PIXEL) << "above the horizon: " << x << ", " << y;
	EXPECT_EQ(PixelOf(picture, 16, 31), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 16, 20), RED_PIXEL);
}

// Red on the left edge, green on the right: each pixel centre gets the share
// of its distance across.
TEST_F(DrawListPainterTest, VertexColoursInterpolateAcrossTheTriangle)
{
	DrawItem_t item = Rectangle(0, 0, 16, 2, RED);
	for (DrawVertex_t &vertex : item.m_Vertices)
		if (vertex.m_flPosition[0] > 0.0f)
		{
			vertex.m_flColour[0] = 0.0f;
			vertex.m_flColour[1] = 1.0f;
		}
	DrawView_t view = View2D(16, 2);
	view.m_Items = {item};
	const CRenderPicture picture = Paint(Frame({view}));
	for (int x = 0; x < 16; ++x)
	{
		const float flShare = (x + 0.5f) / 16.0f;
		EXPECT_TRUE(NearRgba(PixelOf(picture, x, 1), {ByteOf(1.0f - flShare), ByteOf(flShare), 0, 255}))
			<< "pixel " << x;
	}
	// The midpoint is half of each.
	const Rgba_t left = PixelOf(picture, 7, 0), right = PixelOf(picture, 8, 0);
	EXPECT_NEAR((left[0] + right[0]) / 2.0, 127.5, 1.0);
	EXPECT_NEAR((left[1] + right[1]) / 2.0, 127.5, 1.0);
}

// A line between two pixel centres covers the pixels of its row from the first
// up to the last, which it leaves out.
TEST_F(DrawListPainterTest, LineCoversItsRow)
{
	DrawView_t view = View2D(16, 8);
	view.m_Items = {Item(RENDER_PRIMITIVE_LINES, {{2.5f, 4.5f}, {12.5f, 4.5f}}, GREEN)};
	const CRenderPicture picture = Paint(Frame({view}));
	for (int x = 0; x < 16; ++x)
	{
		EXPECT_EQ(PixelOf(picture, x, 4), x >= 2 && x < 12 ? GREEN_PIXEL : BLACK_PIXEL) << "pixel " << x;
		EXPECT_EQ(PixelOf(picture, x, 3), BLACK_PIXEL) << "pixel " << x;
		EXPECT_EQ(PixelOf(picture, x, 5), BLACK_PIXEL) << "pixel " << x;
	}
}

struct AxesCase_t
{
	const char *m_pszName;
	std::array<float, 3> m_Angles;
	// A small triangle about this point facing the eye, and where it shows.
	rendertest::FramePoint_t m_Corners[3];
	int m_nX;
	int m_nY;
};

// The game's axes: x forward, y left, z up; pitch down when positive, yaw
// about z. A 64 x 64 view 90 degrees wide: a point 60 to the side at 100
// ahead shows at 0.6 of the half-width from the centre, pixel 12 or 51.
TEST_F(DrawListPainterTest, ThreeDimensionalViewsLookAlongTheGamesAxes)
{
	const AxesCase_t cases[] = {
		{"ahead", {0, 0, 0}, {{100, -5, -5}, {100, 5, -5}, {100, 0, 5}}, 32, 32},
		{"left is +y", {0, 0, 0}, {{100, 55, -5}, {100, 65, -5}, {100, 60, 5}}, 12, 32},
		{"up is +z", {0, 0, 0}, {{100, -5, 55}, {100, 5, 55}, {100, 0, 65}}, 32, 12},
		{"yaw 90 looks along +y", {0, 90, 0}, {{-5, 100, -5}, {5, 100, -5}, {0, 100, 5}}, 32, 32},
		{"yaw 90: +x is right", {0, 90, 0}, {{55, 100, -5}, {65, 100, -5}, {60, 100, 5}}, 51, 32},
		{"pitch 90 looks down", {90, 0, 0}, {{-5, -5, -100}, {5, -5, -100}, {0, 5, -100}}, 32, 32},
		{"pitch 90: +x is up", {90, 0, 0}, {{55, -5, -100}, {65, -5, -100}, {60, 5, -100}}, 32, 12},
		{"pitch -45 looks up", {-45, 0, 0}, {{100, -5, 95}, {100, 5, 95}, {100, 0, 105}}, 32, 32},
	};
	for (const AxesCase_t &axesCase : cases)
	{
		DrawView_t view = View3D(64, 64, axesCase.m_Angles);
		view.m_Items = {
			Triangle({axesCase.m_Corners[0], axesCase.m_Corners[1], axesCase.m_Corners[2]}, RED),
		};
		const CRenderPicture picture = Paint(Frame({view}));
		EXPECT_EQ(PixelOf(picture, axesCase.m_nX, axesCase.m_nY), RED_PIXEL) << axesCase.m_pszName;
		// Mirrored through the centre it is not there.
		if (axesCase.m_nX != 32 || axesCase.m_nY != 32)
		{
			EXPECT_EQ(PixelOf(picture, 63 - axesCase.m_nX, 63 - axesCase.m_nY), BLACK_PIXEL) << axesCase.m_pszName;
		}
	}
}

// Culling keeps the faces wound counter-clockwise as seen in the picture.
TEST_F(DrawListPainterTest, BackFacesAreCulledWhenAsked)
{
	// In pixels, y down: the first is counter-clockwise on the screen.
	DrawItem_t front = Triangle({{0, 0}, {0, 4}, {4, 0}}, RED);
	DrawItem_t back = Triangle({{8, 0}, {12, 0}, {8, 4}}, RED);
	DrawItem_t backKept = Triangle({{8, 4}, {12, 4}, {8, 8}}, GREEN);
	front.m_Shading.m_bCullBackFaces = back.m_Shading.m_bCullBackFaces = true;
	DrawView_t view = View2D(16, 8);
	view.m_Items = {front, back, backKept};
	const CRenderPicture picture = Paint(Frame({view}));
	EXPECT_EQ(PixelOf(picture, 1, 1), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 9, 1), BLACK_PIXEL);
	EXPECT_EQ(PixelOf(picture, 9, 5), GREEN_PIXEL);
}

// An orthographic 3-D view maps its box, left to right and top to bottom
// along the view's right and up, onto the viewport.
TEST_F(DrawListPainterTest, OrthographicViewMapsItsBox)
{
	DrawView_t view = View3D(16, 16);
	view.m_bOrtho = true;
	const float flBox[4] = {-80, 80, 80, -80};
	std::copy(flBox, flBox + 4, view.m_flOrtho);
	// Far ahead, left and up: the top-left quarter whatever the distance.
	view.m_Items = {Triangle({{5000, 80, 80}, {5000, 0, 80}, {5000, 80, 0}}, RED)};
	const CRenderPicture picture = Paint(Frame({view}));
	EXPECT_EQ(PixelOf(picture, 0, 0), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 5, 1), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 9, 1), BLACK_PIXEL);
	EXPECT_EQ(PixelOf(picture, 1, 9), BLACK_PIXEL);
}

// A query counts the samples of its shape that pass the depth test, and
// draws nothing itself.
TEST_F(DrawListPainterTest, OcclusionQueryCountsThePixelsItCovers)
{
	DrawItem_t wall = Rectangle(8, 0, 16, 8, BLUE, -0.5f);
	DrawItem_t open = Rectangle(2, 3, 6, 6, RED, 0.0f);
	open.m_eKind = DRAW_ITEM_OCCLUSION_QUERY;
	open.m_Values = {7};
	DrawItem_t hidden = Rectangle(9, 2, 13, 4, RED, 0.0f);
	hidden.m_eKind = DRAW_ITEM_OCCLUSION_QUERY;
	hidden.m_Values = {8};
	DrawItem_t half = Rectangle(6, 0, 10, 1, RED, 0.0f);
	half.m_eKind = DRAW_ITEM_OCCLUSION_QUERY;
	half.m_Values = {9};
	DrawView_t view = View2D(16, 8);
	view.m_Items = {wall, open, hidden, half};
	const CRenderPicture picture = Paint(Frame({view}));
	EXPECT_EQ(m_Painter.OcclusionAnswer(7), 12);
	EXPECT_EQ(m_Painter.OcclusionAnswer(8), 0);
	EXPECT_EQ(m_Painter.OcclusionAnswer(9), 2);
	EXPECT_EQ(m_Painter.OcclusionAnswer(10), std::nullopt);
	EXPECT_EQ(PixelOf(picture, 3, 4), BLACK_PIXEL);

	// The next picture has answers of its own.
	view.m_Items = {wall};
	Paint(Frame({view}));
	EXPECT_EQ(m_Painter.OcclusionAnswer(7), std::nullopt);
}

// A draw sampling a render target sees it as drawn so far in the picture;
// the target's own picture can be taken.
TEST_F(DrawListPainterTest, RenderTargetIsSampledAsDrawnSoFar)
{
	DrawView_t camera = View2D(8, 8, GREEN, "_rt_Camera");
	camera.m_Items = {Rectangle(0, 0, 4, 8, RED)};
	DrawView_t screen = View2D(8, 8);
	DrawItem_t monitor = Rectangle(0, 0, 8, 8, {1, 1, 1, 1});
	monitor.m_Shading.m_Textures[0].m_strTarget = "_rt_Camera";
	DrawItem_t unknown = Rectangle(0, 6, 2, 8, {1, 1, 1, 1});
	unknown.m_Shading.m_Textures[0].m_strTarget = "_rt_Nothing";
	screen.m_Items = {monitor, unknown};
	// Drawn into the camera's target after the monitor was.
	DrawView_t later = View2D(8, 8, BLUE, "_rt_Camera");
	DrawFrame_t frame = Frame({screen});
	frame.m_Views = {camera, screen, later};

	const CRenderPicture picture = Paint(frame);
	ASSERT_EQ(picture.m_nWidth, 8);
	EXPECT_EQ(PixelOf(picture, 1, 1), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 6, 1), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 3, 5), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 4, 5), GREEN_PIXEL);
	// A target nothing drew into samples black.
	EXPECT_EQ(PixelOf(picture, 1, 7), BLACK_PIXEL);
	EXPECT_EQ(PixelOf(Paint(frame, "_rt_Camera"), 1, 1), BLUE_PIXEL);
}

// A frame copy holds the screen as it was when copied, for "_rt_FullFrameFB".
TEST_F(DrawListPainterTest, FrameCopyIsSampledByLaterDraws)
{
	DrawView_t view = View2D(8, 8);
	DrawItem_t copy;
	copy.m_eKind = DRAW_ITEM_FRAME_COPY;
	DrawItem_t pass = Rectangle(0, 0, 4, 4, {1, 1, 1, 1});
	pass.m_Shading.m_Textures[0].m_strTarget = "_rt_FullFrameFB";
	view.m_Items = {Rectangle(0, 0, 8, 8, RED), copy, Rectangle(0, 0, 8, 8, BLUE), pass};
	const CRenderPicture picture = Paint(Frame({view}));
	EXPECT_EQ(PixelOf(picture, 1, 1), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 5, 5), BLUE_PIXEL);
}

std::shared_ptr<CTextureImage> SolidLevels(int nSide, std::initializer_list<Rgba_t> colours)
{
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = "test/levels";
	for (const Rgba_t &colour : colours)
	{
		CTextureImage::Level level;
		level.m_nWidth = level.m_nHeight = nSide;
		for (int i = 0; i < nSide * nSide; ++i)
			for (int c = 0; c < 4; ++c)
				level.m_Pixels.push_back(static_cast<uint8_t>(colour[c]));
		pImage->m_Levels.push_back(level);
		nSide = std::max(1, nSide / 2);
	}
	return pImage;
}

// An image's texels land where its texture coordinates put them, (0, 0) its
// top-left, and a texture shown at half its size samples its next level.
TEST_F(DrawListPainterTest, ImageTexelsAndMipLevelsAreSampled)
{
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = "test/quarters";
	pImage->m_Levels.resize(1);
	pImage->m_Levels[0].m_nWidth = pImage->m_Levels[0].m_nHeight = 2;
	pImage->m_Levels[0].m_Pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
	DrawItem_t quarters = Rectangle(0, 0, 2, 2, {1, 1, 1, 1});
	quarters.m_Shading.m_Textures[0].m_pImage = pImage;
	// 4 x 4 texels onto 2 x 2 pixels: level 1.
	DrawItem_t shrunk = Rectangle(4, 0, 6, 2, {1, 1, 1, 1});
	shrunk.m_Shading.m_Textures[0].m_pImage = SolidLevels(4, {RED_PIXEL, GREEN_PIXEL, BLUE_PIXEL});
	DrawView_t view = View2D(8, 4);
	view.m_Items = {quarters, shrunk};
	const CRenderPicture picture = Paint(Frame({view}));
	EXPECT_EQ(PixelOf(picture, 0, 0), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 1, 0), GREEN_PIXEL);
	EXPECT_EQ(PixelOf(picture, 0, 1), BLUE_PIXEL);
	EXPECT_EQ(PixelOf(picture, 1, 1), (Rgba_t{255, 255, 255, 128}));
	EXPECT_TRUE(NearRgba(PixelOf(picture, 4, 0), GREEN_PIXEL));
	EXPECT_TRUE(NearRgba(PixelOf(picture, 5, 1), GREEN_PIXEL));
}

// An image whose levels do not halve is refused once and samples white.
TEST_F(DrawListPainterTest, ImageWithBadLevelsIsSaidOnceAndSampledWhite)
{
	std::shared_ptr<CTextureImage> pImage = SolidLevels(4, {RED_PIXEL, GREEN_PIXEL});
	pImage->m_strName = "test/badlevels";
	pImage->m_Levels[1].m_Pixels.resize(3);
	DrawItem_t item = Rectangle(0, 0, 4, 4, {0, 1, 1, 1});
	item.m_Shading.m_Textures[0].m_pImage = pImage;
	DrawView_t view = View2D(4, 4);
	view.m_Items = {item};
	testsupport::CSpewCapture capture;
	EXPECT_EQ(PixelOf(Paint(Frame({view})), 1, 1), (Rgba_t{0, 255, 255, 255}));
	Paint(Frame({view}));
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "test/badlevels"), 1) << capture.Text();
}

// A named pair gets the item's constant registers, the registers it does not
// set at 0 for every draw; a pair the registry does not know draws nothing.
TEST_F(DrawListPainterTest, NamedProgramGetsTheConstantRegisters)
{
	CProgramRegistry::Get().SetSource("painttest_constants.vert", R"(#version 330 core
uniform mat4 u_matModelViewProjection;
uniform vec4 u_vecVertexConstants[4];
layout(location = 0) in vec3 a_vecPosition;
void main() { gl_Position = u_matModelViewProjection * vec4(a_vecPosition + u_vecVertexConstants[2].xyz, 1.0); }
)");
	CProgramRegistry::Get().SetSource("painttest_constants.frag", R"(#version 330 core
uniform vec4 u_vecPixelConstants[8];
out vec4 o_vecColour;
void main() { o_vecColour = u_vecPixelConstants[1] + u_vecPixelConstants[5]; }
)");
	DrawItem_t both = Rectangle(0, 0, 2, 2, {1, 1, 1, 1});
	both.m_Shading.m_strVertexProgram = both.m_Shading.m_strPixelProgram = "painttest_constants";
	both.m_Shading.m_PixelConstants = {0, 0, 0, 0, 0, 0, 0.25f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0};
	DrawItem_t one = both;
	one.m_Shading.m_PixelConstants.resize(8);
	// Moved 4 pixels right by its vertex register 2.
	one.m_Shading.m_VertexConstants = {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
	DrawItem_t unknown = Rectangle(0, 2, 2, 4, {1, 1, 1, 1});
	unknown.m_Shading.m_strVertexProgram = unknown.m_Shading.m_strPixelProgram = "painttest_nosuchprogram";
	DrawView_t view = View2D(8, 4);
	view.m_Items = {both, one, unknown};
	const CRenderPicture picture = Paint(Frame({view}));
	EXPECT_TRUE(NearRgba(PixelOf(picture, 1, 1), {128, 0, 64, 255}));
	EXPECT_TRUE(NearRgba(PixelOf(picture, 5, 1), {0, 0, 64, 255}));
	EXPECT_EQ(PixelOf(picture, 1, 3), BLACK_PIXEL);
}

// A view that cannot be drawn is skipped with a line; the others are drawn.
// A target larger than 4096 a side is refused, and so is its picture; values
// past what they can mean are taken safely.
TEST_F(DrawListPainterTest, ViewsThatCannotBeDrawnAreSkipped)
{
	DrawView_t screen = View2D(4, 4, GREEN);
	DrawView_t flat = View3D(4, 4);
	flat.m_nClearFlags = DRAW_CLEAR_COLOUR;
	flat.m_flNearZ = 0.0f;
	DrawView_t huge = View2D(4, 4, RED, "_rt_Huge");
	huge.m_nTargetWidth = 5000;
	huge.m_nTargetHeight = 16;
	// A viewport far past any target.
	DrawView_t far = View2D(4, 4, RED);
	far.m_nX = 2147483000;
	far.m_nWidth = 2000;
	DrawItem_t query = Rectangle(0, 0, 4, 4, RED);
	query.m_eKind = DRAW_ITEM_OCCLUSION_QUERY;
	query.m_Values = {1.0e30f};
	screen.m_Items = {query};
	DrawFrame_t frame = Frame({screen, flat, huge, far});
	testsupport::CSpewCapture capture;
	EXPECT_EQ(PixelOf(Paint(frame), 1, 1), GREEN_PIXEL);
	EXPECT_NE(capture.Text().find("near and far"), std::string::npos) << capture.Text();
	EXPECT_NE(capture.Text().find("reaches past the largest target"), std::string::npos) << capture.Text();
	// A query's number past an int counts as query 0.
	EXPECT_EQ(m_Painter.OcclusionAnswer(0), 16);
	CRenderPicture picture;
	std::string error;
	EXPECT_FALSE(m_Painter.Paint(frame, "_rt_Huge", picture, error));
	EXPECT_NE(error.find("4096"), std::string::npos) << error;
	EXPECT_FALSE(m_Painter.Paint(frame, "_rt_Elsewhere", picture, error));
	EXPECT_NE(error.find("_rt_Elsewhere"), std::string::npos) << error;
}
} // namespace drawlistpaintertest
