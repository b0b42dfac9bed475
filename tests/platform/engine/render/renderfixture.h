// A render target of a given size on the process's GL context, with helpers
// to script batches in window coordinates (x from the left, y from the top,
// in pixels) and to read pixels back. Skips where no context can be made.
#pragma once

#include "engine/render/batchdrawer.h"
#include "engine/render/renderbatch.h"
#include "engine/render/rendercontext.h"
#include "engine/render/rendertarget.h"

#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace rendertest
{
using Rgba_t = std::array<int, 4>;

struct WindowPoint_t
{
	float m_flX;
	float m_flY;
};

class CRenderFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!CRenderContext::Get().Available())
			GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	}

	// Makes the target, cleared to the colour.
	void MakeTarget(int nWidth, int nHeight, std::array<float, 4> clear = {0, 0, 0, 1})
	{
		std::string error;
		ASSERT_TRUE(m_Target.Create(nWidth, nHeight, error)) << error;
		CRenderScope scope;
		ASSERT_TRUE(scope.IsCurrent());
		m_Target.Clear(clear.data(), 1.0f);
	}

	// A vertex at a window point, at clip depth z, of one colour.
	RenderVertex_t At(WindowPoint_t point, float flZ, std::array<float, 4> colour) const
	{
		RenderVertex_t vertex;
		vertex.m_flPosition[0] = 2.0f * point.m_flX / m_Target.Width() - 1.0f;
		vertex.m_flPosition[1] = 1.0f - 2.0f * point.m_flY / m_Target.Height();
		vertex.m_flPosition[2] = flZ;
		for (int i = 0; i < 4; ++i)
			vertex.m_flColour[i] = colour[i];
		return vertex;
	}

	// A batch of one colour at one depth through the window points.
	CRenderBatch Batch(RenderPrimitive_t ePrimitive, std::initializer_list<WindowPoint_t> points, float flZ,
					   std::array<float, 4> colour) const
	{
		CRenderBatch batch;
		batch.m_ePrimitive = ePrimitive;
		for (const WindowPoint_t &point : points)
			batch.m_Vertices.push_back(At(point, flZ, colour));
		return batch;
	}

	// One triangle over the whole target.
	CRenderBatch FullTarget(float flZ, std::array<float, 4> colour) const
	{
		const float flW = static_cast<float>(m_Target.Width()), flH = static_cast<float>(m_Target.Height());
		return Batch(RENDER_PRIMITIVE_TRIANGLES, {{0, 0}, {2 * flW, 0}, {0, 2 * flH}}, flZ, colour);
	}

	void Draw(const CRenderBatch &batch) { ASSERT_TRUE(m_Drawer.Draw(m_Target, batch)); }

	CRenderPicture Read() const
	{
		CRenderScope scope;
		return m_Target.ReadBack();
	}

	// -1 in each channel outside the picture.
	static Rgba_t PixelOf(const CRenderPicture &picture, int x, int y)
	{
		if (x < 0 || y < 0 || x >= picture.m_nWidth || y >= picture.m_nHeight)
			return {-1, -1, -1, -1};
		const uint8_t *pPixel = picture.Pixel(x, y);
		return {pPixel[0], pPixel[1], pPixel[2], pPixel[3]};
	}

	CRenderTarget m_Target;
	CBatchDrawer m_Drawer;
};

// Each channel within one step of the expected byte.
inline ::testing::AssertionResult NearRgba(const Rgba_t &actual, const Rgba_t &expected)
{
	for (int i = 0; i < 4; ++i)
		if (actual[i] < expected[i] - 1 || actual[i] > expected[i] + 1)
			return ::testing::AssertionFailure() << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2]
												 << ", " << actual[3] << "), expected (" << expected[0] << ", "
												 << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
	return ::testing::AssertionSuccess();
}
} // namespace rendertest
