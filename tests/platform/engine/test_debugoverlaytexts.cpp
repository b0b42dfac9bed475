// The host's debug overlay answers the client's debug overlay panel: its texts
// (entity texts, texts at world points, screen texts) in the order they were
// added, each placed on the screen (an entity text at its entity's origin from
// the host's source, a world point through the main view, a screen text by the
// screen's size; none behind the view, off the screen or for a missing
// entity), and texts that expire with the server frame, not at the panel's
// request, so that every client frame of a server frame draws them.
#include "engine/services/debugoverlay.h"
#include "engine/services/engineclient.h"
#include "engine/services/renderview/renderviewstate.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class DebugOverlayTextsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		EngineClient().GetScreenSize(m_nSavedWide, m_nSavedTall);
		EngineClient().SetScreenSize(800, 600);
		DrawView_t view;
		view.m_nWidth = 800;
		view.m_nHeight = 600;
		RenderViewState().SetMainView(view);
	}
	void TearDown() override
	{
		RenderViewState() = m_SavedViews;
		EngineClient().SetScreenSize(m_nSavedWide, m_nSavedTall);
	}

	CHostDebugOverlay m_Overlay;

private:
	CRenderViewState m_SavedViews = RenderViewState();
	int m_nSavedWide = 0;
	int m_nSavedTall = 0;
};

TEST_F(DebugOverlayTextsTest, OnlyTextsAreListedInTheOrderTheyWereAdded)
{
	IQDebugOverlay &overlay = m_Overlay;
	overlay.AddLineOverlay(Vector(0, 0, 0), Vector(1, 0, 0), 255, 0, 0, true, 1.0f);
	overlay.AddEntityTextOverlay(4, 2, 1.0f, 10, 20, 30, 40, "crate");
	overlay.AddTextOverlay(Vector(100, 0, 0), 1.0f, "marker");
	overlay.AddScreenTextOverlay(0.25f, 0.5f, 1.0f, 1, 2, 3, 4, "corner");
	ASSERT_EQ(overlay.TextOverlayCount(), 3);
	const DebugOverlayText_t *pText = overlay.TextOverlay(0);
	ASSERT_NE(pText, nullptr);
	EXPECT_STREQ(pText->m_pszText, "crate");
	EXPECT_EQ(pText->m_nEntityIndex, 4);
	EXPECT_EQ(pText->m_nLineOffset, 2);
	EXPECT_EQ(pText->m_Color[0], 10);
	EXPECT_EQ(pText->m_Color[3], 40);
	EXPECT_TRUE(pText->m_bAtWorldPoint);
	pText = overlay.TextOverlay(1);
	ASSERT_NE(pText, nullptr);
	EXPECT_STREQ(pText->m_pszText, "marker");
	EXPECT_EQ(pText->m_nEntityIndex, 0);
	EXPECT_EQ(pText->m_vecWorldPoint, Vector(100, 0, 0));
	pText = overlay.TextOverlay(2);
	ASSERT_NE(pText, nullptr);
	EXPECT_STREQ(pText->m_pszText, "corner");
	EXPECT_FALSE(pText->m_bAtWorldPoint);
	EXPECT_EQ(pText->m_flScreenX, 0.25f);
	EXPECT_EQ(overlay.TextOverlay(3), nullptr);
	EXPECT_EQ(overlay.TextOverlay(-1), nullptr);
}

TEST_F(DebugOverlayTextsTest, EachTextIsPlacedOnTheScreenOrHasNoPlace)
{
	IQDebugOverlay &overlay = m_Overlay;
	m_Overlay.SetEntityOriginSource([](int nEntityIndex, Vector &origin) {
		if (nEntityIndex != 4)
			return false;
		origin = Vector(200, 0, 0);
		return true;
	});
	overlay.AddEntityTextOverlay(4, 0, 1.0f, 255, 255, 255, 255, "crate");
	overlay.AddEntityTextOverlay(9, 0, 1.0f, 255, 255, 255, 255, "gone");
	overlay.AddTextOverlay(Vector(100, 0, 0), 1.0f, "ahead");
	overlay.AddTextOverlay(Vector(100, 50, 0), 1.0f, "left");
	overlay.AddTextOverlay(Vector(-100, 0, 0), 1.0f, "behind");
	overlay.AddScreenTextOverlay(0.25f, 0.5f, 1.0f, 255, 255, 255, 255, "screen");
	overlay.AddScreenTextOverlay(1.5f, 0.5f, 1.0f, 255, 255, 255, 255, "off");
	struct Case
	{
		const char *m_pszText;
		bool m_bPlaced;
		int x, y;
	};
	const Case cases[] = {
		{"crate", true, 400, 300}, {"gone", false, 0, 0},	  {"ahead", true, 400, 300}, {"left", true, -1, 300},
		{"behind", false, 0, 0},   {"screen", true, 200, 300}, {"off", false, 0, 0},
	};
	ASSERT_EQ(overlay.TextOverlayCount(), static_cast<int>(std::size(cases)));
	for (int i = 0; i < overlay.TextOverlayCount(); ++i)
	{
		const Case &c = cases[i];
		const DebugOverlayText_t *pText = overlay.TextOverlay(i);
		ASSERT_NE(pText, nullptr);
		ASSERT_STREQ(pText->m_pszText, c.m_pszText);
		int x = -7, y = -7;
		EXPECT_EQ(overlay.TextOverlayScreenPosition(*pText, x, y), c.m_bPlaced) << c.m_pszText;
		if (!c.m_bPlaced)
			continue;
		if (c.x >= 0)
			EXPECT_EQ(x, c.x) << c.m_pszText;
		else
			EXPECT_LT(x, 400) << c.m_pszText << ": +y is to the view's left";
		EXPECT_EQ(y, c.y) << c.m_pszText;
	}
	// Without a source no entity text has a place.
	m_Overlay.SetEntityOriginSource(nullptr);
	int x = 0, y = 0;
	EXPECT_FALSE(overlay.TextOverlayScreenPosition(*overlay.TextOverlay(0), x, y));
}

TEST_F(DebugOverlayTextsTest, TextsExpireWithTheServerFrameNotAtThePanelsRequest)
{
	IQDebugOverlay &overlay = m_Overlay;
	overlay.AddTextOverlay(Vector(100, 0, 0), 0.0f, "one frame");
	overlay.AddTextOverlay(Vector(100, 0, 0), 0.1f, "a while");
	// Two client frames paint within the server frame.
	overlay.RemoveExpiredTextOverlays();
	overlay.RemoveExpiredTextOverlays();
	EXPECT_EQ(overlay.TextOverlayCount(), 2);
	m_Overlay.EndFrame(0.015f);
	ASSERT_EQ(overlay.TextOverlayCount(), 1);
	EXPECT_STREQ(overlay.TextOverlay(0)->m_pszText, "a while");
	m_Overlay.EndFrame(0.1f);
	EXPECT_EQ(overlay.TextOverlayCount(), 0);
}
TEST_F(DebugOverlayTextsTest, TheTextsFollowEveryChangeOfTheList)
{
	IQDebugOverlay &overlay = m_Overlay;
	overlay.AddTextOverlay(Vector(100, 0, 0), 0.0f, "first");
	overlay.AddLineOverlay(Vector(0, 0, 0), Vector(1, 0, 0), 255, 0, 0, true, 1.0f);
	ASSERT_EQ(overlay.TextOverlayCount(), 1);
	EXPECT_STREQ(overlay.TextOverlay(0)->m_pszText, "first");
	// Added after being asked for.
	overlay.AddScreenTextOverlay(0.5f, 0.5f, 1.0f, 255, 255, 255, 255, "second");
	ASSERT_EQ(overlay.TextOverlayCount(), 2);
	EXPECT_STREQ(overlay.TextOverlay(1)->m_pszText, "second");
	// Expired ahead of it.
	m_Overlay.EndFrame(0.015f);
	ASSERT_EQ(overlay.TextOverlayCount(), 1);
	EXPECT_STREQ(overlay.TextOverlay(0)->m_pszText, "second");
	EXPECT_EQ(overlay.TextOverlay(1), nullptr);
	// Pushed out by newer shapes: the list is full of lines, then of texts.
	for (size_t i = 0; i < CHostDebugOverlay::MAX_OVERLAYS; ++i)
		overlay.AddLineOverlay(Vector(0, 0, 0), Vector(1, 0, 0), 255, 0, 0, true, 1.0f);
	EXPECT_EQ(overlay.TextOverlayCount(), 0);
	EXPECT_EQ(overlay.TextOverlay(0), nullptr);
	for (size_t i = 0; i < CHostDebugOverlay::MAX_OVERLAYS; ++i)
		overlay.AddTextOverlay(Vector(100, 0, 0), 1.0f, std::to_string(i).c_str());
	ASSERT_EQ(overlay.TextOverlayCount(), static_cast<int>(CHostDebugOverlay::MAX_OVERLAYS));
	for (int i = 0; i < overlay.TextOverlayCount(); ++i)
		ASSERT_EQ(overlay.TextOverlay(i)->m_pszText, std::to_string(i)) << i;
	overlay.ClearAllOverlays();
	EXPECT_EQ(overlay.TextOverlayCount(), 0);
	EXPECT_EQ(overlay.TextOverlay(0), nullptr);
}
} // namespace
