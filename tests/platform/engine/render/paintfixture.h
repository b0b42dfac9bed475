// Recorded frames scripted by hand and drawn through the draw list painter,
// then read back: a 2-D view over a target of a given size (x from the left,
// y from the top, in pixels) or a 3-D view, items of triangles and lines of one
// colour. Skips where no GL context can be made.
#pragma once

#include "renderfixture.h"

#include "engine/render/drawlistpainter.h"

#include <array>
#include <initializer_list>
#include <string>

namespace rendertest
{
using Colour_t = std::array<float, 4>;

struct FramePoint_t
{
	float m_flX;
	float m_flY;
	float m_flZ = 0.0f;
};

class CPaintFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!CRenderContext::Get().Available())
			GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	}

	// A 2-D view of the whole screen (or of the target), cleared to the colour.
	static DrawView_t View2D(int nWidth, int nHeight, Colour_t clear = {0, 0, 0, 1}, const std::string &target = "")
	{
		DrawView_t view;
		view.m_b2D = true;
		view.m_strTarget = target;
		view.m_nWidth = nWidth;
		view.m_nHeight = nHeight;
		view.m_nClearFlags = DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH;
		for (int i = 0; i < 4; ++i)
			view.m_flClearColour[i] = clear[i];
		return view;
	}

	// A 3-D view from the origin at the angles over the whole screen, 90 degrees wide.
	static DrawView_t View3D(int nWidth, int nHeight, std::array<float, 3> angles = {0, 0, 0})
	{
		DrawView_t view = View2D(nWidth, nHeight);
		view.m_b2D = false;
		for (int i = 0; i < 3; ++i)
			view.m_flAngles[i] = angles[i];
		return view;
	}

	// An item of one colour through the points (pixels in 2-D views, world
	// units in 3-D ones), without depth test unless asked.
	static DrawItem_t Item(RenderPrimitive_t ePrimitive, std::initializer_list<FramePoint_t> points, Colour_t colour,
						   RenderBlend_t eBlend = RENDER_BLEND_OPAQUE)
	{
		DrawItem_t item;
		item.m_ePrimitive = ePrimitive;
		item.m_Shading.m_eBlend = eBlend;
		for (const FramePoint_t &point : points)
		{
			DrawVertex_t vertex;
			vertex.m_flPosition[0] = point.m_flX;
			vertex.m_flPosition[1] = point.m_flY;
			vertex.m_flPosition[2] = point.m_flZ;
			for (int i = 0; i < 4; ++i)
				vertex.m_flColour[i] = colour[i];
			item.m_Vertices.push_back(vertex);
		}
		return item;
	}
	static DrawItem_t Triangle(std::initializer_list<FramePoint_t> points, Colour_t colour,
							   RenderBlend_t eBlend = RENDER_BLEND_OPAQUE)
	{
		return Item(RENDER_PRIMITIVE_TRIANGLES, points, colour, eBlend);
	}
	// Two triangles over the rectangle of pixels from (x0, y0) to (x1, y1), with
	// texture coordinates 0 to 1 across it.
	static DrawItem_t Rectangle(float x0, float y0, float x1, float y1, Colour_t colour, float flZ = 0.0f)
	{
		DrawItem_t item = Triangle(
			{{x0, y0, flZ}, {x1, y0, flZ}, {x1, y1, flZ}, {x0, y0, flZ}, {x1, y1, flZ}, {x0, y1, flZ}}, colour);
		const float flU[6] = {0, 1, 1, 0, 1, 0}, flV[6] = {0, 0, 1, 0, 1, 1};
		for (int i = 0; i < 6; ++i)
		{
			item.m_Vertices[i].m_flTexCoord[0] = flU[i];
			item.m_Vertices[i].m_flTexCoord[1] = flV[i];
		}
		return item;
	}

	// A frame of the views at a screen of the first view's size.
	static DrawFrame_t Frame(std::initializer_list<DrawView_t> views)
	{
		DrawFrame_t frame;
		frame.m_Views = views;
		frame.m_nScreenWidth = frame.m_Views.front().m_nWidth;
		frame.m_nScreenHeight = frame.m_Views.front().m_nHeight;
		return frame;
	}

	// The frame drawn, the target read back.
	CRenderPicture Paint(const DrawFrame_t &frame, const std::string &target = "")
	{
		CRenderPicture picture;
		std::string error;
		EXPECT_TRUE(m_Painter.Paint(frame, target, picture, error)) << error;
		return picture;
	}

	// -1 in each channel outside the picture.
	static Rgba_t PixelOf(const CRenderPicture &picture, int x, int y)
	{
		if (x < 0 || y < 0 || x >= picture.m_nWidth || y >= picture.m_nHeight)
			return {-1, -1, -1, -1};
		const uint8_t *pPixel = picture.Pixel(x, y);
		return {pPixel[0], pPixel[1], pPixel[2], pPixel[3]};
	}

	CDrawListPainter m_Painter;
};

// Colours drawn, and the pixels they read back as.
inline const Colour_t RED = {1, 0, 0, 1};
inline const Colour_t GREEN = {0, 1, 0, 1};
inline const Colour_t BLUE = {0, 0, 1, 1};
inline const Rgba_t BLACK_PIXEL = {0, 0, 0, 255};
inline const Rgba_t RED_PIXEL = {255, 0, 0, 255};
inline const Rgba_t GREEN_PIXEL = {0, 255, 0, 255};
inline const Rgba_t BLUE_PIXEL = {0, 0, 255, 255};

// The byte a channel of the value reads back as.
inline int ByteOf(float flValue)
{
	return static_cast<int>(flValue * 255.0f + 0.5f);
}
} // namespace rendertest
