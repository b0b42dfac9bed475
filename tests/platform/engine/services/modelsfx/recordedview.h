// The items the host's draw list recorder kept from a few draw calls made in
// one view of a frame of their own.
#pragma once

#include "engine/render/drawlistrecorder.h"

#include "ostrum1/mathlib/vector.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace modelsfxtest
{
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// The items the calls of draw recorded, in order, in a 3-D view (or a 2-D one
// over the screen).
inline std::vector<DrawItem_t> Recorded(const std::function<void()> &draw, bool b2D = false)
{
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	recorder.BeginFrame(0, SCREEN_WIDTH, SCREEN_HEIGHT);
	DrawView_t view;
	view.m_b2D = b2D;
	view.m_nWidth = SCREEN_WIDTH;
	view.m_nHeight = SCREEN_HEIGHT;
	recorder.BeginView(view);
	draw();
	recorder.EndView();
	recorder.EndFrame();
	const DrawFrame_t *pFrame = recorder.Newest();
	if (!pFrame || pFrame->m_Views.empty())
	{
		ADD_FAILURE() << "the frame was not recorded";
		return {};
	}
	return pFrame->m_Views.back().m_Items;
}

// The bounds of vertices nFirst .. nFirst + nCount - 1 of the item.
struct Bounds_t
{
	float m_flMins[3];
	float m_flMaxs[3];
};
inline Bounds_t VertexBounds(const DrawItem_t &item, size_t nFirst, size_t nCount)
{
	Bounds_t bounds = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
	for (size_t i = nFirst; i < nFirst + nCount && i < item.m_Vertices.size(); ++i)
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			bounds.m_flMins[axis] = std::min(bounds.m_flMins[axis], item.m_Vertices[i].m_flPosition[axis]);
			bounds.m_flMaxs[axis] = std::max(bounds.m_flMaxs[axis], item.m_Vertices[i].m_flPosition[axis]);
		}
	}
	return bounds;
}

inline void ExpectBounds(const Bounds_t &bounds, const Vector &mins, const Vector &maxs, const char *pszWhat)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		EXPECT_NEAR(bounds.m_flMins[axis], mins[axis], 1e-3f) << pszWhat << " axis " << axis;
		EXPECT_NEAR(bounds.m_flMaxs[axis], maxs[axis], 1e-3f) << pszWhat << " axis " << axis;
	}
}
} // namespace modelsfxtest
