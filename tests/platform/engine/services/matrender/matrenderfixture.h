// A render context of its own over the host's draw-list recorder, with a frame
// open at 640 x 480; Finish() closes the frame and gives what was recorded.
#pragma once

#include "engine/render/drawlistrecorder.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/matrender/meshwriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace matrendertest
{
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

class CMatRenderFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		recorder.EndFrame();
		recorder.Clear();
		recorder.BeginFrame(1, SCREEN_WIDTH, SCREEN_HEIGHT);
		m_Context.SetScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT);
	}

	void TearDown() override
	{
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
	}

	const DrawFrame_t &Finish()
	{
		CDrawListRecorder::Get().EndFrame();
		const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest();
		EXPECT_NE(pFrame, nullptr);
		static const DrawFrame_t s_Empty;
		return pFrame ? *pFrame : s_Empty;
	}

	// A 3-D view at the origin looking along +x.
	static DrawView_t EyeView()
	{
		DrawView_t view;
		view.m_nWidth = SCREEN_WIDTH;
		view.m_nHeight = SCREEN_HEIGHT;
		view.m_flFov = 90.0f;
		return view;
	}

	// One triangle through the writer, in the colour given.
	void DrawTriangle(float x, float y, float z)
	{
		CMeshWriter writer;
		writer.Begin(m_Context.GetDynamicMesh(), MESH_PRIMITIVE_TRIANGLES, 1);
		const float corners[3][3] = {{x, y, z}, {x, y + 1.0f, z}, {x, y, z + 1.0f}};
		for (const float *pCorner : corners)
		{
			writer.Position3f(pCorner[0], pCorner[1], pCorner[2]);
			writer.Colour4ub(255, 255, 255);
			writer.AdvanceVertex();
		}
		writer.End();
	}

	// Every item of the frame, view after view.
	static std::vector<DrawItem_t> ItemsOf(const DrawFrame_t &frame)
	{
		std::vector<DrawItem_t> items;
		for (const DrawView_t &view : frame.m_Views)
			items.insert(items.end(), view.m_Items.begin(), view.m_Items.end());
		return items;
	}

	CMatRenderContext m_Context;
};
} // namespace matrendertest
