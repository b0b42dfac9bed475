// The render view drawing the box room: the room is the host's level, a
// frame of the draw lists is open while a test draws, and the newest frame
// is read back; the room, the frames and the dynamic lights are taken down
// after.
#pragma once

#include "../../level/boxroomlevel.h"

#include "engine/level/hostlevel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineeffects.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum1/interface/interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace renderviewtest
{
// The screen the engine client reports by default.
constexpr int ROOM_SCREEN_WIDTH = 1024;
constexpr int ROOM_SCREEN_HEIGHT = 768;

class RenderViewTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		HostLevel().SetLevel(boxroom::BoxRoomLevel());
		m_pRenderView =
			static_cast<IQEngineRenderView *>(CreateInterface(QENGINERENDERVIEW_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pRenderView, nullptr);
		CDrawListRecorder::Get().Clear();
		CDrawListRecorder::Get().BeginFrame(1, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
	}
	void TearDown() override
	{
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
		EngineEffects().ClearDynamicLights();
		HostLevel().SetLevel(nullptr);
	}

	// The eye at (x, y, z) looking along +x.
	static ViewSetup EyeAt(float x, float y, float z)
	{
		ViewSetup view;
		view.origin = Vector(x, y, z);
		view.angles = QAngle(0.0f, 0.0f, 0.0f);
		return view;
	}

	// Ends the open frame and gives it.
	const DrawFrame_t &FinishFrame()
	{
		CDrawListRecorder::Get().EndFrame();
		const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest();
		EXPECT_NE(pFrame, nullptr);
		static const DrawFrame_t s_None;
		return pFrame ? *pFrame : s_None;
	}

	static std::vector<const DrawItem_t *> ItemsOfKind(const DrawView_t &view, DrawItemKind_t eKind)
	{
		std::vector<const DrawItem_t *> items;
		for (const DrawItem_t &item : view.m_Items)
		{
			if (item.m_eKind == eKind)
				items.push_back(&item);
		}
		return items;
	}

	IQEngineRenderView *m_pRenderView = nullptr;
};
} // namespace renderviewtest
